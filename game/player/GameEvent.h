#pragma once
// An event that scene data binds to operations of components ("the follower's waypoint event
// calls PlayerController.ReachWaypoint"), and that code may also listen to. Bindings are two
// parallel reflected lists, <name> (target components) and <name>Ops (operation names).
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace arc {

template <class... Args>
class GameEvent {
 public:
  using Listener = std::function<void(Args...)>;

  std::vector<Ref<Component>> targets;
  std::vector<std::string> operations;

  // Lists the bindings under `name` and `opsName`; both must be string literals.
  void reflectAs(Reflector& r, const char* name, const char* opsName) {
    r.field(name, targets);
    r.field(opsName, operations);
  }
  // The bound names, for the load check; targets that code fills in later are not listed.
  void listNamed(const char* opsName, std::vector<NamedOperation>& out) const {
    for (size_t i = 0; i < targets.size() && i < operations.size(); ++i)
      if (Component* target = targets[i].get())
        out.push_back({std::string(opsName) + "/" + std::to_string(i), target, operations[i]});
  }
  void bind(Component* target, const std::string& operation) {
    targets.emplace_back(target);
    operations.push_back(operation);
  }
  void addListener(Listener listener) { listeners_.push_back(std::move(listener)); }

  // Bound operations run first, in list order; a missing target or unknown name is skipped.
  void invoke(Args... args) const {
    for (size_t i = 0; i < targets.size() && i < operations.size(); ++i) {
      Component* target = targets[i].get();
      if (!target) continue;
      if (OpFn op = findOperation(*target, operations[i])) op(OpArg{});
    }
    for (const Listener& listener : listeners_)
      listener(args...);
  }

 private:
  std::vector<Listener> listeners_;  // runtime only, never copied by cloning
};

}  // namespace arc
