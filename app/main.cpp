// arcblade: the game in a window, or headless for tests, bots and benchmarks.
#include <cstdio>

#include "app/Options.h"
#include "app/Runner.h"
#include "platform/core/Log.h"
#include "platform/render/Window.h"

int main(int argc, char** argv) {
  arc::app::Options options;
  if (auto code = arc::app::parseOptions(argc, argv, options)) return *code;

  // The SDK stand-ins outlive the engine, so the scene's last hooks may still reach them.
  std::unique_ptr<arc::LocalSdk> sdk;
  arc::Engine engine;
  if (std::string err = arc::app::setUpEngine(engine, options, sdk); !err.empty()) {
    std::fprintf(stderr, "arcblade: %s\n", err.c_str());
    return 2;
  }
  if (options.headless) return arc::app::runHeadless(engine, options);
  return arc::app::runWindowed(engine, options);
}
