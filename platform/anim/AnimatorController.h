#pragma once
// A state machine asset: parameters, states playing clips, and transitions between them.
// Loaded from JSON by AnimLoader and shared by every animator that names the same file.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimationClip.h"

namespace arc {

enum class ParameterType { Float, Bool, Trigger };

struct AnimatorParameter {
  std::string name;
  ParameterType type = ParameterType::Float;
  float defaultValue = 0;  // bools and triggers: 0 or 1
};

struct AnimatorState {
  std::string name;
  int32_t hash = 0;
  std::shared_ptr<const AnimationClip> clip;
  std::vector<int> trackBones;  // bone index (into the controller's bone list) of each track
  float speed = 1;
  float cycleOffset = 0;          // fixed offset of the clip's phase...
  int cycleOffsetParameter = -1;  // ...or a float parameter read every frame
};

enum class ConditionMode { IsTrue, IsFalse, Greater, Less };

struct TransitionCondition {
  int parameter = -1;
  ConditionMode mode = ConditionMode::IsTrue;
  float threshold = 0;
};

struct AnimatorTransition {
  int from = -1;  // -1: from any state
  int to = 0;
  std::vector<TransitionCondition> conditions;  // all must hold
  bool hasExitTime = false;
  float exitTime = 1;  // normalised time of the source state
  float duration = 0;  // seconds of cross-fade
};

struct AnimatorController {
  std::string path;
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  int defaultState = 0;
  std::vector<std::string> bones;  // every bone path any state's clip animates

  int findParameter(const std::string& name) const;
  int findState(const std::string& name) const;
  int findStateByHash(int32_t hash) const;
};

// A stable hash of a state name (32-bit FNV-1a), the same in every run and build.
int32_t animatorStateHash(const std::string& name);

}  // namespace arc
