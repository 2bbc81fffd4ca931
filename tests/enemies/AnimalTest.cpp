// The animal prefab: walks at the standing player on its own animation, carries no axe, takes
// five balloons.
#include "platform/anim/Animator.h"
#include "platform/physics/RigidBody.h"
#include "tests/enemies/EnemyFixture.h"

namespace arc::test {
namespace {

using AnimalTest = EnemyFixture;

TEST_F(AnimalTest, RunsAtTheStandingPlayerUnarmedAndFallsLimpAfterFiveBalloons) {
  AxeSpy* axe = nullptr;
  EnemyController* animal = spawn(
      Vec3(0, 0, 12),
      [&](EnemyController& e) {
        e.node().setRotation(fromEuler(0, 180, 0));
        axe = giveAxe(e);
      },
      "prefabs/animal.json");
  ASSERT_TRUE(animal);
  const Ref<EnemyController> alive = animal;
  Node& body = animal->node();
  EXPECT_TRUE(animal->animal);
  stand(true);
  frames(90);
  EXPECT_FALSE(animal->hasAxe);
  EXPECT_FALSE(axe->node().activeSelf());
  EXPECT_TRUE(animal->walking);
  EXPECT_LT(animal->node().position().z, 12 - 2.0f);  // 2 m/s for most of 1.5 s
  // Its animator walks it: the body's legs follow the swinging bones of its skeleton.
  ASSERT_TRUE(animal->anim);
  EXPECT_EQ(animal->anim->currentStateName(), "Walk");
  Node* leg = body.findDeep("Leg.FL");
  float lowest = 1, highest = -1;
  for (int i = 0; i < 40; ++i) {
    frames(1);
    const float swing = dot(leg->up(), body.forward());
    lowest = std::min(lowest, swing);
    highest = std::max(highest, swing);
  }
  EXPECT_GT(highest - lowest, 0.5f) << "the front leg swings back and forth";

  for (int i = 0; i < 4; ++i)
    animal->attachedBalloons.emplace_back(scene->createNode("Balloon"));
  frames(1);
  EXPECT_FALSE(animal->dead);
  animal->attachedBalloons.emplace_back(scene->createNode("Balloon"));
  frames(1);
  ASSERT_TRUE(isDead(alive));
  EXPECT_EQ(SceneController::kills, 1);
  std::vector<RigidBody*> bodies;
  body.getComponentsInChildren(bodies, true);
  EXPECT_GE(bodies.size(), 7u);
  for (RigidBody* b : bodies)
    EXPECT_FALSE(b->isKinematic()) << b->node().name;
}

}  // namespace
}  // namespace arc::test
