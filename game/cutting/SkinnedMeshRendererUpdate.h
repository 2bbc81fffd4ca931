#pragma once
// Binds a skinned mesh to another skeleton: each of its bones is replaced by the node of the
// same name under rootBone (a severed limb keeps its mesh but gets a skeleton of its own).
#include "platform/core/Component.h"

namespace arc {

class Node;
class SkinnedMeshRenderer;

class SkinnedMeshRendererUpdate : public Behaviour {
  ARC_COMPONENT(SkinnedMeshRendererUpdate)

  Ref<SkinnedMeshRenderer> targetSkin;
  Ref<Node> rootBone;

  void reflect(Reflector& r) override;
  void start() override { UpdateRenderer(); }

  // Bone i becomes the last active node under rootBone (rootBone included, in hierarchy order)
  // named like the skin's bone i; a bone with no such node is left empty.
  void UpdateRenderer();
};

}  // namespace arc
