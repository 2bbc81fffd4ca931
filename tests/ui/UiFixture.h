#pragma once
// Shared pieces of the UI tests: a component with operations to bind controls to, and an
// engine with every component type registered.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"

namespace arc::test {

class Counter : public Component {
  ARC_COMPONENT(Counter)
  int hits = 0;
  int lastChoice = -1;
  float lastValue = 0;
  void reflect(Reflector& r) override {
    r.op("Hit", this, &Counter::hit);
    r.op("Choose", this, &Counter::choose);
    r.op("SetValue", this, &Counter::setValue);
  }
  void hit() { ++hits; }
  void choose(bool yes) { lastChoice = yes ? 1 : 0; }
  void setValue(float v) { lastValue = v; }
};

// An engine with the core, render, UI and test types registered, at the given screen size.
std::unique_ptr<Engine> makeEngine(int width, int height);
// Loads tests/ui/data/<name>; fails the test on a load error.
void loadFixture(Engine& engine, const char* name);
// One frame of 1/60 s.
void frame(Engine& engine);

}  // namespace arc::test
