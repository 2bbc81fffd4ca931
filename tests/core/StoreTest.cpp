/*
 * Checks that saved values survive and that damaged or interrupted files cost as little as
 * possible. Each test works in its own temporary directory; it usually writes through one Store,
 * may damage the files directly, and opens a second Store on the same directory to see what really
 * reached the disk. Problems met while opening show up in loadReport and in the log's line count,
 * while a failed save shows in its return value.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

#include "platform/core/Log.h"
#include "platform/store/Store.h"

namespace arc {
namespace {
namespace fs = std::filesystem;

struct StoreFixture : ::testing::Test {
  std::string dir;
  void SetUp() override {
    // Process id and test name together keep tests from sharing a directory when several run at
    // once.
    dir = (fs::temp_directory_path() /
           ("arc-store-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name()))
              .string();
    // Process ids are reused, so a directory left behind by an earlier run could otherwise supply
    // old files.
    fs::remove_all(dir);
    log::setStderr(false);
  }
  void TearDown() override {
    fs::remove_all(dir);
    // The stderr switch is global to the process, so it is turned back on for the tests that
    // follow.
    log::setStderr(true);
  }
  // Finds the files set aside by their ".corrupt-" name part. The directory must exist, because
  // directory_iterator throws on a missing one.
  std::vector<std::string> corruptCopies() const {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().find(".corrupt-") != std::string::npos)
        out.push_back(e.path().string());
    return out;
  }
};

TEST_F(StoreFixture, MissingKeysReadAsZeroAndValuesSurviveASave) {
  Store s;
  s.open(dir);
  EXPECT_EQ(s.getInt("Level"), 0);
  EXPECT_EQ(s.getString("Name"), "");
  s.setInt("Level", 4);
  s.setInt("Gold", -7);
  s.setString("Name", "blade");
  ASSERT_TRUE(s.save()) << s.lastError();
  Store t;
  t.open(dir);
  EXPECT_EQ(t.getInt("Level"), 4);
  EXPECT_EQ(t.getInt("Gold"), -7);
  EXPECT_EQ(t.getString("Name"), "blade");
  EXPECT_EQ(t.loadReport(), "");
}

TEST_F(StoreFixture, UnsavedWritesAreNotDurable) {
  Store s;
  s.open(dir);
  s.setInt("Level", 2);
  ASSERT_TRUE(s.save());
  // setInt changes memory alone; the file still holds 2 until the next save.
  s.setInt("Level", 3);  // never saved
  Store t;
  t.open(dir);
  EXPECT_EQ(t.getInt("Level"), 2);
}

TEST_F(StoreFixture, CrashBetweenWriteAndRenameKeepsTheLastSave) {
  Store s;
  s.open(dir);
  s.setInt("Level", 5);
  ASSERT_TRUE(s.save());
  s.setInt("Level", 6);
  s.simulateCrashBeforeRename = true;
  // The new value is complete in the temporary file, but save still returns false because the main
  // file was not replaced.
  EXPECT_FALSE(s.save());
  EXPECT_TRUE(fs::exists(dir + "/store.json.tmp"));
  Store t;
  t.open(dir);
  EXPECT_EQ(t.getInt("Level"), 5);  // the leftover temporary file is ignored
}

TEST_F(StoreFixture, LostMainFileFallsBackToThePreviousCopy) {
  Store s;
  s.open(dir);
  s.setInt("Level", 1);
  ASSERT_TRUE(s.save());
  s.setInt("Level", 2);
  ASSERT_TRUE(s.save());
  // A crash after the old file became the previous copy, before the new one was renamed in.
  fs::remove(dir + "/store.json");
  Store t;
  t.open(dir);
  // The second save kept the first file as the previous copy, so 1 comes back and not 2. The loss
  // of the newer value has to be reported.
  EXPECT_EQ(t.getInt("Level"), 1);
  EXPECT_NE(t.loadReport(), "");
}

TEST_F(StoreFixture, CorruptFileIsKeptAsideAndReadAsEmpty) {
  struct Case {
    const char* name;
    std::string content;
  } cases[] = {
      {"garbage", "{{{ not json"},
      {"bad checksum", R"({"data": {"Level": 9}, "checksum": "0000000000000000"})"},
      {"wrong type", R"({"data": {"Level": [1]}, "checksum": "x"})"},
      {"truncated", R"({"data": {"Lev)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh directory per case means there is no previous copy to fall back on, so the store
    // must read as empty, and exactly one kept copy can be expected.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The stream is a temporary that closes at the end of the statement, so the content is on disk
    // before the store opens it.
    std::ofstream(dir + "/store.json") << c.content;
    int before = log::lineCount();
    Store s;
    s.open(dir);
    EXPECT_EQ(s.getInt("Level"), 0);
    EXPECT_NE(s.loadReport().find("kept as"), std::string::npos);
    EXPECT_EQ(log::lineCount(), before + 1);  // reported once
    auto copies = corruptCopies();
    ASSERT_EQ(copies.size(), 1u);
    std::ifstream kept(copies[0]);
    std::string got((std::istreambuf_iterator<char>(kept)), {});
    EXPECT_EQ(got, c.content);
    // The next save does not destroy the kept copy.
    s.setInt("Level", 1);
    ASSERT_TRUE(s.save());
    EXPECT_EQ(corruptCopies().size(), 1u);
  }
}

TEST_F(StoreFixture, FailedSaveSaysSoAndKeepsTheOldFile) {
  Store s;
  s.open(dir);
  s.setInt("Level", 3);
  ASSERT_TRUE(s.save());
  // A directory in the place of the temporary file makes opening it for writing fail. Save must
  // stop there, before it touches the main file that still holds 3.
  fs::create_directories(dir + "/store.json.tmp");  // the temporary file cannot be written
  s.setInt("Level", 4);
  EXPECT_FALSE(s.save());
  EXPECT_NE(s.lastError(), "");
  Store t;
  t.open(dir);
  EXPECT_EQ(t.getInt("Level"), 3);
}

}  // namespace
}  // namespace arc

namespace arc {
namespace {

// Every damaged file is reported once and kept under a name of its own, however many turn up
// within one second; a good file is never touched.
TEST_F(StoreFixture, EveryDamagedFileIsKeptAsideUnderItsOwnName) {
  const std::string junk = "{{{ damaged";
  struct Case {
    const char* what;
    bool mainDamaged, previousDamaged;
    int reports;
  } cases[] = {
      {"main missing, previous damaged", false, true, 1},
      {"both damaged", true, true, 2},
      {"main damaged, no previous", true, false, 1},
  };
  fs::create_directories(dir);
  // Kept copies are not removed between cases, so the total grows 1, 3, 4. A name used twice would
  // overwrite a copy and leave the count short.
  size_t kept = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* name : {"store.json", "store.prev.json"})
      fs::remove(dir + "/" + name);
    if (c.mainDamaged) std::ofstream(dir + "/store.json") << junk;
    if (c.previousDamaged) std::ofstream(dir + "/store.prev.json") << junk;
    int before = log::lineCount();
    Store s;
    s.open(dir);
    // One line per damaged file: a main file that is merely missing adds none of its own.
    EXPECT_EQ(log::lineCount(), before + c.reports);
    EXPECT_NE(s.loadReport().find(c.previousDamaged ? "store.prev.json" : "store.json"),
              std::string::npos)
        << s.loadReport();
    kept += size_t(c.reports);
    EXPECT_EQ(corruptCopies().size(), kept);  // no earlier copy overwritten
    // Reading the older copies again as well shows that later cases did not alter their content.
    for (const std::string& copy : corruptCopies()) {
      std::ifstream in(copy);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), junk);
    }
  }
}

TEST_F(StoreFixture, AStoreThatIsNotARegularFileIsSetAside) {
  fs::create_directories(dir);
  // Opening a FIFO for reading blocks until a writer appears, so a store that opened it without
  // checking its type would hang the test here.
  ASSERT_EQ(::mkfifo((dir + "/store.json").c_str(), 0600), 0);
  Store s;
  s.open(dir);  // must not wait for a writer
  EXPECT_NE(s.loadReport().find("not a regular file"), std::string::npos) << s.loadReport();
  s.setInt("Level", 3);
  // The save works because the FIFO was moved out of the way and the name is free for a regular
  // file.
  ASSERT_TRUE(s.save());
  Store t;
  t.open(dir);
  EXPECT_EQ(t.getInt("Level"), 3);
}

}  // namespace
}  // namespace arc
