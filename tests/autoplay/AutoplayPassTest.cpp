// The autoplayer plays every level of the shipped game scene in each control mode on one seed;
// every level must be won, except the pairs listed in data/known_autoplay_failures.json.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include <unistd.h>

#include "tests/app/RunProcess.h"

namespace arc {
namespace {
namespace fs = std::filesystem;

nlohmann::json readJson(const fs::path& p) {
  std::ifstream in(p);
  EXPECT_TRUE(in.good()) << p;
  return nlohmann::json::parse(in, nullptr, false);
}

// The level templates the game scene lists: the levels the game has.
int shippedLevelCount() {
  const nlohmann::json scene = readJson(fs::path(ARC_ASSET_DIR) / "scenes/game.json");
  if (!scene.contains("nodes")) return 0;
  for (const auto& node : scene["nodes"])
    for (const auto& c : node.value("components", nlohmann::json::array()))
      if (c.value("type", "") == "SceneController") return int(c["allLevels"].size());
  return 0;
}

std::set<int> knownFailures(const std::string& mode) {
  std::set<int> levels;
  const nlohmann::json doc = readJson(fs::path(ARC_TEST_DATA) / "known_autoplay_failures.json");
  for (const auto& f : doc["failures"])
    if (f["mode"] == mode) levels.insert(f["level"].get<int>());
  return levels;
}

class AutoplayPass : public ::testing::TestWithParam<const char*> {};

TEST_P(AutoplayPass, EveryShippedLevelIsWon) {
  const std::string mode = GetParam();
  const int levels = shippedLevelCount();
  ASSERT_GT(levels, 0);
  // Per process: other checkouts on the same machine run this pass too.
  const fs::path dir =
      fs::temp_directory_path() / ("arc-autoplay-pass-" + mode + "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  const fs::path report = dir / "report.json";
  const auto run =
      test::runArcblade("--headless --autoplay " + mode + " --levels all --seed 1" +
                        " --save-dir " + dir.string() + " --report " + report.string());
  ASSERT_TRUE(run.code == 0 || run.code == 1) << run.output;

  std::map<int, std::string> results;  // level -> its attempts, "loss loss win"
  std::set<int> won;
  const nlohmann::json played = readJson(report);
  for (const auto& a : played["autoplay"]) {
    const int level = a["level"];
    results[level] += a["result"].get<std::string>() + " ";
    if (a["result"] == "win") won.insert(level);
  }
  const std::set<int> known = knownFailures(mode);
  for (int level = 1; level <= levels; ++level) {
    ASSERT_TRUE(results.count(level)) << "level " << level << " was not played";
    if (known.count(level)) {
      if (won.count(level))
        std::printf("level %d %s: listed as a known failure but won: take it off the list\n", level,
                    mode.c_str());
      continue;
    }
    EXPECT_TRUE(won.count(level)) << "level " << level << " in " << mode
                                  << " mode was not won: " << results[level];
  }
  EXPECT_EQ(run.code == 0, won.size() == size_t(levels)) << run.output;
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Modes, AutoplayPass, ::testing::Values("trajectory", "drawing", "balloon"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace arc
