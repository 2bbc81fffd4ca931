// arcblade: the game in a window, or headless for tests, bots and benchmarks.
#include <cstdio>

#include "app/Options.h"
#include "app/Runner.h"
#include "platform/core/Log.h"

int main(int argc, char** argv) {
  arc::app::Options options;
  if (auto code = arc::app::parseOptions(argc, argv, options)) return *code;

  arc::Engine engine;
  if (std::string err = arc::app::setUpEngine(engine, options); !err.empty()) {
    std::fprintf(stderr, "arcblade: %s\n", err.c_str());
    return 2;
  }
  if (options.headless) return arc::app::runHeadless(engine, options);
  std::fprintf(stderr, "arcblade: the window is not available in this build; use --headless\n");
  return 2;
}
