#pragma once
// A control: a press on its node's rect (or on a child of it) calls the named operation of the
// target component, as scene data binds it ("target": "/Game:SceneController",
// "operation": "StartLevel"). `argument` feeds operations that take one: "true"/"false", a
// number, or any other text as a string.
#include <functional>
#include <string>

#include "platform/core/Component.h"

namespace arc {

class UIButton : public Component {
  ARC_COMPONENT(UIButton)
  Ref<Component> target;
  std::string operation;
  std::string argument;

  void reflect(Reflector& r) override {
    r.field("target", target);
    r.field("operation", operation);
    r.field("argument", argument);
    r.op("Press", this, &UIButton::press);
  }
  // A target set by code later is checked when pressed.
  void namedOperations(std::vector<NamedOperation>& out) override {
    if (target) out.push_back({"operation", target.get(), operation});
  }
  void awake() override;
  // Calls the bound operation; false (with a warning naming the node) when it cannot.
  bool press();

  static OpArg parseArgument(const std::string& text);
  // Told of every press that reached its operation (the game's sound listens).
  static std::function<void(UIButton&)>& pressObserver();
};

}  // namespace arc
