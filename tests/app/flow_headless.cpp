// The game scene played headless by the binary: a first launch that taps start, walks a level 1
// without guards to its end, taps the next-level control, and a relaunch on the same save folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "RunProcess.h"
#include "tests/support/TempFolder.h"

namespace arc {
namespace {
namespace fs = std::filesystem;

nlohmann::json readJson(const fs::path& p) {
  nlohmann::json j;
  std::ifstream(p) >> j;
  return j;
}

// The level events of the analytics file, as written (ad events, when the scene has an ad
// controller, interleave with them and are left to the ad tests).
std::vector<std::string> levelEventLines(const fs::path& p) {
  std::vector<std::string> out;
  std::ifstream in(p);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(R"({"event":"level_)", 0) == 0) out.push_back(line);
  return out;
}

TEST(FlowHeadless, FirstLaunchWinNextLevelAndRelaunch) {
  const test::TempFolder scratch;
  const fs::path save = fs::path(scratch.path()) / "save";
  const std::string script = std::string(ARC_TEST_DATA) + "/flow_start_win_next.json";
  const std::string assets = " --assets " + test::walkingAssets("flow-headless");
  auto run = test::runArcblade("--headless --frames 1300 --seed 3" + assets + " --save-dir " +
                               save.string() + " --input " + script + " --report " +
                               (save / "r1.json").string());
  ASSERT_EQ(run.code, 0) << run.output;

  nlohmann::json report = readJson(save / "r1.json");
  EXPECT_EQ(report["sceneLoads"], 2);  // the next-level control reloaded the scene
  ASSERT_EQ(report["levelResults"].size(), 1u) << report.dump(1);
  const auto& result = report["levelResults"][0];
  EXPECT_EQ(result["level"], 1);
  EXPECT_EQ(result["slot"], 0);
  EXPECT_EQ(result["result"], "win");
  EXPECT_EQ(result["progress"], 100);
  EXPECT_EQ(report["sceneController"]["level"], 2);
  EXPECT_EQ(report["sceneController"]["levelActive"], false);
  EXPECT_EQ(report["saveFiles"]["store"], (save / "store.json").string());
  EXPECT_EQ(report["saveFiles"]["analytics"], (save / "analytics.jsonl").string());

  // "Consent1" = 1: the script accepts the consent panel of the first launch.
  const nlohmann::json expectedStore = {{"Level", 2},        {"UpgradeLevel", 0}, {"Gold", 0},
                                        {"CurrentScene", 0}, {"prevLvl", 0},      {"prevLvl1", 0},
                                        {"prevLvl2", 0},     {"Consent1", 1}};
  EXPECT_EQ(readJson(save / "store.json")["data"], expectedStore);

  const int seconds = result["time"];
  auto lines = levelEventLines(save / "analytics.jsonl");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], R"({"event":"level_start","params":{"level":1}})");
  EXPECT_EQ(lines[1], R"({"event":"level_finish","params":{"level":1,"result":"win","time":)" +
                          std::to_string(seconds) + R"(,"progress":100}})");

  // Relaunch without touching anything: level 2 is waiting; nothing new is sent or saved.
  auto again = test::runArcblade("--headless --frames 120 --seed 4" + assets + " --save-dir " +
                                 save.string() + " --report " + (save / "r2.json").string());
  ASSERT_EQ(again.code, 0) << again.output;
  nlohmann::json second = readJson(save / "r2.json");
  EXPECT_EQ(second["sceneController"]["level"], 2);
  EXPECT_EQ(second["levelResults"].size(), 0u);
  EXPECT_EQ(readJson(save / "store.json")["data"], expectedStore);
  EXPECT_EQ(levelEventLines(save / "analytics.jsonl").size(), 2u);
}

}  // namespace
}  // namespace arc
