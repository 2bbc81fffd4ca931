#pragma once
// Behaviours that react to their object being cut implement this next to Component; the
// sliceable component finds them on the cut node with dynamic_cast.
namespace arc {

class Node;

class SliceHandler {
 public:
  virtual ~SliceHandler() = default;
  // `original` is the cut object as it was (destroyed at the end of the frame); the pieces lie
  // on the negative and positive side of the cutting plane.
  virtual void onSliced(Node& original, Node& negative, Node& positive) = 0;
};

}  // namespace arc
