#pragma once
// Components live on nodes. A component class overrides only the hooks it needs; the scene
// schedules a hook only for classes that override it (found at compile time by ARC_COMPONENT).
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Reflect.h"
#include "platform/core/Sequence.h"

namespace arc {

class Node;
class Scene;
class Collider;
struct Collision;
class Component;

// An operation that a component's data names, checked when its scene or prefab file loads.
struct NamedOperation {
  std::string field;  // JSON path below the component: "operation", "CompletedOps/1"
  Component* target;  // whose operation; null: any component on the node
  std::string name;
  std::string writtenIn = "";  // where the name is written, when not in the field itself
};

enum Hook : uint32_t {
  kHookAwake = 1u << 0,
  kHookEnable = 1u << 1,
  kHookDisable = 1u << 2,
  kHookStart = 1u << 3,
  kHookUpdate = 1u << 4,
  kHookLateUpdate = 1u << 5,
  kHookFixedUpdate = 1u << 6,
  kHookTriggerEnter = 1u << 7,
  kHookTriggerExit = 1u << 8,
  kHookCollisionEnter = 1u << 9,
  kHookGui = 1u << 10,
  kHookDestroy = 1u << 11,
};

struct TypeInfo {
  const char* name;
  Component* (*create)();
  uint32_t hooks;
  bool has(Hook h) const { return (hooks & h) != 0; }
};

class Component : public Object {
 public:
  ~Component() override = default;
  virtual const TypeInfo& type() const = 0;
  // Fields and operations, listed once; subclasses call their base's reflect first.
  virtual void reflect(Reflector&) {}
  // The operations the data binds by name (UI controls, events); unknown ones fail the load.
  virtual void namedOperations(std::vector<NamedOperation>&) {}

  Node& node() const { return *node_; }
  Scene* scene() const;
  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  bool isActiveAndEnabled() const;
  bool awoken() const { return awoken_; }
  bool started() const { return started_; }

  // Shorthands through the node.
  template <class T>
  T* getComponent() const;
  const std::string& name() const;

  // Timed sequences: the first step has already run when this is called. A sequence ends when
  // it finishes, when stopped, or when this component or its node is destroyed or deactivated.
  SequenceId startSequence(Sequence sequence);
  void stopSequence(SequenceId id);
  void stopAllSequences();

  // Hooks. Collision and trigger hooks are sent even while disabled (the node must be active),
  // so that a behaviour can enable itself on contact.
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void onDisable() {}
  virtual void start() {}
  virtual void update() {}
  virtual void lateUpdate() {}
  virtual void fixedUpdate() {}
  virtual void onTriggerEnter(Collider&) {}
  virtual void onTriggerExit(Collider&) {}
  virtual void onCollisionEnter(const Collision&) {}
  virtual void onGUI() {}
  virtual void onDestroy() {}

 private:
  friend class Node;
  friend class Scene;
  Node* node_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool destroyHooksRun_ = false;  // onDisable/onDestroy already ran in an end-of-frame sweep
  bool started_ = false;
  bool enabledCalled_ = false;  // onEnable has run without a matching onDisable
  int runningSequences_ = 0;
};

struct TypeInfoBuilder {
  template <class T>
  static const TypeInfo make(const char* name) {
    uint32_t h = 0;
    auto mark = [&h](bool overridden, Hook hook) {
      if (overridden) h |= hook;
    };
    mark(!std::is_same_v<decltype(&T::awake), decltype(&Component::awake)>, kHookAwake);
    mark(!std::is_same_v<decltype(&T::onEnable), decltype(&Component::onEnable)>, kHookEnable);
    mark(!std::is_same_v<decltype(&T::onDisable), decltype(&Component::onDisable)>, kHookDisable);
    mark(!std::is_same_v<decltype(&T::start), decltype(&Component::start)>, kHookStart);
    mark(!std::is_same_v<decltype(&T::update), decltype(&Component::update)>, kHookUpdate);
    mark(!std::is_same_v<decltype(&T::lateUpdate), decltype(&Component::lateUpdate)>,
         kHookLateUpdate);
    mark(!std::is_same_v<decltype(&T::fixedUpdate), decltype(&Component::fixedUpdate)>,
         kHookFixedUpdate);
    mark(!std::is_same_v<decltype(&T::onTriggerEnter), decltype(&Component::onTriggerEnter)>,
         kHookTriggerEnter);
    mark(!std::is_same_v<decltype(&T::onTriggerExit), decltype(&Component::onTriggerExit)>,
         kHookTriggerExit);
    mark(!std::is_same_v<decltype(&T::onCollisionEnter), decltype(&Component::onCollisionEnter)>,
         kHookCollisionEnter);
    mark(!std::is_same_v<decltype(&T::onGUI), decltype(&Component::onGUI)>, kHookGui);
    mark(!std::is_same_v<decltype(&T::onDestroy), decltype(&Component::onDestroy)>, kHookDestroy);
    Component* (*create)() = nullptr;
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
      create = []() -> Component* { return new T(); };
    return TypeInfo{name, create, h};
  }
};

// Put in the public part of every component class:  ARC_COMPONENT(PlayerController)
#define ARC_COMPONENT(T)                                                     \
 public:                                                                     \
  static const ::arc::TypeInfo& staticType() {                               \
    static const ::arc::TypeInfo info = ::arc::TypeInfoBuilder::make<T>(#T); \
    return info;                                                             \
  }                                                                          \
  const ::arc::TypeInfo& type() const override {                             \
    return staticType();                                                     \
  }                                                                          \
  friend struct ::arc::TypeInfoBuilder;

// Components that run timed sequences; the name mirrors how the game talks about them.
using Behaviour = Component;

}  // namespace arc
