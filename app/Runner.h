#pragma once
// Sets up the engine from the options and runs it headless or in a window.
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Options.h"
#include "platform/core/Engine.h"
#include "platform/sdk/LocalSdk.h"

namespace arc::app {

// Fills in what the command line left open: a recorded --input script's seed, frame time and
// screen size (the run it came from), else a seed from the clock. Returns "" or an error.
std::string settleRunOptions(Options& options);

// Prepares an engine: assets, save folder, log file, seed, build scenes, component types and
// the local SDK stand-ins (kept in `sdk`, which must outlive the run). Returns "" or an error.
std::string setUpEngine(Engine& engine, const Options& options, std::unique_ptr<LocalSdk>& sdk);

// Loads the game scene (build index 0) and, with --mode, sets its control mode now and at every
// later reload. Returns "" or an error.
std::string loadGameScene(Engine& engine, const Options& options);

// Writes the JSON run report to options.reportFile: frames, frame times, time, the game's
// report sections and `extra` (an object merged on top). False after printing why not.
bool writeRunReport(Engine& engine, const Options& options, int frames, std::vector<double>& ms,
                    const nlohmann::json& extra);

// Opens the window and plays until it closes (or options.frames frames ran). Exit code.
int runWindowed(Engine& engine, const Options& options);

// Runs options.frames frames with the fixed frame time; writes the report. Exit code.
int runHeadless(Engine& engine, const Options& options);

}  // namespace arc::app
