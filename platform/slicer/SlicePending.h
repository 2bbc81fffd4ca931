#pragma once
// Marks a fresh piece whose cut is still being finished: a piece carrying it cannot be cut.
// It removes itself on the piece's first frame tick; a slice handler that has finished with the
// piece sooner removes it at once with release().
#include "platform/core/Component.h"

namespace arc {

class SlicePending : public Component {
  ARC_COMPONENT(SlicePending)
  void update() override;
  // Removes the mark from a piece (no effect when it has none).
  static void release(Node& piece);
  static bool isPending(const Node& node);
};

}  // namespace arc
