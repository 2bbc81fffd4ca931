// arcblade: the game in a window, or headless for tests, bots and benchmarks.
#include <cstdio>

#include "app/Options.h"
#include "app/Runner.h"
#include "app/autoplay/Autoplay.h"
#include "app/validate/Validate.h"
#include "platform/core/Log.h"
#include "platform/render/Window.h"
#include "platform/slicer/SliceTool.h"

int main(int argc, char** argv) {
  arc::app::Options options;
  if (auto code = arc::app::parseOptions(argc, argv, options)) return *code;

  if (options.validate)
    return arc::validate::run(options.assets.empty() ? ARC_ASSET_DIR : options.assets);
  if (!options.sliceMesh.empty()) {
    const auto& p = options.slicePlane;
    // The tool's "missed" (2) is a result, not a bad argument; its errors (1) are.
    int code = arc::runSliceTool(options.sliceMesh, {p[0], p[1], p[2]}, p[3], options.sliceOut);
    return code == 1 ? 2 : 0;
  }
  if (std::string err = arc::app::settleRunOptions(options); !err.empty()) {
    std::fprintf(stderr, "arcblade: %s\n", err.c_str());
    return 2;
  }
  // The SDK stand-ins outlive the engine, so the scene's last hooks may still reach them.
  std::unique_ptr<arc::LocalSdk> sdk;
  arc::Engine engine;
  if (options.autoplay && options.saveDir.empty()) options.saveDir = arc::app::autoplaySaveDir();
  if (std::string err = arc::app::setUpEngine(engine, options, sdk); !err.empty()) {
    std::fprintf(stderr, "arcblade: %s\n", err.c_str());
    return 2;
  }
  if (options.autoplay) return arc::app::runAutoplay(engine, options);
  if (options.headless) return arc::app::runHeadless(engine, options);
  return arc::app::runWindowed(engine, options);
}
