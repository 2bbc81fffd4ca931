#pragma once
// On an axe's "axeMesh": once the axe has been let go, removes it as soon as it is behind the
// main camera (more than 90° off its view direction), checked every 0.1 s of game time.
#include "platform/core/Component.h"

namespace arc {

class Node;

class AxeDestroy : public Behaviour {
  ARC_COMPONENT(AxeDestroy)

  bool activated = false;  // thrown or dropped: only such an axe is removed

  void reflect(Reflector& r) override;
  void start() override;

 private:
  Sequence CheckForDestroy();
  bool behindCamera(Node& cam) const;
};

}  // namespace arc
