#pragma once
// The slice handler on every sliceable node of an enemy's body (the mesh child of a body-part
// bone). After a cut it re-centres both pieces and gives them convex colliders; a limb cut severs
// the piece away from the body into a free "cutOff" holder that takes the bones below it along;
// a trunk cut splits the trunk into "cutOff1" and "cutOff2" holders and kills the enemy. Head and
// leg cuts clear the enemy's flags so that it dies on its next tick. Joints are re-tied so the
// ragdoll stays in one piece.
//
// It is also the body part's pivot record read by the shuriken cuts: `parentCutter` (a part whose
// cut in the same batch already takes this limb), `otherBody` (the other lethal part's sliceable
// node) and `killshot`.
#include <vector>

#include "platform/core/Component.h"
#include "platform/slicer/SliceHandler.h"

namespace arc {

class Node;
class RigidBody;

class KeshFixPivot : public Behaviour, public SliceHandler {
  ARC_COMPONENT(KeshFixPivot)

  bool limb = false;
  bool body = false;
  bool bodyTop = false;  // a trunk cut joints the half nearer secondaryAttachPoint to it
  bool head = false;
  bool rightLeg = false;
  bool leftLeg = false;
  bool arm = false;               // a limb cut outside a kill shot rebinds the animator once
  bool secondaryBodyCut = false;  // the other lethal part after a trunk cut
  bool killshot = false;          // written by the shuriken cuts before each cut
  Ref<Node> secondaryBodyNeg;     // trunk-half holders, set by a trunk cut of the other part
  Ref<Node> secondaryBodyPos;
  std::vector<Ref<Node>> attachedObjects;  // go with the nearer half on a trunk cut
  Ref<Node> secondaryAttachPoint;
  Ref<Node> otherBody;
  Ref<Node> toDelete;    // destroyed when the upper trunk half is jointed
  Ref<Node> posCompare;  // reference point of a limb cut; the bone when empty
  Ref<Node> parentCutter;
  bool spawnParticles = false;
  Ref<Node> effect;

  // While one lives, trunk cuts hold the enemy's removal back until it ends: the slicer ignores
  // objects whose ancestors are being destroyed, and a batch still has to cut the enemy's other
  // lethal part after its trunk was split.
  class KillsAfterBatch {
   public:
    KillsAfterBatch();
    ~KillsAfterBatch();
    KillsAfterBatch(const KillsAfterBatch&) = delete;
    KillsAfterBatch& operator=(const KillsAfterBatch&) = delete;
  };

  void reflect(Reflector& r) override;
  void onSliced(Node& original, Node& negative, Node& positive) override;
  void ObjectSliced(Node& original, Node& resultNeg, Node& resultPos);

 private:
  struct Halves;
  void limbCut(Node& original, Halves& h);
  void trunkCut(Node& original, Halves& h);
  void clearEnemyFlags(Node& enemyRoot, Halves& h);
  void jointToTrunkHalf(Node& original, Node& holder);
};

}  // namespace arc
