#pragma once
// `--autoplay MODE --levels A-B`: the autoplayer plays levels A to B headless through the real
// game flow and adds its attempts to the run report.
#include <string>

#include "app/Options.h"
#include "platform/core/Engine.h"

namespace arc::app {

// A fresh save folder for a run without --save-dir, so no player's progress is touched.
std::string autoplaySaveDir();

// Exit code: 0 when every level was won within its tries, 1 otherwise, 2 on a bad set-up.
int runAutoplay(Engine& engine, const Options& options);

}  // namespace arc::app
