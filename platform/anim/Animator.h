#pragma once
// Plays an animation controller on the bones below its node. Bones are found by their name
// path when the animator binds (on first use, and on rebind); a bone that is gone or was moved
// out from under the node is simply no longer animated.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/anim/AnimatorPlayback.h"
#include "platform/core/Component.h"

namespace arc {

class Node;

// An event crossed this frame, delivered after every animator has posed.
struct FiredAnimationEvent {
  Ref<Component> animator;
  std::shared_ptr<const AnimatorController> keepAlive;
  const AnimationEvent* event;
};

class Animator : public Component {
  ARC_COMPONENT(Animator)

  // Designer values.
  std::string controller;        // asset path of the controller file
  bool applyRootMotion = false;  // when off, the clips' root motion is discarded
  bool fireEvents = true;        // when off, clips call no operations
  float speed = 1;               // multiplies every state's speed
  // Path below the node under which the bones are found ("" = the node itself): a separate
  // animated skeleton that physical parts follow.
  std::string skeleton;

  void reflect(Reflector& r) override;
  // The controller's clip events, each an operation of some component on this node.
  void namedOperations(std::vector<NamedOperation>& out) override;
  void awake() override;
  void onDestroy() override;

  // "" when the controller is loaded, else why not (file, JSON path, what was expected).
  const std::string& loadError();
  bool ready() { return ensureLoaded(); }

  // --- parameters (unknown names and wrong types are reported once and ignored) -----------
  void setFloat(const std::string& name, float value);
  void setBool(const std::string& name, bool value);
  void setTrigger(const std::string& name);
  void resetTrigger(const std::string& name);
  float getFloat(const std::string& name);
  bool getBool(const std::string& name);
  bool hasParameter(const std::string& name);

  // --- states -----------------------------------------------------------------------------
  static int32_t stateHash(const std::string& name) { return animatorStateHash(name); }
  // The state playing, or being faded into.
  int32_t currentStateHash();
  std::string currentStateName();
  // Normalised time of that state: whole loops counted, cycle offset not included.
  float currentNormalizedTime();
  bool inTransition();
  // Jumps into a state at once from a normalised time (unknown states are reported, ignored).
  void play(int32_t stateHash, float normalizedTime = 0);
  void play(const std::string& state, float normalizedTime = 0);

  // Finds the bones again below the node as it is now, captures their rest pose, and starts
  // the machine afresh: default state at time 0, parameters at their defaults. Root motion
  // and event switches keep their values.
  void rebind();
  int boundBoneCount() const;
  Node* bone(const std::string& path) const;

  // --- per frame, from the animation system -------------------------------------------------
  void evaluate(float dt, std::vector<FiredAnimationEvent>& events);
  Vec3 lastRootMotion() const { return lastRootMotion_; }  // world metres moved last frame

 private:
  bool ensureLoaded();
  int parameter(const std::string& name, ParameterType type);
  void warnOnce(const std::string& message);
  void bindBones();
  void applyPose();

  std::shared_ptr<const AnimatorController> asset_;
  std::optional<AnimatorPlayback> playback_;
  std::string loadedPath_, loadError_;
  bool loadTried_ = false;
  std::vector<Ref<Node>> bones_;
  std::vector<BonePose> rest_, pose_, scratch_;
  std::vector<const AnimationEvent*> crossed_;
  std::vector<std::string> warned_;
  Vec3 lastRootMotion_{0};
};

}  // namespace arc
