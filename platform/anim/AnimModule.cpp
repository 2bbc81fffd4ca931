/*
 * Makes the Animator component known to the component registry in one call.
 */
#include "platform/anim/AnimModule.h"

#include "platform/anim/Animator.h"
#include "platform/core/Registry.h"

namespace arc {

void registerAnimComponents() {
  ComponentRegistry::instance().add<Animator>();
}

}  // namespace arc
