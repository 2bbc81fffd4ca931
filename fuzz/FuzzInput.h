#pragma once
// What every harness shares: the input as text, and the game's own asset folder and components.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/GameModule.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"

namespace arc::fuzz {

inline std::string text(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// Once per process: quiet logs (a warning per input would drown the fuzzer's own output) and the
// real component registry, so inputs can reach every component the shipped data uses.
inline void setUpOnce() {
  static bool done = [] {
    log::setStderr(false);
    Assets::instance().setRoot(ARC_ASSET_DIR);
    registerAllComponents();
    return true;
  }();
  (void)done;
}

}  // namespace arc::fuzz
