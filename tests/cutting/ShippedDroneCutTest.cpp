// Throws at the shipped drone: every pass that meets it cuts it in two, whether flat, banked or
// bent, and the halves fall onto the ground and stay there.
#include "HitFixture.h"
#include "game/enemies/DroneController.h"
#include "platform/core/Assets.h"

namespace arc::test {
namespace {

struct DronePass {
  float xOffset;  // sideways bend: also banks the blade, up to 30 degrees
  float yOffset;
  Vec3 aim;              // aim point relative to the drone's centre
  bool mayMiss = false;  // the aim point is off the body: passing by is fine, touching must cut
};

class ShippedDroneCut : public HitFixture, public ::testing::WithParamInterface<DronePass> {
 protected:
  Node* drone = nullptr;

  void SetUp() override {
    HitFixture::SetUp();
    setMode(Mode::Trajectory);
    Node* ground = scene->createNode("Ground");
    ground->setPosition(Vec3(0, -0.5f, 0));
    ground->addComponent<BoxCollider>()->size = Vec3(60, 1, 60);
    std::string error;
    Node* tpl = Assets::instance().loadTemplate("prefabs/drone.json", error);
    ASSERT_NE(tpl, nullptr) << error;
    drone = scene->instantiate(*tpl, Vec3(0, 3, 0), kIdentity);
    frames(1);  // the drone puts itself to sleep; the level wakes it
    drone->setActive(true);
    drone->getComponent<DroneController>()->PC = player;
    frames(1);
  }
  std::vector<Node*> halves() const {
    std::vector<Node*> out;
    for (Sliceable* s : scene->findAll<Sliceable>(true))
      if (s->node().name == "Mesh" && s->hasBeenCut() && !s->node().destroyPending())
        out.push_back(&s->node());
    return out;
  }
};

TEST_P(ShippedDroneCut, APassThroughTheBodyCutsItAndTheHalvesLand) {
  const DronePass& p = GetParam();
  const Vec3 target = Vec3(0, 3, 0) + p.aim;
  ASSERT_NE(shoot(Throw{p.xOffset, p.yOffset, 8, 9, 4}, target - Vec3(0, 0, 8)), nullptr);
  Ref<CutHolder> uncut(drone->find("Mesh")->getComponent<CutHolder>());
  frames(40);
  if (p.mayMiss && uncut && uncut->previousCuts.empty()) return;  // flew past without a touch
  ASSERT_EQ(halves().size(), 2u) << "the pass met the drone and cut nothing";
  frames(150);
  for (Node* piece : halves()) {
    EXPECT_GT(piece->position().y, -0.3f) << "a half fell through the ground";
    EXPECT_LT(piece->position().y, 1.5f) << "a half hangs in the air";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, ShippedDroneCut,
    ::testing::Values(DronePass{0, 0, Vec3(0)}, DronePass{0, 0, Vec3(0.2f, 0.05f, 0)},
                      DronePass{2, 0, Vec3(0)}, DronePass{-2, 0, Vec3(0.15f, 0, 0)},
                      DronePass{1, 1, Vec3(0)}, DronePass{0, 2, Vec3(-0.2f, 0, 0)},
                      DronePass{-1.5f, -1, Vec3(0, 0.05f, 0)},
                      DronePass{2, 0, Vec3(0.55f, 0, 0), true},
                      DronePass{-2, 0, Vec3(-0.6f, 0.1f, 0), true},
                      DronePass{0, 2, Vec3(0.4f, 0.1f, 0.3f), true}));

}  // namespace
}  // namespace arc::test

namespace arc::test {
namespace {

class ShippedDroneMass : public ShippedDroneCut {};

// A cut near the rim leaves a sliver of the body: it gets a sliver of the mass, even though the
// arms and rotors (and the eye) all stay with the big half.
TEST_F(ShippedDroneMass, ASliverOfTheBodyWeighsLittle) {
  Node* mesh = drone->find("Mesh");
  const float mass = mesh->getComponent<RigidBody>()->mass();
  const Plane plane = Plane::fromPointNormal(mesh->position() + Vec3(0.22f, 0, 0), kRight);
  ASSERT_TRUE(mesh->getComponent<Sliceable>()->cut(plane, 1 << 21));
  const auto pieces = halves();
  ASSERT_EQ(pieces.size(), 2u);
  Node* sliver = pieces[0]->position().x > pieces[1]->position().x ? pieces[0] : pieces[1];
  Node* rest = sliver == pieces[0] ? pieces[1] : pieces[0];
  const float sliverMass = sliver->getComponent<RigidBody>()->mass();
  const float restMass = rest->getComponent<RigidBody>()->mass();
  EXPECT_NEAR(sliverMass + restMass, mass, 1e-3f);
  EXPECT_LT(sliverMass, 0.25f * mass);
}

}  // namespace
}  // namespace arc::test
