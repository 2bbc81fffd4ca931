#pragma once
// Marks a node whose body rope particles may be pinned to (the body on this node or the
// nearest one above it; with none, pins hold their particles still in the world).
#include "platform/core/Component.h"

namespace arc {

class RigidBody;

class RopeCollider : public Component {
  ARC_COMPONENT(RopeCollider)
 public:
  int phase = 0;
  void reflect(Reflector& r) override { r.field("phase", phase); }
  RigidBody* body() const;
};

}  // namespace arc
