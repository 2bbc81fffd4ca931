/*
 * Steps ropes together with rigid bodies through the engine and checks where particles and bodies
 * end up. The fixture holds a solver host, body() makes nodes a rope can be pinned to, and tie()
 * strings a rope between two of them. Tests then advance time with frames() and read particle
 * positions back, often after every frame so that a brief stretch or slip is caught too. The
 * bodies must be in place before tie() is called, because the rope takes its length and its end
 * points from where they stand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/physics/AnchorJoint.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/rope/Rope.h"
#include "platform/rope/RopeCollider.h"
#include "platform/rope/RopeSolver.h"

namespace arc::test {
namespace {

// A steady upward pull each physics step, like a tied balloon.
class Lift : public Component {
  ARC_COMPONENT(Lift)
 public:
  float force = 40;
  // Runs on every fixed step because a force acts for one step only. The node needs a RigidBody,
  // as the result of the lookup is used without a check.
  void fixedUpdate() override { getComponent<RigidBody>()->addForce({0, force, 0}); }
};

class RopeTest : public ::testing::Test {
 protected:
  Engine engine;
  Node* host = nullptr;
  RopeTest() {
    // The same length as the step in frames(), so that each frame carries the time of one physics
    // step.
    engine.time.fixedDeltaTime = 1.0f / 60;
    host = engine.scene().createNode("RopeSolver");
    host->addComponent<RopeSolver>();
    host->addComponent<RopeFixedUpdater>();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i)
      engine.step(1.0f / 60);
  }
  // A cube of edge size. The RopeCollider is what tie() looks up to pin a rope end, so a body
  // without one can't be tied.
  Node* body(const std::string& name, Vec3 pos, float mass, float size) {
    Node* n = engine.scene().createNode(name);
    n->setPosition(pos);
    n->addComponent<BoxCollider>()->size = Vec3(size);
    n->addComponent<RigidBody>()->setMass(mass);
    n->addComponent<RopeCollider>();
    return n;
  }
  // A rope node under the host, from `top` down to `bottom`, pinned at both ends.
  Rope* tie(Node* top, Node* bottom) {
    Node* n = engine.scene().createNode("rope", host);
    // Placing the node at the top pin makes the first control point zero and the second simply the
    // offset to the bottom. This counts on the host being neither turned nor scaled.
    n->setPosition(top->position());
    Vec3 h = bottom->position() - top->position();
    // Top and bottom must not coincide, since a zero offset has no direction to normalise.
    Vec3 u = glm::normalize(h);
    auto bp = std::make_shared<RopeBlueprint>();
    bp->resolution = 0.5f;
    bp->addControlPoint({"Hook start", Vec3(0), -u, u, kUp, 0.1f, 1, 0.5f, 1, {}});
    bp->addControlPoint({"Hook end", h, -u, u, kUp, 0.1f, 1, 0.5f, 1, {}});
    // Has to come before the pins, because the last pin's index is the particle count minus one
    // and the particles are made here.
    bp->generate();
    bp->pinBatches[0].pins = {
        {0, top->getComponent<RopeCollider>()},
        {bp->activeParticleCount() - 1, bottom->getComponent<RopeCollider>()}};
    bp->pinBatches[0].activeCount = 2;
    auto* rope = n->addComponent<Rope>();
    rope->setBlueprint(bp);
    // Compliance is the inverse of stiffness: zero holds the end firmly at its body's position,
    // while the large value leaves it nearly free to turn there.
    for (RopePin& p : rope->pinBatches()[0].pins) {
      p.positionCompliance = 0;
      p.rotationCompliance = 10000;
    }
    return rope;
  }
};

TEST_F(RopeTest, BlueprintPlacesParticlesAlongThePath) {
  RopeBlueprint bp;
  bp.resolution = 0.5f;
  bp.addControlPoint({"a", Vec3(0), Vec3(0, 1, 0), Vec3(0, -1, 0), kUp, 0.1f, 1, 0.5f, 1, {}});
  bp.addControlPoint(
      {"b", Vec3(0, -2, 0), Vec3(0, 1, 0), Vec3(0, -1, 0), kUp, 0.1f, 1, 0.5f, 1, {}});
  ASSERT_TRUE(bp.generate());
  // Ten gaps of 0.2 m need eleven particles, so index 5 is the middle one, near y = -1.
  EXPECT_EQ(bp.activeParticleCount(), 11);  // 2 m at 0.2 m spacing
  EXPECT_NEAR(bp.particles().back().y, -2, 1e-4f);
  EXPECT_NEAR(bp.particles()[5].y, -1, 0.02f);
  RopeBlueprint single;
  // One control point makes no path, so generate() reports failure.
  single.addControlPoint(RopeControlPoint{});
  EXPECT_FALSE(single.generate());
}

TEST_F(RopeTest, BalloonLiftsABoxThroughARopePinnedAtBothEnds) {
  Node* balloon = body("Balloon", {0, 3, 0}, 0.5f, 0.4f);
  // Without weight of its own, the balloon puts its full 40 N into the rope, against roughly 10 N
  // of weight for the 1 kg load.
  balloon->getComponent<RigidBody>()->setUseGravity(false);
  balloon->addComponent<Lift>();
  Node* load = body("load", {0, 0, 0}, 1.0f, 0.3f);
  Rope* rope = tie(balloon, load);
  // The worst gap over all 180 frames, so an end that slips off its pin and comes back still
  // fails.
  float worstEnd = 0;
  for (int i = 0; i < 180; ++i) {
    frames(1);
    std::vector<Vec3> p = rope->particlePositions();
    ASSERT_FALSE(p.empty());
    worstEnd = std::max(worstEnd, glm::distance(p.front(), balloon->position()));
    worstEnd = std::max(worstEnd, glm::distance(p.back(), load->position()));
  }
  EXPECT_GT(load->position().y, 1.0f);
  EXPECT_LT(worstEnd, 0.05f);
  // The rope starts 3 m long, so this allows a tenth of stretch.
  EXPECT_LT(glm::distance(balloon->position(), load->position()), 3.3f);
}

TEST_F(RopeTest, DisabledUpdaterHoldsRopesStillAndDestroyRemovesThem) {
  host->getComponent<RopeFixedUpdater>()->setEnabled(false);
  Node* a = body("a", {0, 3, 0}, 0.1f, 0.2f);
  a->getComponent<RigidBody>()->setKinematic(true);
  Node* b = body("b", {1, 3, 0}, 0.1f, 0.2f);
  b->getComponent<RigidBody>()->setKinematic(true);
  Rope* rope = tie(a, b);
  std::vector<Vec3> before = rope->particlePositions();
  frames(30);
  // Compared exactly, without tolerance: with the updater off, the particles must not be touched
  // at all.
  EXPECT_EQ(rope->particlePositions(), before);
  EXPECT_FALSE(rope->simulating());
  // The 1 m rope now spans 0.7 m. Hung as two straight halves it would drop about 0.36 m, to y =
  // 2.64, well below the limit of 2.85.
  b->setPosition({0.7f, 3, 0});  // the pins come closer than the rope is long
  host->getComponent<RopeFixedUpdater>()->setEnabled(true);
  frames(30);
  EXPECT_TRUE(rope->simulating());
  std::vector<Vec3> after = rope->particlePositions();
  float lowest = 3;
  for (const Vec3& q : after)
    lowest = std::min(lowest, q.y);
  EXPECT_LT(lowest, 2.85f);                                      // sags between its pins
  EXPECT_LT(glm::distance(after.back(), b->position()), 1e-4f);  // the end moved with its body
  engine.scene().destroy(&rope->node());
  engine.scene().destroy(a);  // a pinned body going in the same frame is fine
  frames(3);
  EXPECT_EQ(engine.scene().findByName("rope"), nullptr);
}

TEST_F(RopeTest, EndOfABodyThatGoesAwayFallsWhileTheOtherEndStaysPinned) {
  Node* left = body("left", {0, 3, 0}, 1, 0.2f);
  Node* right = body("right", {1.6f, 3, 0}, 1, 0.2f);
  // Kinematic bodies stay where they are put, so what moves here is the rope alone.
  for (Node* n : {left, right})
    n->getComponent<RigidBody>()->setKinematic(true);
  Rope* rope = tie(left, right);
  frames(10);
  EXPECT_LT(glm::distance(rope->particlePositions().back(), right->position()), 1e-4f);
  // The pin has to let go when its body disappears. The finite check at the end catches positions
  // spoiled by a pin that still pulls toward nothing.
  engine.scene().destroy(right);
  frames(30);
  std::vector<Vec3> p = rope->particlePositions();
  EXPECT_LT(p.back().y, 2.5f);  // swinging down from the left pin
  EXPECT_LT(glm::distance(p.front(), left->position()), 1e-4f);
  for (const Vec3& q : p)
    EXPECT_TRUE(std::isfinite(q.y));
}

// The shipped balloon (1 kg, lifted by 300 N) tied through a 2 m rope to a light hook jointed to
// a load standing on the ground: the rope's ends stay on their pins while it carries the load
// up, even the heaviest one the lift can raise.
class StrongLift : public RopeTest, public ::testing::WithParamInterface<float> {};

TEST_P(StrongLift, RopeEndsHoldTheirPinsWhileTheBalloonLiftsTheLoad) {
  const float loadMass = GetParam();
  Node* ground = engine.scene().createNode("ground");
  // The ground's top is at -0.8 + 0.5 = -0.3, just where the bottom of the 0.6 m load is, so the
  // load starts at rest.
  ground->setPosition({0, -0.8f, 0});
  ground->addComponent<BoxCollider>()->size = Vec3(4, 1, 4);
  Node* balloon = body("Balloon", {0, 2.3f, 0}, 1, 0.4f);
  balloon->getComponent<RigidBody>()->setUseGravity(false);
  balloon->addComponent<Lift>()->force = 300;
  Node* load = body("load", {0, 0, 0}, loadMass, 0.6f);
  // Sits at the centre of the load's top face, 2 m below the balloon.
  Node* hook = body("hook", {0, 0.3f, 0}, 0.2f, 0.1f);
  auto* joint = hook->addComponent<AnchorJoint>();
  joint->setConnectedBody(load->getComponent<RigidBody>());
  Rope* rope = tie(balloon, hook);
  const float restLength = glm::distance(balloon->position(), hook->position());
  const float startY = load->position().y;

  float worstEnd = 0;
  float longest = 0;
  for (int i = 0; i < 120; ++i) {
    frames(1);
    std::vector<Vec3> p = rope->particlePositions();
    ASSERT_FALSE(p.empty());
    float length = 0;
    for (size_t k = 0; k + 1 < p.size(); ++k)
      length += glm::distance(p[k], p[k + 1]);
    // Stops at once on a NaN, which std::max would otherwise hide: comparing with NaN is false, so
    // the old maximum would be kept and the limits below would pass.
    ASSERT_TRUE(std::isfinite(length)) << "frame " << i;
    longest = std::max(longest, length);
    worstEnd = std::max(worstEnd, glm::distance(p.front(), balloon->position()));
    worstEnd = std::max(worstEnd, glm::distance(p.back(), hook->position()));
  }
  EXPECT_LT(worstEnd, 0.05f);
  EXPECT_LT(longest, restLength * 1.1f);
  // The bar is low for the heaviest case: 30 kg and the hook weigh about 296 N, so 300 N of lift
  // leaves only a few newtons to raise them within two seconds.
  EXPECT_GT(load->position().y, startY + 0.05f);
  // The hook stays on its load, and the balloon on its rope.
  EXPECT_LT(glm::distance(hook->position(), load->position() + Vec3(0, 0.3f, 0)), 0.05f);
  EXPECT_LT(glm::distance(balloon->position(), hook->position()), restLength * 1.1f);
}

INSTANTIATE_TEST_SUITE_P(Loads, StrongLift, ::testing::Values(1.0f, 10.0f, 30.0f),
                         [](const auto& info) { return std::to_string(int(info.param)) + "kg"; });

}  // namespace
}  // namespace arc::test
