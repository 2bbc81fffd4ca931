#pragma once
// Deep copies of node trees with their components' reflected field values.
#include <memory>
#include <unordered_map>

#include "platform/core/Node.h"

namespace arc {

// Copies a tree outside any scene. References that point inside the original are remapped into
// the copy; references to anything else are kept as they are.
std::unique_ptr<Node> cloneTree(const Node& original);

// Copies the reflected fields and the enabled flag of one component into a new one of the same
// type (not attached). Null when the type cannot be default-constructed.
std::unique_ptr<Component> cloneComponent(const Component& original);

// Re-points every reference field of `c` through the map (original object -> copy).
void remapReferences(Component& c, const std::unordered_map<const Object*, Object*>& map);

}  // namespace arc
