/*
 * Checks that analytics events are buffered in memory, written as one JSON object per line when
 * sent, and kept when writing fails. Each test has its own temporary folder, which the fixture
 * deletes before and after. Events go in through reportEvent, reach the file through
 * sendEventsBuffer or flush, and are read back as raw lines, so that key order and number format
 * are compared exactly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/sdk/FileAnalytics.h"

namespace arc {
namespace {
namespace fs = std::filesystem;

struct AnalyticsFixture : ::testing::Test {
  std::string dir;
  void SetUp() override {
    // The process id and test name keep tests running in parallel out of each other's folders. The
    // folder is only removed here, not created, so a writer has to make it itself.
    dir = (fs::temp_directory_path() /
           ("arc-analytics-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name()))
              .string();
    fs::remove_all(dir);
    log::setStderr(false);
  }
  void TearDown() override {
    fs::remove_all(dir);
    log::setStderr(true);
  }
  // A file that does not exist gives an empty list, not an error.
  std::vector<std::string> lines(const std::string& file = "analytics.jsonl") const {
    std::ifstream in(fs::path(dir) / file);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);)
      out.push_back(l);
    return out;
  }
  std::function<std::string()> folder() const {
    // Copies the path into the function, so it does not depend on the fixture afterwards.
    return [d = dir] { return d; };
  }
};

// Takes ordered_json because the plain json type sorts its keys, which would hide a wrong order.
std::vector<std::string> keysOf(const nlohmann::ordered_json& params) {
  std::vector<std::string> keys;
  for (auto it = params.begin(); it != params.end(); ++it)
    keys.push_back(it.key());
  return keys;
}

TEST_F(AnalyticsFixture, SendAppendsOneLinePerEventWithParametersInTheirOrder) {
  FileAnalytics analytics("analytics.jsonl", folder());
  EventParams finish;
  finish.set("level", 7).set("result", "win").set("time", 42).set("progress", 100);
  EventParams ad;
  ad.set("ad_type", "rewarded").set("placement", "plus_25%").set("result", "watched");
  ad.set("connection", false).set("volume", 0.3f);
  analytics.reportEvent("level_finish", finish);
  analytics.reportEvent("video_ads_watch", ad);
  EXPECT_FALSE(fs::exists(fs::path(dir) / "analytics.jsonl"));  // buffered until sent

  analytics.sendEventsBuffer();
  std::vector<std::string> written = lines();
  ASSERT_EQ(written.size(), 2u);
  EXPECT_EQ(
      written[0],
      R"({"event":"level_finish","params":{"level":7,"result":"win","time":42,"progress":100}})");
  // The float 0.3f must be written as 0.3; widened to double first it would print as
  // 0.30000001192092896.
  EXPECT_EQ(written[1],
            R"({"event":"video_ads_watch","params":{"ad_type":"rewarded","placement":"plus_25%",)"
            R"("result":"watched","connection":false,"volume":0.3}})");
  EXPECT_TRUE(analytics.buffered().empty());

  // A later send appends after what is there and never writes an event twice.
  analytics.sendEventsBuffer();
  EventParams start;
  start.set("level", 8);
  analytics.reportEvent("level_start", start);
  analytics.sendEventsBuffer();
  written = lines();
  ASSERT_EQ(written.size(), 3u);
  EXPECT_EQ(written[2], R"({"event":"level_start","params":{"level":8}})");
}

TEST_F(AnalyticsFixture, AParameterTableKeepsTypesAndFirstPositions) {
  EventParams p;
  // Setting b again replaces both value and type, from double 1.5 to integer 2, but keeps its
  // first place, so the order stays b, a, c.
  p.set("b", 1.5).set("a", "text").set("c", true).set("b", 2);
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p.entries()[0].first, "b");
  // std::get throws if the variant holds another type, so these lines check the stored type as
  // well as the value.
  EXPECT_EQ(std::get<int32_t>(*p.find("b")), 2);           // replaced in place
  EXPECT_EQ(std::get<std::string>(*p.find("a")), "text");  // a literal stays a string
  EXPECT_TRUE(std::get<bool>(*p.find("c")));
  EXPECT_EQ(p.find("missing"), nullptr);
  EventParams f;
  f.set("x", 1.5f);
  EXPECT_EQ(std::get<float>(*f.find("x")), 1.5f);  // a float stays a float

  const std::string line = analyticsLine(AnalyticsEvent{"e", p});
  auto parsed = nlohmann::ordered_json::parse(line);
  EXPECT_EQ(keysOf(parsed["params"]), (std::vector<std::string>{"b", "a", "c"}));
}

TEST_F(AnalyticsFixture, EventsWaitWhenNothingCanBeWritten) {
  std::string target;
  // Captures target by reference, so the test can redirect later flushes by assigning to it; the
  // folder is asked for again at each flush.
  FileAnalytics analytics("analytics.jsonl", [&] { return target; });
  EventParams p;
  p.set("level", 1);
  analytics.reportEvent("level_start", p);
  EXPECT_FALSE(analytics.flush());  // no save folder yet
  EXPECT_EQ(analytics.buffered().size(), 1u);

  fs::create_directories(dir);
  // A regular file where the folder should be makes the write fail whatever the user's
  // permissions. The parent folder must be created first, since ofstream does not create folders.
  std::ofstream(fs::path(dir) / "blocker") << "a file, not a folder";
  target = (fs::path(dir) / "blocker").string();
  EXPECT_FALSE(analytics.flush());
  EXPECT_NE(analytics.lastError().find("blocker"), std::string::npos);
  EXPECT_EQ(analytics.buffered().size(), 1u);

  target = dir;
  EXPECT_TRUE(analytics.flush());
  // One line after two failed attempts shows that the event was neither lost nor written twice.
  EXPECT_EQ(lines().size(), 1u);
}

TEST_F(AnalyticsFixture, WritesIntoTheRunningEnginesSaveFolderByDefault) {
  Engine engine;
  engine.store.open(dir);
  // No folder function is passed, so the path has to come from the store opened on the engine
  // above.
  FileAnalytics analytics("events.jsonl");
  analytics.reportEvent("level_start", EventParams().set("level", 3));
  EXPECT_TRUE(analytics.flush()) << analytics.lastError();
  EXPECT_EQ(lines("events.jsonl"),
            std::vector<std::string>{R"({"event":"level_start","params":{"level":3}})"});
}

}  // namespace
}  // namespace arc
