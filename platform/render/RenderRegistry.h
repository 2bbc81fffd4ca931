#pragma once
// The scene's drawable components, kept as they are enabled and disabled, so that drawing a
// frame walks these lists instead of searching the whole node tree. Order is the order in which
// they were enabled (lines, trails and particles draw in it).
#include <algorithm>
#include <cassert>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/render/StaticBatches.h"

namespace arc {

class Camera;
class Light;
class MeshRenderer;
class SkinnedMeshRenderer;
class LineRenderer;
class TrailRenderer;
class ParticleBurst;

class RenderRegistry : public SceneSystem {
 public:
  explicit RenderRegistry(Scene&) {}

  // The scene pairs each enable with a disable, so a component is never added twice.
  template <class T>
  void add(T* c) {
    auto& list = listOf(c);
    assert(std::find(list.begin(), list.end(), c) == list.end());
    list.push_back(c);
    ++changes_;
  }
  template <class T>
  void remove(T* c) {
    auto& list = listOf(c);
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i] == c) {
        list.erase(list.begin() + std::ptrdiff_t(i));
        ++changes_;
        return;
      }
  }
  void onComponentFreed(Component* c) override;
  void onSceneClear() override;

  const std::vector<Camera*>& cameras() const { return cameras_; }
  const std::vector<Light*>& lights() const { return lights_; }
  const std::vector<MeshRenderer*>& meshes() const { return meshes_; }
  const std::vector<SkinnedMeshRenderer*>& skins() const { return skins_; }
  const std::vector<LineRenderer*>& lines() const { return lines_; }
  const std::vector<TrailRenderer*>& trails() const { return trails_; }
  const std::vector<ParticleBurst*>& bursts() const { return bursts_; }
  // Bumped whenever a list changes.
  uint64_t changes() const { return changes_; }
  StaticBatches& staticBatches() { return batches_; }

  // The running scene's registry, made on first use (nullptr when no engine runs).
  static RenderRegistry* of(Component& c);

 private:
  std::vector<Camera*>& listOf(Camera*) { return cameras_; }
  std::vector<Light*>& listOf(Light*) { return lights_; }
  std::vector<MeshRenderer*>& listOf(MeshRenderer*) { return meshes_; }
  std::vector<SkinnedMeshRenderer*>& listOf(SkinnedMeshRenderer*) { return skins_; }
  std::vector<LineRenderer*>& listOf(LineRenderer*) { return lines_; }
  std::vector<TrailRenderer*>& listOf(TrailRenderer*) { return trails_; }
  std::vector<ParticleBurst*>& listOf(ParticleBurst*) { return bursts_; }

  std::vector<Camera*> cameras_;
  std::vector<Light*> lights_;
  std::vector<MeshRenderer*> meshes_;
  std::vector<SkinnedMeshRenderer*> skins_;
  std::vector<LineRenderer*> lines_;
  std::vector<TrailRenderer*> trails_;
  std::vector<ParticleBurst*> bursts_;
  uint64_t changes_ = 0;
  bool sceneClearing_ = false;  // lists dropped by onSceneClear
  StaticBatches batches_;
};

// Puts a component in its scene's registry while it is enabled in an active node.
template <class T>
void registerDrawable(T* c, bool on) {
  if (RenderRegistry* r = RenderRegistry::of(*c)) on ? r->add(c) : r->remove(c);
}

}  // namespace arc
