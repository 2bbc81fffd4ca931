#pragma once
// The batched cut of one enemy's body parts, shared by the shuriken (one batch per enemy it
// passes through) and the enemy's own cutter (one batch of all shurikens that touched it).
// Body parts carry the tags "1" to "4": the order of the cut, "3" and "4" being the lethal trunk
// parts (chest and hips).
#include <cstdint>
#include <vector>

#include "platform/core/Object.h"
#include "platform/math/Math.h"

namespace arc {

class Node;
class KeshFixPivot;

// One recorded pass of a shuriken through a body part: where the shuriken was and its blade
// normal, which together make the cutting plane.
struct PartTouch {
  Ref<Node> part;
  Vec3 position{0};
  Vec3 direction{0};
};

// The body-part order of the node's tag, 1 to 4; 0 for any other tag or an absent node.
int bodyPartOrder(const Node* node);
// The pivot record beside the first sliceable on the node or below it.
KeshFixPivot* pivotOf(Node* part);

// Cuts the parts in list order, each by its own plane, drawing ids from `sliceId`. `lethalSum`
// adds up the lethal tags in the batch (3, 4 or 7): any of them makes a kill shot, and when only
// one lethal part was passed through, the other one is cut by the same plane. With
// `skipLimbsOfCutParents`, a limb whose parentCutter is in the batch is left to that cut.
void cutBodyParts(const std::vector<PartTouch>& parts, int lethalSum, int32_t& sliceId,
                  bool skipLimbsOfCutParents);

}  // namespace arc
