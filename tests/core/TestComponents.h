#pragma once
// Small components shared by the core tests.
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Registry.h"

namespace arc::test {

// Records every hook call as "<name>.<hook>" into a shared journal.
inline std::vector<std::string>& journal() {
  static std::vector<std::string> j;
  return j;
}

class Recorder : public Component {
  ARC_COMPONENT(Recorder)
  std::string label = "r";
  void reflect(Reflector& r) override { r.field("label", label); }
  void awake() override { journal().push_back(label + ".awake"); }
  void onEnable() override { journal().push_back(label + ".enable"); }
  void onDisable() override { journal().push_back(label + ".disable"); }
  void start() override { journal().push_back(label + ".start"); }
  void update() override { journal().push_back(label + ".update"); }
  void lateUpdate() override { journal().push_back(label + ".late"); }
  void onDestroy() override { journal().push_back(label + ".destroy"); }
};

// Has references and values of every kind, to check loading and cloning.
class Holder : public Component {
  ARC_COMPONENT(Holder)
  int count = 0;
  float speed = 1;
  bool flag = false;
  std::string text;
  Vec3 offset{0};
  Color tint;
  Ref<Node> target;
  Ref<Holder> peer;
  std::vector<Ref<Node>> items;
  std::vector<int> numbers;
  int runtimeOnly = 0;  // not reflected: starts fresh in copies
  void reflect(Reflector& r) override {
    r.field("count", count);
    r.field("speed", speed);
    r.field("flag", flag);
    r.field("text", text);
    r.field("offset", offset);
    r.field("tint", tint);
    r.field("target", target);
    r.field("peer", peer);
    r.field("items", items);
    r.field("numbers", numbers);
    r.op("Bump", this, &Holder::Bump);
    r.op("Add", this, &Holder::Add);
  }
  void Bump() { ++count; }
  void Add(int n) { count += n; }
};

// Counts its own update calls; nothing else overridden.
class Ticker : public Component {
  ARC_COMPONENT(Ticker)
  int ticks = 0;
  void update() override { ++ticks; }
};

inline void registerTestComponents() {
  auto& reg = ComponentRegistry::instance();
  reg.add<Recorder>();
  reg.add<Holder>();
  reg.add<Ticker>();
}

}  // namespace arc::test
