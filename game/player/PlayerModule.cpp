#include "game/player/PlayerModule.h"

#include "platform/core/Registry.h"

namespace arc {

void registerPlayerComponents() {
  [[maybe_unused]] auto& registry = ComponentRegistry::instance();
}

}  // namespace arc
