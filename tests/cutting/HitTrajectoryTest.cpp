// Trajectory mode: a shuriken records the enemy parts it passes and cuts them when it leaves the
// enemy's body zone.
#include "HitFixture.h"

namespace arc::test {
namespace {

class HitTrajectory : public HitFixture {
 protected:
  Node* enemy = nullptr;
  void SetUp() override {
    HitFixture::SetUp();
    enemy = loadEnemy();
    // One tick for the freshly loaded enemy before a test touches it.
    frames(1);
  }
  // Touches each bone with the blade at the bone's centre moved `offset` along the blade normal.
  void touch(ShurikenController* s, std::initializer_list<const char*> bones, float offset = 0.03f,
             const Vec3& normal = kUp) {
    // The hooks are called directly, without physics, so the pose set here is exactly what the
    // shuriken records. Bones are touched in list order, which becomes the order of the record
    // that the cut order depends on.
    s->node().setRotation(fromToRotation(kUp, normal));
    for (const char* b : bones) {
      s->node().setPosition(part(enemy, b)->position() + normal * offset);
      s->onTriggerEnter(collider(part(enemy, b)));
    }
  }
  // Leaving the zone is what turns the recorded touches into cuts; until this call the parts stay
  // whole.
  void leaveZone(ShurikenController* s) { s->onTriggerExit(collider(part(enemy, "BodyZone"))); }
};

TEST_F(HitTrajectory, PartsAreCutInBodyPartOrderWhenTheZoneIsLeft) {
  ShurikenController* s = bladeAt(Vec3(0, 1.5f, -1), kUp);
  touch(s, {"Head", "ForeArmL", "LegL"});
  // enemies and enemyParts run in parallel: entry 0 of one belongs to entry 0 of the other, and
  // both are emptied together after the cut.
  ASSERT_EQ(s->enemies.size(), 1u);
  EXPECT_EQ(s->enemies[0].get(), enemy);
  EXPECT_EQ(s->enemyParts[0].size(), 3u);
  EXPECT_FALSE(sliceable(enemy, "Head")->hasBeenCut()) << "nothing is cut inside the zone";

  // Looked up before the cut, because severed bones move under their holders and can no longer be
  // found below the enemy. The originals can still be read afterwards, as they are freed at the
  // end of the frame.
  Sliceable* foreArm = sliceable(enemy, "ForeArmL");
  Sliceable* leg = sliceable(enemy, "LegL");
  Sliceable* head = sliceable(enemy, "Head");
  const int32_t before = ShurikenController::sliceId;
  leaveZone(s);
  // "1" first, then the "2" parts from the last recorded back.
  EXPECT_EQ(foreArm->lastSliceId(), before + 1);
  EXPECT_EQ(leg->lastSliceId(), before + 2);
  EXPECT_EQ(head->lastSliceId(), before + 3);
  EXPECT_EQ(ShurikenController::sliceId, before + 3);
  EXPECT_TRUE(s->enemies.empty());
  EXPECT_TRUE(s->enemyParts.empty());
  EXPECT_EQ(rootsNamed("cutOff"), 3) << "each severed limb gets its own holder";

  // Held by Ref because death removes the controller at the end of the frame; isDead reads an
  // emptied Ref as dead.
  const Ref<EnemyController> ec = enemy->getComponent<EnemyController>();
  EXPECT_FALSE(ec->hasHead);
  EXPECT_FALSE(ec->hasLeftLeg);
  EXPECT_TRUE(ec->hasRightLeg);
  frames(1);
  EXPECT_TRUE(isDead(ec)) << "a headless enemy dies on its next tick";
  EXPECT_EQ(enemy->tag, "Untagged");
}

TEST_F(HitTrajectory, ARepeatedTouchOfOnePartIsRecordedOnce) {
  ShurikenController* s = bladeAt(Vec3(0), kUp);
  touch(s, {"Head", "Head"});
  ASSERT_EQ(s->enemyParts.size(), 1u);
  EXPECT_EQ(s->enemyParts[0].size(), 1u);
  // positions and directions are indexed by enemy, then by part, in step with enemyParts. A second
  // entry for the head in one of them would shift the pairing for later parts.
  EXPECT_EQ(s->positions[0].size(), 1u);
  EXPECT_NEAR(s->positions[0][0].y, part(enemy, "Head")->position().y + 0.03f, 1e-5f);
  EXPECT_NEAR(s->directions[0][0].y, 1, 1e-5f);
}

// The bones to touch, in order, and the two parts expected to be cut, in order. Touching one trunk
// part must bring in the other.
struct LethalCase {
  const char* name;
  std::vector<const char*> bones;
  const char* cutFirst;
  const char* cutSecond;
};

class HitLethal : public HitTrajectory, public ::testing::WithParamInterface<LethalCase> {};

TEST_P(HitLethal, ATrunkHitKillsAndCutsBothLethalParts) {
  const LethalCase& c = GetParam();
  ShurikenController* s = bladeAt(Vec3(0), kUp);
  std::vector<const char*> bones = c.bones;
  // An upright blade: its plane runs through both trunk parts.
  for (const char* b : bones)
    touch(s, {b}, 0.03f, kRight);
  // Severed pieces take bones along, so look the parts up before the cut.
  Sliceable* first = sliceable(enemy, c.cutFirst);
  Sliceable* second = sliceable(enemy, c.cutSecond);
  const int32_t before = ShurikenController::sliceId;
  leaveZone(s);
  // The chest takes the first id and the hips the second in each case, even when the hips were
  // recorded first or were the one part touched.
  EXPECT_EQ(first->lastSliceId(), before + 1);
  EXPECT_EQ(second->lastSliceId(), before + 2);
  EXPECT_EQ(ShurikenController::sliceId, before + 2);
  EXPECT_TRUE(first->getComponent<KeshFixPivot>()->killshot ||
              second->getComponent<KeshFixPivot>()->killshot);
  // Death is immediate here, with no frame run, unlike a beheading, which takes effect on the next
  // tick.
  EXPECT_TRUE(enemy->getComponent<EnemyController>()->dead);
  EXPECT_TRUE(enemy->destroyPending()) << "a split trunk takes the enemy's remains away";
  EXPECT_EQ(rootsNamed("cutOff1"), 1);
  EXPECT_EQ(rootsNamed("cutOff2"), 1);
  // Lets the enemy's pending removal happen; the halves survive because their holders are scene
  // roots, not children of the enemy.
  frames(1);
  EXPECT_EQ(rootsNamed("cutOff1"), 1) << "the trunk halves outlive the enemy";
}

INSTANTIATE_TEST_SUITE_P(Cases, HitLethal,
                         ::testing::Values(LethalCase{"chest", {"Chest"}, "Chest", "Hips"},
                                           LethalCase{"hips", {"Hips"}, "Chest", "Hips"},
                                           LethalCase{"both", {"Hips", "Chest"}, "Chest", "Hips"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HitTrajectory, ALimbWithTheTrunkIsAKillShot) {
  ShurikenController* s = bladeAt(Vec3(0), kUp);
  Sliceable* leg = sliceable(enemy, "LegR");
  Sliceable* chest = sliceable(enemy, "Chest");
  touch(s, {"LegR", "Chest"});
  leaveZone(s);
  EXPECT_TRUE(leg->hasBeenCut());
  // The leg is not lethal by itself, but it is marked too because the chest is cut in the same
  // pass.
  EXPECT_TRUE(leg->getComponent<KeshFixPivot>()->killshot);
  EXPECT_TRUE(chest->getComponent<KeshFixPivot>()->killshot);
}

TEST_F(HitTrajectory, ALimbIsLeftToItsParentCutterAndGoesWithTheSeveredPiece) {
  ShurikenController* s = bladeAt(Vec3(0), kUp);
  // Low on the upper arm: the lower piece is the far one from the shoulder bone's centre.
  Node* foreArm = part(enemy, "ForeArmL");
  Sliceable* arm = sliceable(enemy, "ArmL");
  // Both touches are recorded, yet the forearm hangs from the upper arm, so cutting the arm
  // already severs it and its own mesh stays whole.
  touch(s, {"ForeArmL", "ArmL"}, -0.08f);
  leaveZone(s);
  // Searched from the bone itself, since by now the forearm sits under the holder and a search
  // from the enemy would miss it.
  EXPECT_FALSE(foreArm->find("ForeArmLMesh")->getComponent<Sliceable>()->hasBeenCut());
  EXPECT_TRUE(arm->hasBeenCut());
  Node* holder = foreArm->parent();
  EXPECT_EQ(holder->name, "cutOff");
  EXPECT_EQ(foreArm->getComponent<Joint>()->connectedBody.get(), holder->getComponent<RigidBody>());
  EXPECT_FALSE(foreArm->getComponent<RigidBody>()->isKinematic()) << "severed bones fall";
  auto* ec = enemy->getComponent<EnemyController>();
  EXPECT_TRUE(ec->hasHead && ec->hasLeftLeg && ec->hasRightLeg);
  frames(1);
  EXPECT_FALSE(ec->dead) << "an arm is not lethal";
}

TEST_F(HitTrajectory, ARootWithoutTheEnemyTagGetsAnEmptyEntryAndCutsNothing) {
  enemy->tag = "Untagged";
  ShurikenController* s = bladeAt(Vec3(0), kUp);
  touch(s, {"Head"});
  ASSERT_EQ(s->enemies.size(), 1u);
  // The root still gets its entry in enemies, with an empty part list beside it, so the two lists
  // stay the same length. Leaving the zone clears the entry as usual.
  EXPECT_TRUE(s->enemyParts[0].empty());
  leaveZone(s);
  EXPECT_TRUE(s->enemies.empty());
  EXPECT_FALSE(sliceable(enemy, "Head")->hasBeenCut());
}

TEST_F(HitTrajectory, NothingIsRecordedOrCutWhenStuckOrTheLevelIsOver) {
  ShurikenController* stuck = bladeAt(Vec3(0), kUp);
  stuck->flying = false;
  touch(stuck, {"Head"});
  EXPECT_TRUE(stuck->enemies.empty());

  ShurikenController* late = bladeAt(Vec3(0), kUp);
  SceneController::levelActive = false;
  touch(late, {"Head"});
  EXPECT_TRUE(late->enemies.empty());

  // A record taken while the level ran is kept when the cut finds the level over.
  SceneController::levelActive = true;
  touch(late, {"Head"});
  SceneController::levelActive = false;
  leaveZone(late);
  // With the level over, leaving the zone stops before both the cutting and the clearing, so the
  // entry remains.
  EXPECT_EQ(late->enemies.size(), 1u);
  EXPECT_FALSE(sliceable(enemy, "Head")->hasBeenCut());
}

TEST_F(HitTrajectory, AThrowThroughTheHeadBeheadsTheEnemy) {
  const Vec3 head = part(enemy, "Head")->position();
  // A real flight at head height from z = -6 towards the enemy at the origin: the physics world
  // delivers the enter and exit contacts that the other tests call by hand.
  ShurikenController* s = shoot(Throw{0, 0, 12, 12, 4}, Vec3(0, head.y, -6));
  (void)s;
  const Ref<EnemyController> ec = enemy->getComponent<EnemyController>();
  for (int i = 0; i < 120 && !isDead(ec); ++i)
    frames(1);
  EXPECT_TRUE(isDead(ec));
  int headPieces = 0;
  for (Sliceable* piece : scene->findAll<Sliceable>(true))
    headPieces += piece->node().name == "HeadMesh" && piece->hasBeenCut() ? 1 : 0;
  // Both halves keep the name "HeadMesh". The original has been freed by the time the death shows,
  // so it does not make a third.
  EXPECT_EQ(headPieces, 2);
  EXPECT_FALSE(sliceable(enemy, "LegL")->hasBeenCut());
  EXPECT_FALSE(sliceable(enemy, "LegR")->hasBeenCut());
  EXPECT_EQ(rootsNamed("cutOff"), 1);
  // "cutOff1" holds a trunk half, so none may exist after a clean beheading.
  EXPECT_EQ(rootsNamed("cutOff1"), 0);
}

}  // namespace
}  // namespace arc::test
