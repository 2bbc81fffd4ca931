#pragma once
// Ties a UI element that lives elsewhere in the scene to a panel of the flow: the group on this
// node shows and takes touches exactly while `leader` does, fades included. The rate button of
// the ad controller uses it to belong to the start screen. With no leader the group is left as
// it is.
#include "platform/core/Component.h"
#include "platform/ui/UIGroup.h"

namespace arc {

class ShownWith : public Behaviour {
  ARC_COMPONENT(ShownWith)
  Ref<UIGroup> leader;

  void reflect(Reflector& r) override { r.field("leader", leader); }
  void awake() override { follow(); }
  void lateUpdate() override { follow(); }

 private:
  void follow();
};

}  // namespace arc
