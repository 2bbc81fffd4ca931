#include "platform/render/Outline.h"

#include <algorithm>

namespace arc {
namespace {
// Kept as outlines come and go, so the rim pass finds them without searching the scene.
std::vector<Outline*>& enabledOutlines() {
  static std::vector<Outline*> list;
  return list;
}
}  // namespace

void Outline::onEnable() {
  auto& list = enabledOutlines();
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void Outline::onDisable() {
  auto& list = enabledOutlines();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

const std::vector<Outline*>& Outline::active() {
  return enabledOutlines();
}

}  // namespace arc
