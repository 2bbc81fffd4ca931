#pragma once
// Marks a UI node as belonging to some control modes only: the per-mode tutorial texts, the
// balloon upgrade panel and the note that stands in for it. ModeChoice shows or hides every
// marked node whenever the mode is set.
#include "platform/core/Component.h"

namespace arc {

enum class ControlMode;
class Scene;

class ModeOnly : public Component {
  ARC_COMPONENT(ModeOnly)
  bool trajectory = false;
  bool drawing = false;
  bool balloon = false;

  void reflect(Reflector& r) override {
    r.field("trajectory", trajectory);
    r.field("drawing", drawing);
    r.field("balloon", balloon);
  }
  bool shownIn(ControlMode mode) const;
};

// Activates the marked nodes that belong to `mode` and deactivates the others.
void showNodesFor(Scene& scene, ControlMode mode);

}  // namespace arc
