/*
 * Turns a press into a call on another component: the operation is found by name on the target,
 * the observer is told, and the argument text is parsed and passed on. Target and name are
 * resolved at each press, so changes made in between take effect.
 */
#include "platform/ui/UIButton.h"

#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/ui/UiSystem.h"

namespace arc {

void UIButton::awake() {
  if (scene()) scene()->system<UiSystem>();
}

// Tries true/false, then a whole integer, then a float, and keeps the rest as a string. "12" is an
// Int, "1.5" a Float whose integer form is 1, and "12px" a String. The text itself is kept in each
// non-empty case.
OpArg UIButton::parseArgument(const std::string& text) {
  OpArg a;
  if (text.empty()) return a;
  a.s = text;
  if (text == "true" || text == "false") {
    a.kind = OpArg::Kind::Int;
    a.i = text == "true";
    a.f = float(a.i);
    return a;
  }
  char* end = nullptr;
  long asInt = std::strtol(text.c_str(), &end, 10);
  // Accepted only if the number used up the whole text.
  if (end && *end == '\0') {
    a.kind = OpArg::Kind::Int;
    a.i = int(asInt);
    a.f = float(asInt);
    return a;
  }
  float asFloat = std::strtof(text.c_str(), &end);
  if (end && *end == '\0') {
    a.kind = OpArg::Kind::Float;
    a.f = asFloat;
    a.i = int(asFloat);
    return a;
  }
  a.kind = OpArg::Kind::String;
  return a;
}

bool UIButton::press() {
  Component* t = target.get();
  if (!t) {
    log::warn("button ", node().name, ": no target for \"", operation, "\"");
    return false;
  }
  OpFn fn = findOperation(*t, operation);
  if (!fn) {
    log::warn("button ", node().name, ": ", t->type().name, " has no operation \"", operation,
              "\"");
    return false;
  }
  // Runs before the operation, and only once target and operation are both found.
  if (auto& observer = pressObserver()) observer(*this);
  fn(parseArgument(argument));
  return true;
}

std::function<void(UIButton&)>& UIButton::pressObserver() {
  // One observer serves all buttons; assigning a new one replaces the old.
  static std::function<void(UIButton&)> observer;
  return observer;
}

}  // namespace arc
