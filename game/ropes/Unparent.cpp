/*
 * Gives the node no parent, so destroying the former one spares it.
 */
#include "game/ropes/Unparent.h"

#include "platform/core/Node.h"

namespace arc {

void Unparent::start() {
  node().setParent(nullptr, true);
}

}  // namespace arc
