// The shipped game started on a copy of its assets with one file damaged: it exits with 2 and
// one error line that names the damaged file and the place in it, and the saved progress
// (level 5, so level slot 4 is the one in play) stays.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "RunProcess.h"
#include "platform/store/Store.h"
#include "tests/support/TempFolder.h"

namespace arc {
namespace {
namespace fs = std::filesystem;

// Reads in binary so that progress files can be compared byte for byte. A file that cannot be
// opened gives an empty string, not an error.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The lines of the run's output that report an error.
std::vector<std::string> errorLines(const std::string& output) {
  // The rfind call with position 0 matches only at the start of a line, so a line that mentions
  // the prefix further on is not counted.
  std::vector<std::string> out;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("arcblade: ", 0) == 0) out.push_back(line);
  return out;
}

struct Damage {
  const char* what;
  const char* file;     // under the assets
  const char* find;     // first occurrence replaced
  const char* replace;  // by this; nullptr: the whole file becomes `find`
  const char* expect;   // the error line starts with "arcblade: <assets>/" and this
  const char* also;     // and contains this
};

// The numbers are chosen to pass as JSON syntax yet not fit: 1e400 and 2e400 lie beyond the
// largest double, about 1.8e308, and 4294967296 is 2^32, which would turn into 0 if cut to 32
// bits. Each `find` text must occur in the shipped file it names, so editing those assets can mean
// editing this table.
const Damage kDamages[] = {
    {"overflow in the game scene", "scenes/game.json", "\"position\": [", "\"position\": [1e400, ",
     "scenes/game.json: at /nodes/", "number overflow"},
    {"overflow in the level template in play", "levels/level05.json", "\"position\": [",
     "\"position\": [1e400, ", "levels/level05.json: at /node/", "(level slot 4)"},
    {"layer of 2^32 in a prefab", "prefabs/barrel.json", "\"layer\": 14", "\"layer\": 4294967296",
     "prefabs/barrel.json: at /node/layer: expected a layer number", ""},
    {"overflow in the settings", "settings/sdk.json", "\"fillRate\": 0.9", "\"fillRate\": 1e400",
     "settings/sdk.json: at /adNetwork/fillRate: number overflow", ""},
    {"overflow in an animation clip", "anim/enemy/idle.json", "\"length\": 2.0",
     "\"length\": 2e400", "anim/enemy/idle.json: at /length: number overflow", ""},
    {"garbage mesh", "meshes/shuriken.obj",
     "\x7f"
     "ELF\x02\x01\x01 not a mesh\n",
     nullptr, "meshes/shuriken.obj: line 1: unknown line", "(used by "},
    {"analytics writing into the store", "settings/sdk.json", "\"analytics.jsonl\"",
     "\"store.json\"", "settings/sdk.json: analytics.fileName: expected a plain file name", ""},
    {"the key pasted into an ad unit", "settings/sdk.json", "\"f16947ccf25ec84d\"",
     "\"PtYgjmUhBel31iEl2hpChYgCfrL1spNxnyVmihA_2O76UMFxFkM_R5Kjp1vRt-1fjORS_6ilI8ihN5KXSc7Tvo\"",
     "settings/sdk.json: adUnits.banner: expected 16 lowercase", "a string of 86 characters"},
};

TEST(BadAssets, EachDamagedShippedFileExitsTwoWithOneLineAndKeepsTheProgress) {
  for (const Damage& d : kDamages) {
    SCOPED_TRACE(d.what);
    // Each case gets its own copy of the assets, so one damage never adds to another and the
    // source folder stays as it is.
    test::TempFolder dir;
    const fs::path assets = fs::path(dir.path()) / "assets";
    fs::copy(ARC_ASSET_DIR, assets, fs::copy_options::recursive);
    std::string text = readFile(assets / d.file);
    if (d.replace) {
      size_t at = text.find(d.find);
      // If the shipped file no longer holds this text, nothing would be damaged, so the test stops
      // here.
      ASSERT_NE(at, std::string::npos) << d.find;
      text.replace(at, std::string(d.find).size(), d.replace);
    } else {
      text = d.find;
    }
    // The stream is a temporary and closes at the end of this statement, so the damaged file is
    // fully written before the game starts.
    std::ofstream(assets / d.file, std::ios::binary) << text;
    const std::string save = dir.file("save");
    fs::create_directories(save);
    Store store;
    store.open(save);
    store.setInt("Level", 5);
    ASSERT_TRUE(store.save());
    // Read back after saving, so the comparison at the end covers the exact bytes and would notice
    // even a rewrite with the same level.
    const std::string progress = readFile(save + "/store.json");

    auto run = test::runArcblade("--headless --frames 5 --assets " + assets.string() +
                                 " --save-dir " + save);
    EXPECT_EQ(run.code, 2) << run.output;
    auto lines = errorLines(run.output);
    // An ASSERT, because the checks below index the first line.
    ASSERT_EQ(lines.size(), 1u) << run.output;
    EXPECT_EQ(lines[0].rfind("arcblade: " + assets.string() + "/" + d.expect, 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(d.also), std::string::npos) << lines[0];
    // A rejected value may be described by its length, as the last case expects, but its text must
    // not be echoed in the error line.
    EXPECT_EQ(lines[0].find("PtYgjmUh"), std::string::npos) << lines[0];
    EXPECT_EQ(readFile(save + "/store.json"), progress);
  }
}

TEST(BadAssets, ScenesAndScriptsThatAreNotPlainFilesOrTooDeepExitTwo) {
  test::TempFolder dir;
  // The 20000 openings and closings balance, so the scene is well-formed JSON and only its depth
  // is wrong. Of the other cases, /dev/zero never reaches an end, so it has to be refused by its
  // file type before it is read, and frame 4294967296 is one more than 32 unsigned bits can hold.
  std::string deep = R"({"nodes": [)";
  for (int i = 0; i < 20000; ++i)
    deep += R"({"children": [)";
  for (int i = 0; i < 20000; ++i)
    deep += "]}";
  deep += "]}";
  struct Case {
    std::string args, expect;
  } cases[] = {
      {"--scene " + dir.write("deep.json", deep), dir.file("deep.json") + ": at /nodes/0/"},
      {"--scene /dev/zero", "/dev/zero: not a regular file"},
      {"--input " +
           dir.write("s.json", R"({"events": [{"frame": 1, "action": 3, "x": 1, "y": 1}]})"),
       dir.file("s.json") + ": at /events/0/action"},
      {"--input " + dir.write("f.json", R"({"events": [{"frame": 4294967296, "x": 1, "y": 1}]})"),
       dir.file("f.json") + ": at /events/0/frame"},
  };
  for (const Case& c : cases) {
    auto run =
        test::runArcblade("--headless --frames 5 --save-dir " + dir.file("save") + " " + c.args);
    EXPECT_EQ(run.code, 2) << c.args << "\n" << run.output;
    auto lines = errorLines(run.output);
    ASSERT_EQ(lines.size(), 1u) << run.output;
    // The failure text is cut to 300 characters because a path into the deep scene could be
    // enormous.
    EXPECT_EQ(lines[0].rfind("arcblade: " + c.expect, 0), 0u) << lines[0].substr(0, 300);
  }
}

}  // namespace
}  // namespace arc
