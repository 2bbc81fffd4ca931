#pragma once
// A clip: keyframed local poses of bones named by their path below the animator's node, an
// optional root-motion curve and events at normalised times.
#include <string>
#include <vector>

#include "platform/anim/Curve.h"
#include "platform/core/Reflect.h"

namespace arc {

struct BoneTrack {
  std::string path;  // "Hips/Spine/Chest", relative to the animator's node
  Vec3Curve position;
  QuatCurve rotation;
};

struct AnimationEvent {
  float time = 0;        // normalised: 0 is the clip's start, 1 its end
  std::string function;  // an operation of a behaviour on the animator's node
  OpArg argument;
};

struct AnimationClip {
  std::string name;
  float length = 1;  // seconds of one cycle (> 0)
  bool loop = false;
  std::vector<BoneTrack> tracks;
  Vec3Curve rootMotion;  // displacement of the animator's node in its own frame, by clip time
  std::vector<AnimationEvent> events;  // time ascending

  // Clip seconds at a phase (normalised time plus cycle offset): loops wrap, others hold.
  float clipTime(float phase) const;
  // Root displacement reached at a phase, counting whole loops, so the difference between two
  // phases is the motion between them even across the loop's seam.
  Vec3 rootOffset(float phase) const;
  // Events whose time lies in (from, to], or [from, to] when includeStart (a state just
  // entered); looping clips fire an event once per cycle crossed.
  void eventsBetween(float from, float to, bool includeStart,
                     std::vector<const AnimationEvent*>& out) const;
};

}  // namespace arc
