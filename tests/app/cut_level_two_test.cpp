// The shipped game played by the binary: a level 1 without guards won by walking, then on level 2 a
// throw at the first guarded waypoint cuts an enemy down.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "RunProcess.h"
#include "tests/support/TempFolder.h"

namespace arc {
namespace {
namespace fs = std::filesystem;

TEST(CutLevelTwo, AThrowAtTheFirstGuardKillsIt) {
  const test::TempFolder scratch;
  const fs::path save = fs::path(scratch.path()) / "save";
  const std::string data = ARC_TEST_DATA;
  auto first = test::runArcblade("--headless --frames 1000 --seed 3 --assets " +
                                 test::walkingAssets("cut-level-two") + " --save-dir " +
                                 save.string() + " --input " + data + "/flow_start_win_next.json");
  ASSERT_EQ(first.code, 0) << first.output;
  const fs::path report = save / "r.json";
  auto second =
      test::runArcblade("--headless --frames 560 --seed 3 --save-dir " + save.string() +
                        " --input " + data + "/throw_level_two.json --report " + report.string());
  ASSERT_EQ(second.code, 0) << second.output;
  nlohmann::json j;
  std::ifstream(report) >> j;
  EXPECT_EQ(j["sceneController"]["level"], 2);
  EXPECT_EQ(j["sceneController"]["levelActive"], true);
  EXPECT_EQ(j["sceneController"]["kills"], 1);
}

}  // namespace
}  // namespace arc
