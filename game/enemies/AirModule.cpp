/*
 * Adds the drone, helicopter, bullet and approach-trigger types to the one shared
 * ComponentRegistry, each through its own add call.
 */
#include "game/enemies/AirModule.h"

#include "game/enemies/ActivateOnApproach.h"
#include "game/enemies/BulletController.h"
#include "game/enemies/DroneController.h"
#include "game/enemies/HelicopterController.h"
#include "platform/core/Registry.h"

namespace arc {

void registerAirComponents() {
  auto& registry = ComponentRegistry::instance();
  registry.add<DroneController>();
  registry.add<HelicopterController>();
  registry.add<BulletController>();
  registry.add<ActivateOnApproach>();
}

}  // namespace arc
