/*
 * Gives each test an engine of its own and turns contact hooks into strings that can be compared.
 * A test builds nodes with box() and ball(), adds bodies and logs where it needs them, calls
 * frames() to let time pass, and then reads the log. The helpers add only a collider, so a node
 * stays static scenery until the test gives it a RigidBody.
 */
#pragma once
// A real engine stepping at 1/60 s, with helpers that build small physics scenes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"

namespace arc::test {

class PhysicsTest : public ::testing::Test {
 protected:
  Engine engine;
  static constexpr float kStep = 1.0f / 60.0f;
  // Makes the physics step as long as the frame, so frames(60) stands for one second of
  // simulation.
  PhysicsTest() { engine.time.fixedDeltaTime = kStep; }
  Scene& scene() { return engine.scene(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i)
      engine.step(kStep);
  }
  // The size is the full edge length: a box of height 1 placed at y = 0.5 stands on y = 0.
  Node* box(const std::string& name, Vec3 pos, Vec3 size, int layer = 0, bool trigger = false) {
    Node* n = scene().createNode(name);
    n->setPosition(pos);
    n->setLayer(layer);
    auto* c = n->addComponent<BoxCollider>();
    c->size = size;
    c->setTrigger(trigger);
    return n;
  }
  Node* ball(const std::string& name, Vec3 pos, float radius, int layer = 0, bool trigger = false) {
    Node* n = scene().createNode(name);
    n->setPosition(pos);
    n->setLayer(layer);
    auto* c = n->addComponent<SphereCollider>();
    c->radius = radius;
    c->setTrigger(trigger);
    return n;
  }
};

// Records the contact hooks it receives, as "enter:<node>", "exit:<node>", "hit:<node>".
class ContactLog : public Component {
  ARC_COMPONENT(ContactLog)
 public:
  std::vector<std::string> events;
  void onTriggerEnter(Collider& other) override { events.push_back("enter:" + other.node().name); }
  void onTriggerExit(Collider& other) override { events.push_back("exit:" + other.node().name); }
  void onCollisionEnter(const Collision& c) override {
    events.push_back("hit:" + c.node->name);
    last = c;
  }
  // Holds the latest hit only and is default-built until one arrives, so check events before
  // reading it.
  Collision last;
  int count(const std::string& e) const { return int(std::count(events.begin(), events.end(), e)); }
};

}  // namespace arc::test
