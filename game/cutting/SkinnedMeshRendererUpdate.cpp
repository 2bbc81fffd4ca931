#include "game/cutting/SkinnedMeshRendererUpdate.h"

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Node.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace arc {
namespace {

// Active nodes of the subtree in hierarchy order (depth first, parent before children).
void collectActive(Node& n, std::vector<Node*>& out) {
  if (!n.activeInHierarchy()) return;
  out.push_back(&n);
  for (const auto& c : n.children())
    collectActive(*c, out);
}

}  // namespace

void SkinnedMeshRendererUpdate::reflect(Reflector& r) {
  r.field("targetSkin", targetSkin);
  r.field("rootBone", rootBone);
  r.op("UpdateRenderer", this, &SkinnedMeshRendererUpdate::UpdateRenderer);
}

void SkinnedMeshRendererUpdate::UpdateRenderer() {
  if (!targetSkin) return;
  std::vector<Node*> skeleton;
  if (rootBone) collectActive(*rootBone, skeleton);
  std::vector<Ref<Node>> bones(targetSkin->bones.size());
  for (size_t i = 0; i < bones.size(); ++i) {
    const Node* old = targetSkin->bones[i].get();
    if (!old) continue;  // a bone that is gone has no name to look for
    const std::string& wanted = old->name;
    for (Node* candidate : skeleton)
      if (candidate->name == wanted) bones[i] = candidate;
  }
  targetSkin->bones = std::move(bones);
}

}  // namespace arc
