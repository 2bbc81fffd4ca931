/*
 * The direction is read from the node at each call and not stored.
 */
#include "platform/render/Light.h"

#include "platform/core/Node.h"

namespace arc {

Vec3 Light::direction() const {
  return node().forward();
}

}  // namespace arc
