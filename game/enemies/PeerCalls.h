#pragma once
// Calls into the behaviours an enemy works with but does not own (its axe, its cutter, the
// balloons tied to it), found by their registered type name and driven through their reflected
// operations and fields. The enemy code thus needs no header of theirs, and an object that lacks
// the behaviour, the operation or the field simply does nothing.
#include <string>

namespace arc {

class Component;
class Node;

// The first live component of that registered type on the node, or null.
Component* findComponentNamed(const Node& node, const std::string& typeName);
// Runs the named operation; false when the component is null or has no such operation.
bool callOperation(Component* component, const std::string& op);
// Reflected fields of one type by name; null when absent or of another type.
float* floatField(Component* component, const std::string& field);
bool* boolField(Component* component, const std::string& field);

}  // namespace arc
