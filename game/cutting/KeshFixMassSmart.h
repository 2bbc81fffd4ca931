#pragma once
// The slice handler on sliceable props and drone parts: the pieces share the mass by volume,
// and, as the designer asks, are re-centred with fresh hull colliders of the "MaterialHolder"
// material, moved to a new layer, spun, pushed apart from the cut plane; a cut drone is killed.
#include "platform/core/Component.h"
#include "platform/slicer/SliceHandler.h"

namespace arc {

class Node;

class KeshFixMassSmart : public Behaviour, public SliceHandler {
  ARC_COMPONENT(KeshFixMassSmart)

  bool fixPivot = false;
  bool addForce = false;
  bool changeLayer = false;
  bool torque = false;
  int newLayer = 0;
  bool drone = false;
  bool spawnParticles = false;
  float forceK = 1;
  Ref<Node> effect;

  void reflect(Reflector& r) override;
  void onSliced(Node& original, Node& negative, Node& positive) override;
  void ObjectSliced(Node& original, Node& resultNeg, Node& resultPos);

 private:
  void fixPieces(Node& resultNeg, Node& resultPos, const Vec3& cN, const Vec3& cP);
  void freeDronePieces(Node& original, Node& resultNeg, Node& resultPos);
  void pushApart(Node& resultNeg, Node& resultPos);
};

}  // namespace arc
