// Removal: a let-go axe goes once it is behind the main camera, checked in game time.
#include "tests/enemies/AxeFixture.h"

namespace arc::test {
namespace {

using AxeDestroyTest = AxeFixture;

TEST_F(AxeDestroyTest, OnlyALetGoAxeBehindTheCameraIsRemoved) {
  struct Case {
    const char* what;
    Vec3 pos;
    bool activated, removed;
  };
  // The camera stands at (0, 2.5, -3) looking along +z.
  const Case cases[] = {
      {"in front", Vec3(0, 1.5f, 8), true, false},
      {"beside, still in front", Vec3(30, 2.5f, -2.9f), true, false},
      {"beside, just behind", Vec3(30, 2.5f, -3.1f), true, true},
      {"behind", Vec3(0, 1.5f, -6), true, true},
      {"behind but still held", Vec3(0, 1.5f, -6), false, false},
  };
  for (const Case& c : cases) {
    SetUp();
    AxeController* axe = spawnAxe(c.pos);
    Ref<Node> axeNode = &axe->node();
    frames(1);
    axe->mesh->getComponent<AxeDestroy>()->activated = c.activated;
    frames(12);
    EXPECT_EQ(!axeNode, c.removed) << c.what << ": the whole axe while the mesh hangs under it";
  }
}

TEST_F(AxeDestroyTest, ADroppedMeshGoesByItself) {
  AxeController* axe = spawnAxe(Vec3(0, 1.5f, 5));
  frames(1);
  Ref<Node> mesh = axe->mesh;
  axe->Throw();
  axe->Caught();
  mesh->getComponent<RigidBody>()->setUseGravity(false);
  Node* other = scene->createNode("Bystander", mesh.get());
  Ref<Node> bystander = other;
  frames(12);
  EXPECT_TRUE(mesh) << "in view";
  mesh->setPosition(Vec3(0, 1.5f, -8));
  frames(12);
  EXPECT_FALSE(mesh);
  EXPECT_FALSE(bystander) << "its own children go with it";
  EXPECT_TRUE(camera->parent()) << "not its old parent's world";
}

TEST_F(AxeDestroyTest, TheCheckRunsEveryTenthOfAGameSecond) {
  struct Case {
    float timeScale;
    int stillThere, goneBy;  // frames after the axe passes behind
  };
  // Checks 0.1 s of game time apart: 6 frames at full speed, 24 in slow motion.
  const Case cases[] = {{1, 4, 7}, {0.25f, 22, 25}};
  for (const Case& c : cases) {
    SetUp();
    engine.time.timeScale = c.timeScale;
    AxeController* axe = spawnAxe(Vec3(0, 1.5f, 5));
    Ref<Node> axeNode = &axe->node();
    frames(1);  // first check, in view
    axe->Throw();
    axe->node().setPosition(Vec3(0, 1.5f, -8));
    frames(c.stillThere);
    EXPECT_TRUE(axeNode) << "time scale " << c.timeScale;
    frames(c.goneBy - c.stillThere);
    EXPECT_FALSE(axeNode) << "time scale " << c.timeScale;
  }
}

}  // namespace
}  // namespace arc::test
