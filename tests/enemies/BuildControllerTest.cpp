// Buildings: a tied balloon turns every piece loose, with the scene's material, and sets the
// tied piece spinning while it shrinks a little.
#include "game/enemies/BuildController.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "tests/enemies/PopulationFixture.h"

namespace arc::test {
namespace {

// Builds a three-piece hut whose kinematic bodies hold it up, releases one piece through the
// controller on the hut's root, and reads the result off the bodies, colliders and scales. One
// frame runs before each release so that the scene has started. The two tests differ in a single
// condition, whether a collider with the slippery material exists in the scene, and that decides
// whether the release does anything at all.
class BuildControllerTest : public PopulationTest {
 protected:
  BuildController* building = nullptr;
  std::vector<Node*> pieces;
  const PhysicsMaterial slippery{0.1f, 0.4f};

  void SetUp() override {
    PopulationTest::SetUp();
    Node* root = scene->createNode("Hut");
    building = root->addComponent<BuildController>();
    for (int i = 0; i < 3; ++i) {
      Node* piece = scene->createNode("Piece", root);
      piece->setLayer(18);
      piece->setLocalPosition(Vec3(0, 0.5f + float(i), 0));
      piece->addComponent<BoxCollider>();
      piece->addComponent<RigidBody>()->setKinematic(true);
      pieces.push_back(piece);
    }
  }

  // The holder sits 50 m below the hut, so its collider can't touch the pieces or catch them as
  // they fall.
  void addMaterialHolder() {
    Node* holder = scene->createNode("MaterialHolder");
    holder->setPosition(Vec3(0, -50, 0));
    holder->addComponent<BoxCollider>()->setMaterial(slippery);
  }
};

TEST_F(BuildControllerTest, ReleaseLoosensEveryPieceAndSpinsTheTiedOne) {
  addMaterialHolder();
  frame();
  building->Release(pieces[1]);
  for (Node* piece : pieces) {
    EXPECT_FALSE(piece->getComponent<RigidBody>()->isKinematic());
    EXPECT_EQ(piece->getComponent<BoxCollider>()->material(), slippery);
  }
  // Only the length of the spin is checked, so its axis may be random.
  EXPECT_NEAR(glm::length(pieces[1]->getComponent<RigidBody>()->angularVelocity()), 2, 1e-3f);
  EXPECT_NEAR(glm::length(pieces[0]->getComponent<RigidBody>()->angularVelocity()), 0, 1e-6f);
  EXPECT_EQ(pieces[1]->localScale(), Vec3(0.98f));
  EXPECT_EQ(pieces[0]->localScale(), Vec3(1));

  building->Release(pieces[1]);  // a second balloon on the same piece shrinks it again
  // The shrink multiplies the current scale: 0.98 x 0.98 = 0.9604, not a fixed 0.98.
  EXPECT_NEAR(pieces[1]->localScale().x, 0.98f * 0.98f, 1e-6f);

  // The top piece was not the tied one, so its fall shows that the release reached the whole
  // building.
  const float startHeight = pieces[2]->position().y;
  for (int i = 0; i < 30; ++i)
    frame();
  EXPECT_LT(pieces[2]->position().y, startHeight - 0.3f) << "loose pieces fall";
}

TEST_F(BuildControllerTest, WithoutAMaterialHolderTheBuildingStands) {
  frame();
  building->Release(pieces[0]);
  for (Node* piece : pieces)
    EXPECT_TRUE(piece->getComponent<RigidBody>()->isKinematic());
  EXPECT_EQ(pieces[0]->localScale(), Vec3(1));
}

}  // namespace
}  // namespace arc::test
