// A level without guards is walked and won by tapping start and nothing else.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "RunProcess.h"
#include "tests/support/TempFolder.h"

namespace arc {
namespace {
namespace fs = std::filesystem;

TEST(PathLevelOne, TappingStartWalksTheFirstLevelToAWin) {
  const test::TempFolder scratch;
  const fs::path dir = scratch.path();
  const fs::path script = dir / "tap.json";
  // The unnamed stream is closed at the end of this statement, so the script is complete on disk
  // before the binary opens it.
  std::ofstream(script) << R"({"events": [{"frame": 150, "action": "tap", "control": "Accept"},
                        {"frame": 200, "action": "tap", "control": "StartButton"}]})";
  const fs::path report = dir / "report.json";
  // 1500 frames at 1/60 s make 25 s of game time; the start tap at frame 200 comes after about 3.3
  // s, which leaves over 21 s for the walk.
  auto r = test::runArcblade("--headless --frames 1500 --fixed-dt 0.0166667 --seed 5 --assets " +
                             test::walkingAssets("path-level-one") + " --save-dir " +
                             (dir / "save").string() + " --input " + script.string() +
                             " --report " + report.string());
  ASSERT_EQ(r.code, 0) << r.output;
  std::ifstream in(report);
  const nlohmann::json j = nlohmann::json::parse(in);
  // This must stop the test on an empty list, since indexing a const array past its end is
  // undefined.
  ASSERT_EQ(j["levelResults"].size(), 1u) << j.dump(2);
  const auto& result = j["levelResults"][0];
  EXPECT_EQ(result["level"], 1);
  EXPECT_EQ(result["result"], "win");
  EXPECT_EQ(result["progress"], 100);
  // about 38 m of path at 5 m/s: eight seconds of walking
  EXPECT_GE(result["time"].get<int>(), 7);
  // 38 / 5 is 7.6, so a whole-second time passes whether cut to 7 or rounded to 8.
  EXPECT_LE(result["time"].get<int>(), 10);
}

}  // namespace
}  // namespace arc
