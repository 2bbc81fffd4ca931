#pragma once
// A headless engine and small templates built in code: enemy templates (a bare EnemyController
// on a node tagged "Enemy"), insert templates with their points, and slots that take them.
// Templates live outside the scene, as loaded prefabs do.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/GameModule.h"
#include "game/enemies/EnemyController.h"
#include "game/enemies/InsertActivator.h"
#include "game/enemies/InsertController.h"
#include "game/flow/SceneController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/math/Random.h"

namespace arc::test {

class PopulationTest : public ::testing::Test {
 protected:
  Engine engine;
  Scene* scene = nullptr;
  std::vector<std::unique_ptr<Node>> templates;

  static void SetUpTestSuite() { registerAllComponents(); }

  void SetUp() override {
    log::setStderr(false);
    random().seed(11);
    newScene();
  }
  void TearDown() override { SceneController::level = 0; }

  // A fresh scene with the population counters cleared, as a scene load does.
  void newScene() {
    scene = &engine.resetScene();
    engine.time.fixedDeltaTime = 1.0f / 60;
    InsertActivator::simple = 0;
    InsertActivator::spawnedAnimal = false;
  }

  Node* keep(std::unique_ptr<Node> n) {
    templates.push_back(std::move(n));
    return templates.back().get();
  }

  Node* enemyTemplate(const std::string& name) {
    auto n = std::make_unique<Node>(name);
    n->tag = "Enemy";
    n->addComponent<EnemyController>();
    return keep(std::move(n));
  }

  // An insert template (stored inactive) with points at the given local heights.
  Node* insertTemplate(const std::string& name, const std::string& tag = "Untagged",
                       std::vector<float> enemyPointHeights = {}) {
    auto n = std::make_unique<Node>(name);
    n->tag = tag;
    n->setActive(false);
    n->addComponent<InsertController>();
    float x = 0;
    for (float h : enemyPointHeights) {
      auto point = std::make_unique<Node>("EnemyPoint");
      point->tag = "EnemyPoint";
      point->setLocalPosition(Vec3(x, h, 0));
      x += 4;
      n->addChild(std::move(point));
    }
    return keep(std::move(n));
  }

  static InsertController& controllerOf(Node* insert) {
    return *insert->getComponent<InsertController>();
  }

  // An active insert placed directly in the scene, as a slot would place it.
  InsertController& placeInsert(const Node& insertTemplate, Vec3 at = Vec3(0)) {
    Node* clone = scene->instantiate(insertTemplate, at, kIdentity);
    clone->setActive(true);
    return *clone->getComponent<InsertController>();
  }

  std::vector<EnemyController*> enemies() const { return scene->findAll<EnemyController>(); }

  void frame() { engine.step(1.0f / 60); }
};

}  // namespace arc::test
