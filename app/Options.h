#pragma once
// The command line of the arcblade executable.
#include <optional>
#include <string>
#include <vector>

#include "game/player/ControlMode.h"
#include "platform/math/Math.h"

namespace arc::app {

struct Options {
  bool headless = false;
  std::string scene;  // empty: the game scene
  int frames = -1;    // headless: frames to run (required); windowed: quit after N if set
  float fixedDt = 1.0f / 60.0f;
  bool fixedDtGiven = false;
  uint64_t seed = 1;
  bool seedGiven = false;
  std::string saveDir;
  std::string inputScript;
  std::string recordFile;  // write every input event of the run here as an input script
  bool mute = false;       // no sound this run (the stored choice is kept)
  bool noMusic = false;    // effects only this run
  std::string reportFile;
  std::string screenshot;
  std::string assets;
  int width = 1080, height = 1920;  // headless screen size
  bool sizeGiven = false;
  std::optional<ControlMode> mode;  // --mode: overrides the scene's control mode
  // --autoplay MODE --levels A-B|A|all: the autoplayer plays those levels in that mode.
  std::optional<ControlMode> autoplay;
  int levelsFirst = 1, levelsLast = 1;
  bool levelsAll = false;  // every level template of the game scene, from level 1
  bool validate = false;   // --validate [--assets DIR]
  // --slice MESH.obj --plane nx ny nz d --out DIR
  std::string sliceMesh;
  std::vector<float> slicePlane;
  std::string sliceOut;
};

// Parses argv. Returns an exit code to stop with (0 for --help/--version, 2 for a bad
// argument, after printing one line), or nothing to go on.
std::optional<int> parseOptions(int argc, char** argv, Options& out);

}  // namespace arc::app
