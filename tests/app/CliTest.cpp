/*
 * Starts the arcblade program as a separate process and judges it by what a caller can see: the
 * exit code, the printed text and the files it leaves. Bad arguments and bad input must give 2,
 * while a slice whose plane misses the mesh still counts as success with 0. Reports are parsed
 * back as JSON and compared with the options that were passed. Save and output folders lie in a
 * temporary folder owned by the test, or by a single mode in the reload test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "RunProcess.h"
#include "tests/support/TempFolder.h"

namespace arc {
namespace {
namespace fs = std::filesystem;

std::string data(const std::string& name) {
  return std::string(ARC_TEST_DATA) + "/" + name;
}

TEST(Cli, HelpAndVersionExitZero) {
  auto help = test::runArcblade("--help");
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.output.find("--headless"), std::string::npos);
  auto version = test::runArcblade("--version");
  EXPECT_EQ(version.code, 0);
  EXPECT_NE(version.output.find("arcblade"), std::string::npos);
}

TEST(Cli, BadArgumentsAndFilesGiveOneLineAndExitTwo) {
  const test::TempFolder scratch;
  std::string save = "--save-dir " + scratch.file("save");
  // Many rows carry a small frame count, so a row accepted by mistake ends after a few frames and
  // fails on its exit code instead of running on.
  const char* cases[] = {
      "--headless",                                                // no --frames
      "--headless --frames 0",                                     // out of range
      "--headless --frames ten",                                   // not a number
      "--frobnicate",                                              // unknown option
      "--headless --frames 3 --fixed-dt -1",                       // bad frame time
      "--headless --frames 3 --input /nonexistent/script.json",    // missing file
      "--headless --frames 3 --mode balloons",                     // no such control mode
      "--headless --autoplay flying",                              // no such control mode
      "--headless --autoplay drawing --levels 3-1",                // empty range
      "--headless --autoplay drawing --levels 0-2",                // levels count from 1
      "--headless --autoplay drawing --levels two",                // not a range
      "--headless --autoplay drawing --mode balloon",              // two modes
      "--autoplay drawing --levels 1",                             // needs --headless
      "--headless --levels 1-2",                                   // --levels without --autoplay
      "--headless --frames 3 --seed -1",                           // seeds are unsigned
      "--headless --frames 3 --seed 18446744073709551616",         // past 64 bits
      "--headless --autoplay drawing --levels 1 --record r.json",  // no replay could repeat it
      "--headless --autoplay drawing --levels 1 --input " ARC_TEST_DATA "/walk_level.json",
      "--screenshot shot.png",                                      // a window with no last frame
      "--headless --frames 3 --report /nonexistent-folder/r.json",  // known before the run
  };
  for (const char* args : cases) {
    // The save folder is added to each row, so a row that does start the game writes into the
    // scratch folder and not into real progress.
    auto r = test::runArcblade(std::string(args) + " " + save);
    EXPECT_EQ(r.code, 2) << args << "\n" << r.output;
    EXPECT_NE(r.output.find("arcblade: "), std::string::npos) << r.output;
  }
  auto broken =
      test::runArcblade("--headless --frames 3 --scene " + data("broken_scene.json") + " " + save);
  EXPECT_EQ(broken.code, 2);
  // The message must lead to the exact place: the mesh of the first component on the first node,
  // counted from 0.
  EXPECT_NE(broken.output.find("broken_scene.json: at /nodes/0/components/0/mesh"),
            std::string::npos)
      << broken.output;
}

// The mode is set on the player of every scene load: the result screen's control (next level
// or retry, whichever the level ended with) reloads the scene, which plays the same mode.
TEST(Cli, ModeHoldsAcrossAReload) {
  // Neither of these is "trajectory", the mode a run without --mode reports in the window test
  // below, so falling back to that mode would be noticed.
  for (const char* mode : {"drawing", "balloon"}) {
    const test::TempFolder scratch;
    fs::path dir = scratch.path();
    std::string report = (dir / "report.json").string();
    auto r = test::runArcblade("--headless --frames 2100 --seed 3 --mode " + std::string(mode) +
                               " --input " + data("flow_start_end_reload.json") + " --save-dir " +
                               dir.string() + " --report " + report);
    ASSERT_EQ(r.code, 0) << r.output;
    nlohmann::json j = nlohmann::json::parse(std::ifstream(report));
    // One finished level and two scene loads together show that the level ended once and that its
    // result screen then reloaded the scene. Without the second load, the mode check would say
    // nothing about reloading.
    EXPECT_EQ(j["levelResults"].size(), 1u) << mode;
    EXPECT_EQ(j["sceneLoads"], 2) << mode;
    EXPECT_EQ(j["controlMode"], mode);
  }
}

TEST(Cli, HeadlessRunWritesAReport) {
  const test::TempFolder scratch;
  fs::path dir = scratch.path();
  std::string report = (dir / "report.json").string();
  auto r = test::runArcblade("--headless --frames 30 --fixed-dt 0.02 --seed 3 --scene " +
                             data("empty_scene.json") + " --save-dir " + dir.string() +
                             " --report " + report);
  ASSERT_EQ(r.code, 0) << r.output;
  std::ifstream in(report);
  nlohmann::json j = nlohmann::json::parse(in);
  EXPECT_EQ(j["frames"], 30);
  EXPECT_EQ(j["seed"], 3);
  // 30 frames of 0.02 s make 0.6 s; the tolerance allows for rounding as the steps add up.
  EXPECT_NEAR(j["time"]["unscaled"].get<double>(), 0.6, 1e-4);
  EXPECT_TRUE(j["frameTimeMs"].contains("p95"));
  EXPECT_EQ(j["saveFolder"], dir.string());
  EXPECT_TRUE(fs::exists(dir / "arcblade.log"));
}

// The window and the autoplayer write what they are asked for, like a headless run.
TEST(Cli, WindowAndAutoplayRunsWriteTheirReportAndScreenshot) {
  const test::TempFolder scratch;
  const fs::path dir = scratch.path();
  const std::string report = (dir / "window.json").string(), shot = (dir / "window.png").string();
  // The second argument sets environment variables for the child process. SDL's offscreen video
  // and dummy audio drivers let the window run work on a machine with no display or sound device.
  auto window = test::runArcblade("--frames 30 --seed 3 --save-dir " + (dir / "w").string() +
                                      " --report " + report + " --screenshot " + shot,
                                  "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy");
  ASSERT_EQ(window.code, 0) << window.output;
  nlohmann::json j = nlohmann::json::parse(std::ifstream(report));
  EXPECT_EQ(j["frames"], 30);
  EXPECT_EQ(j["window"], true);
  EXPECT_TRUE(j["fixedDt"].is_null());  // each frame stepped by the real time it took
  EXPECT_EQ(j["controlMode"], "trajectory");
  EXPECT_GT(j["frameTimeMs"]["max"].get<double>(), 0);
  // The size only rules out an empty or stub image; the pixels are not compared.
  EXPECT_GT(fs::file_size(shot), 1000u);

  const std::string autoShot = (dir / "autoplay.png").string();
  // This run saves into its own folder "a", so progress from the window run in "w" cannot affect
  // it. It is judged by the printed level line and the picture, not by its exit code.
  auto autoplay = test::runArcblade(
      "--headless --autoplay trajectory --levels 1 --seed 1 "
      "--width 270 --height 480 --save-dir " +
      (dir / "a").string() + " --screenshot " + autoShot);
  EXPECT_NE(autoplay.output.find("level 1"), std::string::npos) << autoplay.output;
  EXPECT_GT(fs::file_size(autoShot), 1000u);
}

TEST(Cli, SliceCutsAnObjIntoTwoFilesAndAMissWritesNothing) {
  const test::TempFolder scratch;
  fs::path out = scratch.path();
  auto cut =
      test::runArcblade("--slice " + data("cube.obj") + " --plane 0 1 0 0.1 --out " + out.string());
  ASSERT_EQ(cut.code, 0) << cut.output;
  EXPECT_TRUE(fs::exists(out / "cube_negative.obj"));
  EXPECT_TRUE(fs::exists(out / "cube_positive.obj"));
  // Removes the two halves so that an empty folder afterwards proves the miss wrote nothing. The
  // folder must be made again, because is_empty throws when the path does not exist.
  fs::remove_all(out);
  fs::create_directories(out);
  auto miss =
      test::runArcblade("--slice " + data("cube.obj") + " --plane 0 1 0 5 --out " + out.string());
  EXPECT_EQ(miss.code, 0);
  EXPECT_TRUE(fs::is_empty(out));
  auto noPlane = test::runArcblade("--slice " + data("cube.obj") + " --out " + out.string());
  // Leaving out the plane is a usage error and gives 2, unlike the miss above, which gives 0.
  EXPECT_EQ(noPlane.code, 2);
}

// Meshes the slicer cannot cut are bad input, not a miss: one line naming the file, exit 2.
TEST(Cli, SliceRejectsMeshesWithoutFacesOrWithOutlandishCoordinates) {
  const test::TempFolder scratch;
  // The folder is deliberately not created, so the last check in the loop can tell that the mesh
  // was rejected before any output was prepared.
  fs::path out = fs::path(scratch.path()) / "out";
  for (const char* file : {"empty.obj", "no_faces.obj", "huge.obj"}) {
    auto r =
        test::runArcblade("--slice " + data(file) + " --plane 0 1 0 0.1 --out " + out.string());
    EXPECT_EQ(r.code, 2) << file << "\n" << r.output;
    EXPECT_NE(r.output.find(file), std::string::npos) << r.output;
    // The word belongs to the report of a plane that passes the mesh by, and seeing it here would
    // mean the bad mesh was treated as a valid one.
    EXPECT_EQ(r.output.find("misses"), std::string::npos) << r.output;
    // Counting line ends holds the whole output to one line, so neither a second message nor a log
    // line may appear beside the error.
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
    EXPECT_FALSE(fs::exists(out)) << file;
  }
}

}  // namespace
}  // namespace arc
