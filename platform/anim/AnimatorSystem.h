#pragma once
// Poses every animator of a scene in the animate phase (after sequences, before late ticks):
// first all poses and root motion, then the animation events, so that a handler that moves,
// spawns or destroys things never does so while animators are being walked.
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/core/Scene.h"

namespace arc {

class AnimatorSystem : public SceneSystem {
 public:
  explicit AnimatorSystem(Scene&) {}
  void add(Animator* animator);
  void remove(Animator* animator);
  void animate(float dt) override;
  void onComponentFreed(Component* c) override;
  void onSceneClear() override;
  size_t animatorCount() const { return animators_.size(); }

 private:
  void deliver(const FiredAnimationEvent& fired);
  std::vector<Ref<Animator>> animators_;
  std::vector<FiredAnimationEvent> events_;
  std::vector<std::string> unheard_;  // "node/function" pairs already reported
  bool sceneClearing_ = false;        // animators dropped by onSceneClear
};

}  // namespace arc
