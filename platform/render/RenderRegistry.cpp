#include "platform/render/RenderRegistry.h"

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/TrailRenderer.h"

namespace arc {

RenderRegistry* RenderRegistry::of(Component& c) {
  Scene* s = c.scene();
  return s ? &s->system<RenderRegistry>() : nullptr;
}

// Each drawable's disable hook would otherwise search its list (and close the gap) in turn.
void RenderRegistry::onSceneClear() {
  sceneClearing_ = true;
  cameras_.clear();
  lights_.clear();
  meshes_.clear();
  skins_.clear();
  lines_.clear();
  trails_.clear();
  bursts_.clear();
  ++changes_;
}

// Disable hooks normally take components out; this catches one freed without them. Exact type
// compares keep it cheap when thousands of pieces go at once.
void RenderRegistry::onComponentFreed(Component* c) {
  if (sceneClearing_) return;
  const TypeInfo* t = &c->type();
  if (t == &Camera::staticType()) remove(static_cast<Camera*>(c));
  if (t == &Light::staticType()) remove(static_cast<Light*>(c));
  if (t == &MeshRenderer::staticType()) remove(static_cast<MeshRenderer*>(c));
  if (t == &SkinnedMeshRenderer::staticType()) remove(static_cast<SkinnedMeshRenderer*>(c));
  if (t == &LineRenderer::staticType()) remove(static_cast<LineRenderer*>(c));
  if (t == &TrailRenderer::staticType()) remove(static_cast<TrailRenderer*>(c));
  if (t == &ParticleBurst::staticType()) remove(static_cast<ParticleBurst*>(c));
}

}  // namespace arc
