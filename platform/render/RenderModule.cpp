/*
 * Makes the rendering components known to the shared component registry. One free function adds
 * the types in a fixed sequence, and none is added here until it is called, so it must run before
 * code that looks them up.
 */
#include "platform/render/RenderModule.h"

#include "platform/core/Registry.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Outline.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/TrailRenderer.h"

namespace arc {

void registerRenderComponents() {
  auto& registry = ComponentRegistry::instance();
  registry.add<Camera>();
  registry.add<Light>();
  registry.add<MeshRenderer>();
  registry.add<Outline>();
  registry.add<SkinnedMeshRenderer>();
  registry.add<LineRenderer>();
  registry.add<TrailRenderer>();
  registry.add<ParticleBurst>();
}

}  // namespace arc
