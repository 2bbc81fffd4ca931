/*
 * Enters the rope, hook, limb, trap and helper behaviours in the shared component registry. It has
 * to run before a scene that uses them is loaded, and a new behaviour needs its own line here.
 */
#include "game/ropes/RopesModule.h"

#include "game/ropes/Attacher.h"
#include "game/ropes/CreateRope.h"
#include "game/ropes/Gravity.h"
#include "game/ropes/LimbLerpFollow.h"
#include "game/ropes/TrapMassFixer.h"
#include "game/ropes/Unparent.h"
#include "game/ropes/Wiggle.h"
#include "game/ropes/destroyMe.h"
#include "platform/core/Registry.h"

namespace arc {

void registerRopesComponents() {
  auto& registry = ComponentRegistry::instance();
  registry.add<CreateRope>();
  registry.add<Attacher>();
  registry.add<destroyMe>();
  registry.add<LimbLerpFollow>();
  registry.add<TrapMassFixer>();
  registry.add<Gravity>();
  registry.add<Unparent>();
  registry.add<Wiggle>();
}

}  // namespace arc
