// Sessions played by the binary, recorded and replayed: a scripted throw on level 2 recorded
// headless, and the same throw played in a window with SDL's disk audio driver, where the
// throw must be heard; each recording replayed headless gives the same kills, level results,
// store and analytics lines.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <future>
#include <nlohmann/json.hpp>
#include <vector>

#include "RunProcess.h"

namespace arc {
namespace {
namespace fs = std::filesystem;

const std::string kData = ARC_TEST_DATA;

// A folder of this test process's own: other checkouts may run the same tests at once.
fs::path scratch(const std::string& name) {
  return fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
}

nlohmann::json readJson(const fs::path& p) {
  nlohmann::json j;
  std::ifstream(p) >> j;
  return j;
}

std::vector<std::string> lines(const fs::path& p) {
  std::vector<std::string> out;
  std::ifstream in(p);
  for (std::string line; std::getline(in, line);)
    out.push_back(line);
  return out;
}

// A save folder where level 1 is won and level 2 waits, copied to each of `copies`.
void wonLevelOne(const fs::path& base, const std::vector<fs::path>& copies) {
  // Level 1 is walked on a guardless copy of the assets; level 2 is then the shipped one.
  fs::remove_all(base);
  auto run = test::runArcblade("--headless --frames 1000 --seed 3 --assets " +
                               test::walkingAssets(base.filename().string()) + " --save-dir " +
                               base.string() + " --input " + kData + "/flow_start_win_next.json");
  ASSERT_EQ(run.code, 0) << run.output;
  for (const fs::path& c : copies) {
    fs::remove_all(c);
    fs::copy(base, c, fs::copy_options::recursive);
  }
}

// Replays `recording` headless on `save` and expects what `original` left behind.
void expectSameRun(const fs::path& recording, const fs::path& save, const fs::path& original,
                   int kills) {
  const nlohmann::json rec = readJson(recording);
  auto replay =
      test::runArcblade("--headless --frames 560 --input " + recording.string() + " --seed " +
                        std::to_string(rec["seed"].get<uint64_t>()) + " --fixed-dt " +
                        std::to_string(rec["fixedDt"].get<double>()) + " --save-dir " +
                        save.string() + " --report " + (save / "replay.json").string());
  ASSERT_EQ(replay.code, 0) << replay.output;
  const nlohmann::json report = readJson(save / "replay.json");
  EXPECT_EQ(report["sceneController"]["kills"], kills);
  EXPECT_EQ(report["sceneController"]["level"], 2);
  EXPECT_EQ(readJson(save / "store.json")["data"], readJson(original / "store.json")["data"]);
  EXPECT_EQ(lines(save / "analytics.jsonl"), lines(original / "analytics.jsonl"));
}

TEST(Replay, AHeadlessThrowRecordedAndReplayedGivesTheSameRun) {
  const fs::path tmp = scratch("arc-e2e-replay");
  const fs::path live = tmp / "live", again = tmp / "again";
  wonLevelOne(tmp / ("replay-" + std::to_string(::getpid())), {live, again});
  const fs::path rec = tmp / "throw.rec.json";
  auto run = test::runArcblade("--headless --frames 560 --seed 3 --save-dir " + live.string() +
                               " --input " + kData + "/throw_level_two.json --record " +
                               rec.string() + " --report " + (live / "live.json").string());
  ASSERT_EQ(run.code, 0) << run.output;
  const nlohmann::json recording = readJson(rec);
  EXPECT_EQ(recording["seed"], 3);
  ASSERT_GE(recording["events"].size(), 4u);  // start tap (press, release) and the throw
  for (const auto& e : recording["events"])
    EXPECT_TRUE(e.contains("frame") && e.contains("x") && e.contains("y")) << e.dump();

  const nlohmann::json liveReport = readJson(live / "live.json");
  ASSERT_EQ(liveReport["sceneController"]["kills"], 1);
  expectSameRun(rec, again, live, 1);
  EXPECT_EQ(readJson(again / "replay.json")["levelResults"], liveReport["levelResults"]);
}

// Samples of the disk driver's 16-bit stereo stream louder than a whisper.
long loudSamples(const fs::path& raw) {
  std::ifstream in(raw, std::ios::binary);
  long loud = 0;
  int16_t frame[2];
  while (in.read(reinterpret_cast<char*>(frame), sizeof frame))
    if (frame[0] > 300 || frame[0] < -300) ++loud;
  return loud;
}

TEST(Replay, AThrowInTheWindowIsHeardAndItsRecordingReplaysHeadless) {
  const fs::path tmp = scratch("arc-e2e-sound");
  const fs::path heard = tmp / "heard", quiet = tmp / "quiet", again = tmp / "again";
  wonLevelOne(tmp / ("sound-" + std::to_string(::getpid())), {heard, quiet, again});
  auto window = [&](const fs::path& save, const std::string& script, const std::string& extra) {
    const std::string env = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" +
                            (save / "out.raw").string();
    return test::runArcblade("--frames 520 --fixed-dt 0.0166667 --seed 3 --no-music --save-dir " +
                                 save.string() + " --input " + kData + "/" + script + extra,
                             env);
  };
  const fs::path rec = tmp / "window.rec.json";
  // The two windows play side by side: each paces itself at 60 frames per second.
  auto pending =
      std::async(std::launch::async, [&] { return window(quiet, "start_level_two.json", ""); });
  auto withThrow = window(heard, "throw_level_two.json", " --record " + rec.string());
  auto without = pending.get();
  ASSERT_EQ(withThrow.code, 0) << withThrow.output;
  ASSERT_EQ(without.code, 0) << without.output;

  // The start tap clicks in both runs; the throw (and its cut) adds a tenth of a second more.
  const long withThrowLoud = loudSamples(heard / "out.raw");
  const long withoutLoud = loudSamples(quiet / "out.raw");
  EXPECT_GT(withoutLoud, 0);
  EXPECT_GT(withThrowLoud, withoutLoud + 4410) << withThrowLoud << " vs " << withoutLoud;

  expectSameRun(rec, again, heard, 1);
}

TEST(Replay, ARecordingThatCannotBeWrittenStopsTheRunBeforeItStarts) {
  auto run = test::runArcblade("--headless --frames 5 --record /nonexistent-folder/r.json");
  EXPECT_EQ(run.code, 2);
  EXPECT_NE(run.output.find("/nonexistent-folder/r.json: cannot be written"), std::string::npos)
      << run.output;
}

TEST(Replay, ARunThatFailsAfterTheCheckLeavesNoEmptyRecording) {
  const fs::path rec = scratch("arc-e2e-failed-record.json");
  const fs::path noAssets = scratch("arc-e2e-empty-assets");
  fs::remove(rec);
  fs::create_directories(noAssets);
  auto run = test::runArcblade("--headless --frames 5 --assets " + noAssets.string() +
                               " --record " + rec.string());
  EXPECT_EQ(run.code, 2) << run.output;
  EXPECT_FALSE(fs::exists(rec));
}

TEST(Replay, TheChosenModeHoldsAcrossRelaunchesAndModeOverridesItForOneRun) {
  const fs::path save = scratch("arc-e2e-mode-choice");
  fs::remove_all(save);
  auto mode = [&](const std::string& extra) {
    auto run = test::runArcblade("--headless --frames 200 --seed 3 --save-dir " + save.string() +
                                 " --report " + (save / "r.json").string() + extra);
    EXPECT_EQ(run.code, 0) << run.output;
    return readJson(save / "r.json")["controlMode"].get<std::string>();
  };
  EXPECT_EQ(mode(""), "trajectory");
  EXPECT_EQ(mode(" --input " + kData + "/choose_drawing.json"), "drawing");
  EXPECT_EQ(mode(""), "drawing");
  const fs::path rec = save / "balloon.rec.json";
  EXPECT_EQ(mode(" --mode balloon --record " + rec.string()), "balloon");
  EXPECT_EQ(mode(""), "drawing");
  EXPECT_EQ(mode(" --input " + rec.string()), "balloon");  // the recording names its mode
}

}  // namespace
}  // namespace arc
