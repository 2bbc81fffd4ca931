#pragma once
// Removes an object that has fallen out of the level. With checkChild the object is a holder
// whose first child is the real piece: it goes when that child falls or when it holds nothing.
#include "platform/core/Component.h"

namespace arc {

class DestroyIfFallen : public Behaviour {
  ARC_COMPONENT(DestroyIfFallen)

  bool checkChild = false;

  void reflect(Reflector& r) override { r.field("checkChild", checkChild); }
  void update() override;

 private:
  bool fallen() const;
};

}  // namespace arc
