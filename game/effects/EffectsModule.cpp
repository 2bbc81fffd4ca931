/*
 * Adds this folder's effect components to the shared component registry in one call; a new effect
 * component needs its own line here.
 */
#include "game/effects/EffectsModule.h"

#include "game/effects/AimHighlight.h"
#include "game/effects/CameraFraming.h"
#include "game/effects/ImpactEffects.h"
#include "game/effects/SlowMotionTrail.h"
#include "platform/core/Registry.h"

namespace arc {

void registerEffectsComponents() {
  auto& registry = ComponentRegistry::instance();
  registry.add<ImpactEffects>();
  registry.add<CameraFraming>();
  registry.add<SlowMotionTrail>();
  registry.add<AimHighlight>();
}

}  // namespace arc
