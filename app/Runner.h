#pragma once
// Sets up the engine from the options and runs it headless or in a window.
#include "app/Options.h"
#include "platform/core/Engine.h"

namespace arc::app {

// Prepares an engine: assets, save folder, log file, seed, build scenes, component types.
// Returns "" or an error line.
std::string setUpEngine(Engine& engine, const Options& options);

// Runs options.frames frames with the fixed frame time; writes the report. Exit code.
int runHeadless(Engine& engine, const Options& options);

}  // namespace arc::app
