#pragma once
// A rope solver host and ropes hung between pin nodes, for the rope renderer tests.
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/MeshFilter.h"
#include "platform/core/Node.h"
#include "platform/rope/Rope.h"
#include "platform/rope/RopeCollider.h"
#include "platform/rope/RopeRenderer.h"
#include "platform/rope/RopeSolver.h"

namespace arc::test {

struct RopeScene {
  Engine engine;
  Node* host = nullptr;

  RopeScene() {
    engine.time.fixedDeltaTime = 1.0f / 60;
    host = engine.scene().createNode("RopeSolver");
    host->addComponent<RopeSolver>();
    host->addComponent<RopeFixedUpdater>();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i)
      engine.step(1.0f / 60);
  }
  // A node without a body: a particle pinned to it holds still where it is.
  Node* pin(const char* name, Vec3 position) {
    Node* n = engine.scene().createNode(name);
    n->setPosition(position);
    n->addComponent<RopeCollider>();
    return n;
  }
  // A rope node under `parent` (the host when null) through the world points `path`, pinned to
  // `first` and `last` at its ends, with a RopeRenderer beside it.
  Rope* hang(const std::vector<Vec3>& path, Node* first, Node* last, Node* parent = nullptr) {
    Node* n = engine.scene().createNode("rope", parent ? parent : host);
    n->setPosition(path.front());
    auto bp = std::make_shared<RopeBlueprint>();
    bp->resolution = 0.5f;
    for (size_t i = 0; i < path.size(); ++i) {
      Vec3 along = glm::normalize(path[std::min(i + 1, path.size() - 1)] - path[i ? i - 1 : 0]);
      Vec3 local = n->inverseTransformPoint(path[i]);
      Vec3 u = n->inverseTransformDirection(along) * 0.5f;
      bp->addControlPoint({"p", local, -u, u, kUp, 0.1f, 1, 0.5f, 1, {}});
    }
    bp->generate();
    bp->pinBatches[0].pins = {{0, first->getComponent<RopeCollider>()},
                              {bp->activeParticleCount() - 1, last->getComponent<RopeCollider>()}};
    bp->pinBatches[0].activeCount = 2;
    auto* rope = n->addComponent<Rope>();
    n->addComponent<RopeRenderer>();
    rope->setBlueprint(bp);
    return rope;
  }
};

}  // namespace arc::test
