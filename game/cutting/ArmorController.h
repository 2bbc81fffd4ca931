#pragma once
// An armour group worn on a body part: the group's node shows the whole piece of armour, and
// its children are the plates it breaks into (inactive while worn, each with a rigid body and
// an ArmorPiece). A shuriken that meets the armoured part calls Fracture instead of cutting.
#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace arc {

class ArmorController : public Behaviour {
  ARC_COMPONENT(ArmorController)

  void reflect(Reflector& r) override;
  // Desktop debug aid: holding the space key breaks every worn group.
  void update() override;

  // Throws the plates off the body (outward from their common centre, drifting the way the
  // enemy faces, tumbling) and removes the group.
  void Fracture();

 private:
  Vec3 platesCentre() const;
};

}  // namespace arc
