/*
 * Finds components, operations and fields through their reflected names, so callers need not know
 * the target's type. A failed lookup ends in null or false, and a null component is accepted, so
 * lookups can be chained without checks between them.
 */
#include "game/enemies/PeerCalls.h"

#include "platform/core/Component.h"
#include "platform/core/Node.h"

namespace arc {
namespace {

// The kind must match as well as the name, because the callers cast this untyped pointer to float
// or bool.
void* fieldOfKind(Component* component, const std::string& field, FieldKind kind) {
  if (!component) return nullptr;
  for (const FieldInfo& f : listFields(*component))
    if (f.name == field && f.type->kind == kind) return f.value;
  return nullptr;
}

}  // namespace

Component* findComponentNamed(const Node& node, const std::string& typeName) {
  std::vector<Component*> all;
  node.getComponents(all);
  for (Component* c : all)
    if (typeName == c->type().name) return c;
  return nullptr;
}

bool callOperation(Component* component, const std::string& op) {
  if (!component) return false;
  OpFn fn = findOperation(*component, op);
  if (!fn) return false;
  fn(OpArg{});
  return true;
}

float* floatField(Component* component, const std::string& field) {
  return static_cast<float*>(fieldOfKind(component, field, FieldKind::Float));
}

bool* boolField(Component* component, const std::string& field) {
  return static_cast<bool*>(fieldOfKind(component, field, FieldKind::Bool));
}

}  // namespace arc
