/*
 * Turns the command line into an Options value in two stages. CLI11 writes most values straight
 * into the fields and checks their ranges, while the mode, autoplay and level texts land in local
 * strings that are translated after the parse. Rules that span several options come last, since
 * they read the finished fields. The first complaint ends the call, so the Options may then be
 * only partly settled.
 */
#include "app/Options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdio>
#include <iostream>

namespace arc::app {
namespace {

// "A-B", "A" or "all" into the options; "" or the complaint.
std::string parseLevels(const std::string& text, Options& o) {
  // The range stays untouched here, because only the loaded scene can tell how many levels there
  // are; runAutoplay fills it in later.
  if (text == "all") {
    o.levelsAll = true;
    return "";
  }
  int first = 0, last = 0;
  char dash = 0, rest = 0;
  // The number of matched fields tells the forms apart: "5" gives 1, "3-7" gives 3, "3-" gives 2,
  // and "3-7x" gives 4 because the last %c catches trailing text. Only 1 and 3 can pass.
  const int n = std::sscanf(text.c_str(), "%d%c%d%c", &first, &dash, &last, &rest);
  if (n == 1) last = first;
  const bool shape = n == 1 || (n == 3 && dash == '-');
  if (!shape || first < 1 || last < first)
    return "--levels: '" + text + "' is not A-B (1 <= A <= B), A or all";
  o.levelsFirst = first;
  o.levelsLast = last;
  return "";
}

std::string autoplayOptions(const std::string& mode, const std::string& levels, Options& o) {
  o.autoplay = parseControlMode(mode);
  if (!o.autoplay) return "--autoplay: '" + mode + "' is not trajectory, drawing or balloon";
  // Relies on parseOptions having translated --mode already. Naming the same mode in both options
  // is accepted.
  if (o.mode && *o.mode != *o.autoplay) return "--mode and --autoplay name different modes";
  // loadGameScene looks at o.mode alone, so without this copy the scene would keep its own control
  // mode.
  o.mode = o.autoplay;
  if (!o.headless) return "--autoplay needs --headless";
  return parseLevels(levels, o);
}

// Options that a run of this kind would take and then never use; "" when there are none.
std::string unusedOptions(const Options& o) {
  if (o.autoplay && !o.recordFile.empty())
    return "--record: an autoplay run cannot be recorded (the autoplayer rewrites the save and "
           "reloads between levels, which no replay repeats); record a --headless or window run";
  if (o.autoplay && !o.inputScript.empty())
    return "--input: the autoplayer makes its own input; play a script with --headless --frames N";
  // Validating and slicing exit without playing, so neither counts as a window run.
  const bool window = !o.headless && !o.validate && o.sliceMesh.empty();
  if (window && !o.screenshot.empty() && o.frames <= 0)
    return "--screenshot in a window needs --frames N (F12 writes one at any time)";
  return "";
}

// Whole numbers that fit 64 bits: the parser would take "-1", or any number too large, as the
// largest value.
const CLI::Validator kUnsigned64(
    [](std::string& text) -> std::string {
      uint64_t value = 0;
      const char* end = text.data() + text.size();
      // For an unsigned type from_chars accepts no sign and reports overflow, so "-1" and
      // "18446744073709551616" fail on ec; "12x" parses as 12 but fails because at stops before
      // end.
      const auto [at, ec] = std::from_chars(text.data(), end, value);
      if (!text.empty() && ec == std::errc() && at == end) return "";
      return "'" + text + "' is not a whole number from 0 to 18446744073709551615";
    },
    "");

}  // namespace

std::optional<int> parseOptions(int argc, char** argv, Options& o) {
  CLI::App cli{"arcblade — a portrait 3D action game"};
  cli.set_version_flag("--version", std::string("arcblade ") + ARC_VERSION);
  cli.add_flag("--headless", o.headless, "Run without a window");
  cli.add_option("--scene", o.scene, "Scene file to play (default: the game scene)");
  // The lower bound of 1 keeps the default of -1 free to mean "not given", which later tests read
  // as frames <= 0.
  cli.add_option("--frames", o.frames, "Frames to run (headless: required)")
      ->check(CLI::Range(1, 100000000));
  auto* fdt = cli.add_option("--fixed-dt", o.fixedDt, "Fixed frame time in seconds (headless)")
                  ->check(CLI::Range(0.0001f, 1.0f));
  auto* seed = cli.add_option("--seed", o.seed, "Seed of the random source")->check(kUnsigned64);
  cli.add_option("--save-dir", o.saveDir, "Folder for the store, analytics and logs");
  cli.add_option("--input", o.inputScript, "Input script (JSON) to play")->check(CLI::ExistingFile);
  cli.add_option("--record", o.recordFile,
                 "Write every input event of the run here, as an input script to replay");
  cli.add_flag("--mute", o.mute, "No sound this run");
  cli.add_flag("--no-music", o.noMusic, "Sound effects without the music this run");
  cli.add_option("--report", o.reportFile, "Write a JSON report of the run here (window too)");
  cli.add_option("--screenshot", o.screenshot,
                 "Save a PNG of the last frame (a window run needs --frames)");
  cli.add_option("--assets", o.assets, "Asset folder")->check(CLI::ExistingDirectory);
  auto* width =
      cli.add_option("--width", o.width, "Screen width in pixels (headless 1080, window 540)")
          ->check(CLI::Range(16, 8192));
  auto* height =
      cli.add_option("--height", o.height, "Screen height in pixels (headless 1920, window 960)")
          ->check(CLI::Range(16, 8192));
  // CLI11 holds a reference to this string and fills it during the parse, so it must stay alive
  // until then; the same goes for autoplay and levels below.
  std::string mode;
  auto* modeOption = cli.add_option("--mode", mode, "Control mode: trajectory, drawing or balloon");
  cli.add_flag("--validate", o.validate, "Check every scene, level, insert and prefab and exit");
  std::string autoplay, levels;
  auto* autoplayOption =
      cli.add_option("--autoplay", autoplay, "Play the levels of --levels in this control mode");
  auto* levelsOption = cli.add_option("--levels", levels, "Levels to autoplay: A-B, A or all")
                           ->needs(autoplayOption);
  auto* slice =
      cli.add_option("--slice", o.sliceMesh, "Cut an OBJ mesh and exit")->check(CLI::ExistingFile);
  cli.add_option("--plane", o.slicePlane, "Cutting plane: nx ny nz d")->expected(4)->needs(slice);
  cli.add_option("--out", o.sliceOut, "Folder for the two pieces")->needs(slice);
  // The help and version exceptions derive from ParseError, so they are caught first; otherwise
  // --help would be reported as a bad argument with code 2.
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return cli.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return cli.exit(e);
  } catch (const CLI::ParseError& e) {
    std::string msg = e.what();
    std::fprintf(stderr, "arcblade: %s (see --help)\n", msg.c_str());
    return 2;
  }
  if (modeOption->count() > 0) {
    o.mode = parseControlMode(mode);
    if (!o.mode) {
      std::fprintf(stderr, "arcblade: --mode: '%s' is not trajectory, drawing or balloon\n",
                   mode.c_str());
      return 2;
    }
  }
  if (autoplayOption->count() > 0) {
    // Autoplay without --levels plays every level, as if "all" had been typed.
    if (std::string err = autoplayOptions(autoplay, levelsOption->count() ? levels : "all", o);
        !err.empty()) {
      std::fprintf(stderr, "arcblade: %s\n", err.c_str());
      return 2;
    }
  }
  // Must follow the autoplay step, because two of its checks read o.autoplay.
  if (std::string err = unusedOptions(o); !err.empty()) {
    std::fprintf(stderr, "arcblade: %s\n", err.c_str());
    return 2;
  }
  // The defaults are ordinary values, so a typed --seed 1 looks like no seed at all. These flags
  // tell settleRunOptions which values a script may still replace.
  o.fixedDtGiven = fdt->count() > 0;
  o.seedGiven = seed->count() > 0;
  // Either dimension is enough to keep the script's screen size out, so a typed width is never
  // paired with a recorded height.
  o.sizeGiven = width->count() > 0 || height->count() > 0;
  // The needs() calls above only tie --plane and --out to --slice; this covers the opposite
  // direction.
  if (!o.sliceMesh.empty() && (o.slicePlane.size() != 4 || o.sliceOut.empty())) {
    std::fprintf(stderr, "arcblade: --slice needs --plane nx ny nz d and --out DIR\n");
    return 2;
  }
  // A plain headless run has no other end, while an autoplay run stops when its levels are done
  // and takes --frames only as an optional cap.
  if (o.headless && o.sliceMesh.empty() && !o.autoplay && !o.validate && o.frames <= 0) {
    std::fprintf(stderr, "arcblade: --headless needs --frames N\n");
    return 2;
  }
  return std::nullopt;
}

}  // namespace arc::app
