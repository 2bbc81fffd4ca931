/*
 * Finds parameters and states by linear scan, giving the index of the first match or -1, and
 * hashes state names for lookup by number.
 */
#include "platform/anim/AnimatorController.h"

namespace arc {

int32_t animatorStateHash(const std::string& name) {
  uint32_t h = 2166136261u;
  // Unsigned bytes keep the hash the same where plain char is signed.
  for (unsigned char c : name) {
    h ^= c;
    h *= 16777619u;
  }
  return int32_t(h);
}

int AnimatorController::findParameter(const std::string& name) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == name) return int(i);
  return -1;
}

int AnimatorController::findState(const std::string& name) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return int(i);
  return -1;
}

int AnimatorController::findStateByHash(int32_t hash) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].hash == hash) return int(i);
  return -1;
}

}  // namespace arc
