#pragma once
// The running state machine of one animator: parameter values, the current state and its
// time, and the cross-fade into the next state. Knows nothing of nodes: it samples poses into
// a buffer indexed like the controller's bone list.
#include <memory>
#include <vector>

#include "platform/anim/AnimatorController.h"

namespace arc {

struct BonePose {
  Vec3 position{0};
  Quat rotation{kIdentity};
};

class AnimatorPlayback {
 public:
  explicit AnimatorPlayback(std::shared_ptr<const AnimatorController> controller);

  const AnimatorController& controller() const { return *controller_; }
  // Default state at time 0, parameters at their defaults, no cross-fade.
  void reset();

  float value(int parameter) const { return values_[size_t(parameter)]; }
  void setValue(int parameter, float v) { values_[size_t(parameter)] = v; }

  // Jumps into a state at once (any cross-fade is dropped) at a normalised time.
  void play(int state, float normalizedTime);

  // Advances by dt seconds: moves the states' times, collects the events crossed and the root
  // displacement (in the animator node's frame), then takes at most one transition.
  void advance(float dt, std::vector<const AnimationEvent*>& events, Vec3& rootMotion);

  // The state playing, or the one being faded into; its normalised time (whole loops
  // counted, cycle offset not included).
  int currentState() const { return next_.state >= 0 ? next_.state : current_.state; }
  float currentTime() const { return next_.state >= 0 ? next_.time : current_.time; }
  bool inTransition() const { return next_.state >= 0; }

  // The pose of every bone of the controller's list: its clip value, else its rest pose.
  void samplePose(std::vector<BonePose>& out, std::vector<BonePose>& scratch,
                  const std::vector<BonePose>& rest) const;

 private:
  struct Track {
    int state = -1;
    float time = 0;     // normalised, unwrapped
    bool fresh = true;  // entered since the last advance: events at its start time fire
  };
  float phaseOf(const Track& t) const;
  float rateOf(const Track& t) const;
  void advanceTrack(Track& t, float dt, std::vector<const AnimationEvent*>& events, Vec3& root,
                    float weight, float& previousTime);
  bool conditionsHold(const AnimatorTransition& t) const;
  bool exitTimeReached(const AnimatorTransition& t, float from, float to) const;
  void takeTransition(const AnimatorTransition& t);
  void sampleState(const Track& t, std::vector<BonePose>& out) const;

  std::shared_ptr<const AnimatorController> controller_;
  std::vector<float> values_;
  Track current_, next_;
  float fadeElapsed_ = 0, fadeDuration_ = 0;
};

}  // namespace arc
