#pragma once
// Looks up behaviours of other subsystems by their type name, so the player can react to them
// (axes, helicopters) without depending on code that lives in another folder.
#include <string_view>

#include "platform/core/Scene.h"

namespace arc {

// The first component of that type on the node itself, or nullptr.
Component* componentNamed(const Node& node, std::string_view typeName);
// The first active component of that type in the scene, depth first, or nullptr.
Component* findFirstComponentNamed(const Scene& scene, std::string_view typeName);

}  // namespace arc
