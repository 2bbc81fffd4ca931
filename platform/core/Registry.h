#pragma once
// Component types by name, for scene files. Each module registers its types once at start-up
// (registerCoreComponents, registerPhysicsComponents, ..., registerGameComponents).
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace arc {

class ComponentRegistry {
 public:
  static ComponentRegistry& instance();
  template <class T>
  void add() {
    add(T::staticType());
  }
  void add(const TypeInfo& type);
  const TypeInfo* find(const std::string& name) const;
  std::vector<std::string> names() const;

 private:
  std::vector<const TypeInfo*> types_;
};

}  // namespace arc
