/*
 * Keeps one process-wide list of component types in registration order and looks them up by
 * comparing names one after another.
 */
#include "platform/core/Registry.h"

#include <cstring>

namespace arc {

ComponentRegistry& ComponentRegistry::instance() {
  static ComponentRegistry r;
  return r;
}

void ComponentRegistry::add(const TypeInfo& type) {
  // The first type of a name wins, so registering it again changes nothing.
  for (const TypeInfo* t : types_)
    if (std::strcmp(t->name, type.name) == 0) return;
  // Only the address is kept: the TypeInfo must outlive the registry.
  types_.push_back(&type);
}

const TypeInfo* ComponentRegistry::find(const std::string& name) const {
  for (const TypeInfo* t : types_)
    if (name == t->name) return t;
  return nullptr;
}

std::vector<std::string> ComponentRegistry::names() const {
  std::vector<std::string> out;
  for (const TypeInfo* t : types_)
    out.push_back(t->name);
  return out;
}

}  // namespace arc
