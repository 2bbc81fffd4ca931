/*
 * Runs a controller's state machine over time and blends its states into bone poses. advance moves
 * the current track, and the next one during a fade, gathering events and root motion; outside a
 * fade it then takes at most one transition. samplePose reads the same tracks without changing
 * them, so it shows the result of the last advance. A track's time is normalised and counts loops,
 * and phaseOf adds the cycle offset before a clip is asked.
 */
#include "platform/anim/AnimatorPlayback.h"

#include <cmath>

namespace arc {

AnimatorPlayback::AnimatorPlayback(std::shared_ptr<const AnimatorController> controller)
    : controller_(std::move(controller)) {
  reset();
}

void AnimatorPlayback::reset() {
  // values_ runs parallel to the controller's parameters, so condition and cycle-offset indices
  // address both.
  values_.clear();
  for (const AnimatorParameter& p : controller_->parameters)
    values_.push_back(p.defaultValue);
  play(controller_->defaultState, 0);
}

void AnimatorPlayback::play(int state, float normalizedTime) {
  // The final true marks the track fresh, so an event exactly at the start phase fires on the
  // first advance.
  current_ = Track{state, std::max(0.0f, normalizedTime), true};
  next_ = Track{};
  fadeElapsed_ = fadeDuration_ = 0;
}

float AnimatorPlayback::phaseOf(const Track& t) const {
  const AnimatorState& s = controller_->states[size_t(t.state)];
  const float offset =
      s.cycleOffsetParameter >= 0 ? values_[size_t(s.cycleOffsetParameter)] : s.cycleOffset;
  return t.time + offset;
}

// Normalised time per second: at speed 1 a 2 s clip gains 0.5, so the length must not be zero.
float AnimatorPlayback::rateOf(const Track& t) const {
  const AnimatorState& s = controller_->states[size_t(t.state)];
  return s.speed / s.clip->length;
}

void AnimatorPlayback::advanceTrack(Track& t, float dt, std::vector<const AnimationEvent*>& events,
                                    Vec3& root, float weight, float& previousTime) {
  const AnimationClip& clip = *controller_->states[size_t(t.state)].clip;
  previousTime = t.time;
  // Both phases use the offset as it is now, so a change of the offset parameter between frames
  // shifts the pose but adds no root motion and crosses no events.
  const float fromPhase = phaseOf(t);
  // A state played backwards holds at its start rather than running into negative time.
  t.time = std::max(0.0f, t.time + dt * rateOf(t));
  const float toPhase = phaseOf(t);
  // Playing backwards puts toPhase below fromPhase, and then no events are returned.
  clip.eventsBetween(fromPhase, toPhase, t.fresh, events);
  root += (clip.rootOffset(toPhase) - clip.rootOffset(fromPhase)) * weight;
  t.fresh = false;
}

bool AnimatorPlayback::conditionsHold(const AnimatorTransition& t) const {
  for (const TransitionCondition& c : t.conditions) {
    const float v = values_[size_t(c.parameter)];
    switch (c.mode) {
      case ConditionMode::IsTrue:
        if (v == 0) return false;
        break;
      case ConditionMode::IsFalse:
        if (v != 0) return false;
        break;
      case ConditionMode::Greater:
        if (!(v > c.threshold)) return false;
        break;
      case ConditionMode::Less:
        if (!(v < c.threshold)) return false;
        break;
    }
  }
  return true;
}

// With exit time 0.8 in a loop, a step from 1.75 to 1.85 gives floors 0 and 1 and passes, while
// 1.85 to 1.95 gives 1 and 1 and fails, so the conditions must hold on the crossing frame. In the
// other case the test stays true once the time is reached.
bool AnimatorPlayback::exitTimeReached(const AnimatorTransition& t, float from, float to) const {
  if (!t.hasExitTime) return true;
  const bool loops = controller_->states[size_t(current_.state)].clip->loop;
  // A looping state with an exit time inside one cycle may leave at that point of any cycle.
  if (loops && t.exitTime < 1) return std::floor(from - t.exitTime) < std::floor(to - t.exitTime);
  return to >= t.exitTime;
}

void AnimatorPlayback::takeTransition(const AnimatorTransition& t) {
  // Triggers are spent by the transition that used them.
  for (const TransitionCondition& c : t.conditions)
    if (controller_->parameters[size_t(c.parameter)].type == ParameterType::Trigger)
      values_[size_t(c.parameter)] = 0;
  // Switching at once also keeps fadeDuration_ above zero whenever next_ is set, which the
  // divisions for the fade weight need.
  if (t.duration <= 0) {
    current_ = Track{t.to, 0, true};
    return;
  }
  next_ = Track{t.to, 0, true};
  fadeElapsed_ = 0;
  fadeDuration_ = t.duration;
}

void AnimatorPlayback::advance(float dt, std::vector<const AnimationEvent*>& events,
                               Vec3& rootMotion) {
  if (current_.state < 0) return;
  if (next_.state >= 0) {
    fadeElapsed_ += dt;
    const float w = clamp01(fadeElapsed_ / fadeDuration_);
    float ignored = 0;
    // The two weights sum to 1 and share out root motion; events of both states fire whatever the
    // weight.
    advanceTrack(current_, dt, events, rootMotion, 1 - w, ignored);
    advanceTrack(next_, dt, events, rootMotion, w, ignored);
    if (fadeElapsed_ >= fadeDuration_) {
      // The new state keeps the time it reached during the fade.
      current_ = next_;
      next_ = Track{};
    }
    return;  // a fade runs to its end before the next transition is considered
  }
  float before = 0;
  advanceTrack(current_, dt, events, rootMotion, 1, before);
  for (const AnimatorTransition& t : controller_->transitions) {
    // List order is priority, as the first transition that passes wins. A from-any transition
    // skips the state already playing, or it would restart it; a named source may still lead back
    // to itself.
    if (t.from >= 0 ? t.from != current_.state : t.to == current_.state) continue;
    if (!exitTimeReached(t, before, current_.time) || !conditionsHold(t)) continue;
    takeTransition(t);
    return;
  }
}

void AnimatorPlayback::sampleState(const Track& t, std::vector<BonePose>& out) const {
  const AnimatorState& s = controller_->states[size_t(t.state)];
  const float time = s.clip->clipTime(phaseOf(t));
  for (size_t i = 0; i < s.clip->tracks.size(); ++i) {
    const BoneTrack& track = s.clip->tracks[i];
    BonePose& pose = out[size_t(s.trackBones[i])];
    // An empty curve leaves the value already in out, which is the rest pose.
    if (!track.position.empty()) pose.position = track.position.sample(time);
    if (!track.rotation.empty()) pose.rotation = track.rotation.sample(time);
  }
}

void AnimatorPlayback::samplePose(std::vector<BonePose>& out, std::vector<BonePose>& scratch,
                                  const std::vector<BonePose>& rest) const {
  // Every bone starts from its rest pose, so a bone that a state's clip leaves alone is held
  // at rest and a fade into such a state ends exactly there.
  out = rest;
  if (current_.state < 0) return;
  sampleState(current_, out);
  if (next_.state < 0) return;
  scratch = rest;
  sampleState(next_, scratch);
  const float w = clamp01(fadeElapsed_ / fadeDuration_);
  for (size_t i = 0; i < out.size(); ++i) {
    out[i].position = lerp(out[i].position, scratch[i].position, w);
    out[i].rotation = nlerp(out[i].rotation, scratch[i].rotation, w);
  }
}

}  // namespace arc
