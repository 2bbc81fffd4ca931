// Armour on the enemy: worn groups, breaking into plates, the plates' short life, and a
// shuriken that meets armour breaking it instead of cutting the part beneath.
#include <gtest/gtest.h>

#include <string>

#include "game/cutting/ArmorController.h"
#include "game/cutting/ArmorPiece.h"
#include "game/cutting/EnemyCutter.h"
#include "game/enemies/EnemyController.h"
#include "game/flow/SceneController.h"
#include "platform/physics/RigidBody.h"
#include "platform/slicer/Sliceable.h"
#include "tests/cutting/ShurikenFixture.h"
#include "tests/support/GameTest.h"

namespace arc::test {
namespace {

// Supplies armour in two forms: the full enemy from its prefab, for tests of how armour is worn,
// and a bare group of plates, for tests of how it breaks without the enemy around it.
class ArmourTest : public ShurikenFixture {
 protected:
  void SetUp() override {
    ShurikenFixture::SetUp();
    SceneController::levelActive = true;
    SceneController::level = 1;  // no random armour: each test puts on what it needs
  }
  // The level state is static and outlives the fixture, so it is switched off again for the next
  // test.
  void TearDown() override { SceneController::levelActive = false; }

  // The shipped enemy at `feet`, facing along `facing`; `setup` runs before its first frame.
  template <class F>
  EnemyController* spawnEnemy(Vec3 feet, Vec3 facing, F setup) {
    std::string error;
    Node* tmpl = Assets::instance().loadTemplate("prefabs/enemy.json", error);
    EXPECT_NE(tmpl, nullptr) << error;
    // EXPECT_NE records the failure but carries on, and an ASSERT cannot be used in a function
    // that returns a value, so the null case needs its own return.
    if (!tmpl) return nullptr;
    Node* root = scene->instantiate(*tmpl);
    root->setPositionAndRotation(feet, lookRotation(facing, kUp));
    auto* enemy = root->getComponent<EnemyController>();
    // Flags such as body or helmet must be set before the first frame, because that is when the
    // enemy puts on the matching group. Setting them here, between creation and the first step,
    // guarantees that.
    setup(*enemy);
    return enemy;
  }

  // A bare armour group of plates at the given world positions, under a root facing `facing`.
  ArmorController* looseGroup(const std::vector<Vec3>& plates, Vec3 facing, bool gravity) {
    Node* root = scene->createNode("Wearer");
    root->setRotation(lookRotation(facing, kUp));
    Node* group = scene->createNode("Group", root);
    auto* armour = group->addComponent<ArmorController>();
    for (const Vec3& p : plates) {
      Node* plate = scene->createNode("Plate", group);
      // Set after the plate has its parent, so the point counts in world space whatever way the
      // wearer faces.
      plate->setPosition(p);
      // The shrink test relies on this starting scale: half of 0.1 is the 0.05 it expects.
      plate->setLocalScale(Vec3(0.1f));
      auto* body = plate->addComponent<RigidBody>();
      body->setUseGravity(gravity);
      plate->addComponent<ArmorPiece>();
      // The plates start out inactive, as on the shipped enemy, and are woken by Fracture. The
      // group itself stays active and so counts as worn.
      plate->setActive(false);
    }
    return armour;
  }

  // A Ref reads false once its node has been freed, so this may be asked after the raw pointer has
  // gone stale.
  static bool alive(const Ref<Node>& n) { return bool(n); }
};

TEST_F(ArmourTest, EnemyCarriesElevenInactiveGroupsOnItsSliceableMeshes) {
  EnemyController* enemy = spawnEnemy(Vec3(0, 0, 8), -kForward, [](EnemyController&) {});
  ASSERT_EQ(enemy->allArmor.size(), 11u);
  const char* parts[] = {"HeadMesh",       "ChestMesh",      "HipsMesh",       "UpperLeg.LMesh",
                         "UpperLeg.RMesh", "LowerLeg.LMesh", "LowerLeg.RMesh", "UpperArm.LMesh",
                         "UpperArm.RMesh", "LowerArm.LMesh", "LowerArm.RMesh"};
  // The order of the groups is part of the contract: other tests take index 0 for the helmet and
  // index 1 for the chest.
  for (size_t g = 0; g < 11; ++g) {
    Node* group = enemy->allArmor[g].get();
    ASSERT_NE(group, nullptr) << "group " << g;
    EXPECT_FALSE(group->activeSelf()) << group->name;
    // The armour test reads the first child of the part's mesh (the slicer's node).
    ASSERT_NE(group->parent(), nullptr);
    EXPECT_EQ(group->parent()->name, parts[g]);
    EXPECT_EQ(group->parent()->child(0), group) << group->name;
    EXPECT_NE(group->getComponent<ArmorController>(), nullptr) << group->name;
    ASSERT_GT(group->childCount(), 0u) << group->name;
    for (const auto& plate : group->children()) {
      EXPECT_FALSE(plate->activeSelf()) << group->name << "/" << plate->name;
      EXPECT_NE(plate->getComponent<RigidBody>(), nullptr) << plate->name;
      EXPECT_NE(plate->getComponent<ArmorPiece>(), nullptr) << plate->name;
    }
  }
}

TEST_F(ArmourTest, FractureThrowsThePlatesOffOutwardAndForwardAndTheyFall) {
  // Facing right and not along the world's forward axis shows that the plates are thrown along the
  // wearer's own direction.
  const Vec3 facing = kRight;
  EnemyController* enemy =
      spawnEnemy(Vec3(0, 0, 8), facing, [](EnemyController& e) { e.body = true; });
  frames(1);
  Ref<Node> group = enemy->allArmor[1];
  ASSERT_TRUE(group && group->activeInHierarchy());
  // Fracture empties the group's child list and the group is freed soon after, so the plates are
  // remembered here beforehand.
  std::vector<Ref<Node>> plates;
  Vec3 centre(0);
  for (const auto& p : group->children()) {
    plates.emplace_back(p.get());
    centre += p->position();
  }
  centre /= float(plates.size());
  std::vector<Vec3> before;
  for (auto& p : plates)
    before.push_back(p->position());

  group->getComponent<ArmorController>()->Fracture();
  for (size_t i = 0; i < plates.size(); ++i) {
    EXPECT_EQ(plates[i]->parent(), nullptr);
    EXPECT_TRUE(plates[i]->activeSelf());
    // Leaving the parent must not move a plate: its world position stays the same although it is
    // now a root.
    EXPECT_NEAR(glm::distance(plates[i]->position(), before[i]), 0, 1e-4f);
    // Right after the break there is just the common forward speed of 1.2. The outward push and
    // the tumbling show up in the frames that follow.
    EXPECT_NEAR(glm::distance(plates[i]->getComponent<RigidBody>()->velocity(), facing * 1.2f), 0,
                1e-4f);
  }
  EXPECT_EQ(group->childCount(), 0u);
  frames(30);
  EXPECT_FALSE(alive(group));
  for (size_t i = 0; i < plates.size(); ++i) {
    ASSERT_TRUE(alive(plates[i]));
    const Vec3 now = plates[i]->position();
    const Vec3 out = before[i] - centre;
    // Outward is judged on the ground plane, since the fall would otherwise dominate the direction
    // from the centre.
    const Vec3 flatOut = glm::normalize(Vec3(out.x, 0, out.z));
    EXPECT_LT(now.y, before[i].y - 0.5f) << "plate " << i << " falls";
    EXPECT_LT(glm::distance(now, before[i]), 6.0f) << "plate " << i << " is not shot away";
    EXPECT_GT(glm::dot(now - before[i], flatOut), 0.05f) << "plate " << i << " flies outward";
    EXPECT_GT(glm::length(plates[i]->getComponent<RigidBody>()->angularVelocity()), 0.1f)
        << "plate " << i << " tumbles";
  }
}

// A single plate is its own centre, so there is no outward direction and no spin. With gravity off
// it drifts 1.2 per second for 30 frames, half a second, which makes 0.6 along z.
TEST_F(ArmourTest, OnePlateOnlyDriftsForward) {
  ArmorController* armour = looseGroup({Vec3(1, 2, 3)}, kForward, false);
  Ref<Node> plate = armour->node().child(0);
  armour->Fracture();
  frames(30);
  ASSERT_TRUE(alive(plate));
  auto* body = plate->getComponent<RigidBody>();
  EXPECT_NEAR(glm::distance(body->velocity(), kForward * 1.2f), 0, 1e-3f);
  EXPECT_NEAR(glm::length(body->angularVelocity()), 0, 1e-3f);
  // The tolerance of 0.03 allows for about one frame more or less, as the plate covers 0.02 per
  // frame.
  EXPECT_NEAR(glm::distance(plate->position(), Vec3(1, 2, 3 + 0.6f)), 0, 0.03f);
}

TEST_F(ArmourTest, SecondFractureInTheSameFrameOnlyRemovesTheGroup) {
  ArmorController* armour = looseGroup({Vec3(0, 1, 0), Vec3(0.2f, 1, 0)}, kForward, true);
  Ref<Node> group = &armour->node();
  armour->Fracture();
  // The first call has already detached the plates, so this one finds an empty group. It must
  // neither throw them again nor fail on a group that is waiting to be freed.
  armour->Fracture();
  EXPECT_EQ(scene->roots().size(), 5u);  // player, pool, wearer and the two plates
  frames(1);
  EXPECT_FALSE(alive(group));
  // The count stays at 5 although the group is gone, because the group was a child of the wearer
  // and not a root.
  EXPECT_EQ(scene->roots().size(), 5u);
}

TEST_F(ArmourTest, HoldingSpaceBreaksWornArmour) {
  ArmorController* armour = looseGroup({Vec3(0, 1, 0), Vec3(0.2f, 1, 0)}, kForward, true);
  Ref<Node> group = &armour->node();
  // Two frames without the key show that the group does not break by itself.
  frames(2);
  EXPECT_TRUE(alive(group));
  // No release is queued, so the key counts as held through both of the following frames.
  engine.input.queue(KeyEvent{Key::Space, true});
  frames(2);
  EXPECT_FALSE(alive(group));
}

TEST_F(ArmourTest, PlatesShrinkAfterFourSecondsAndGoAfterFiveOfGameTime) {
  ArmorController* armour = looseGroup({Vec3(0, 1, 0)}, kForward, false);
  Ref<Node> plate = armour->node().child(0);
  armour->Fracture();
  // 270 frames are 4.5 s. The plate shrinks from 0.1 to nothing between 4 s and 5 s, so it should
  // stand at 0.05; the tolerance of 0.004 covers about two frames of shrinking.
  frames(int(4.5f * 60));
  ASSERT_TRUE(alive(plate));
  EXPECT_NEAR(plate->localScale().x, 0.05f, 0.004f);  // halfway through the last second
  // Paused, the plate waits.
  engine.time.timeScale = 0;
  // The pause lasts 120 frames, or 2 s, well beyond the half second the plate has left, so a timer
  // on real time would remove it here.
  frames(120);
  ASSERT_TRUE(alive(plate));
  engine.time.timeScale = 1;
  // 28 more frames bring game time to 298 of the 300 frames in 5 s, so the plate must still exist.
  // The 4 after that carry it past the end.
  frames(int(0.5f * 60) - 2);
  EXPECT_TRUE(alive(plate));
  frames(4);
  EXPECT_FALSE(alive(plate));
}

// Throws one shuriken straight at the enemy's head from 5 m in front of it.
class ArmourHitTest : public ArmourTest {
 protected:
  // These three pointers stay null until spawnFacingThrower fills them in, so a test has to call
  // it before it throws.
  EnemyController* enemy = nullptr;
  EnemyCutter* cutter = nullptr;
  Sliceable* headSlicer = nullptr;

  void spawnFacingThrower(bool helmet) {
    addFloor(*scene);
    enemy =
        spawnEnemy(Vec3(0, 0, 5), -kForward, [helmet](EnemyController& e) { e.helmet = helmet; });
    Node& root = enemy->node();
    // The cutting set-up: an enemy cutter on the root and the slicer on the head mesh.
    cutter = root.getComponent<EnemyCutter>();
    // The prefab may already carry the cutter, so one is added just when none is found; the slicer
    // below is handled the same way.
    if (!cutter) cutter = root.addComponent<EnemyCutter>();
    Node* headMesh = root.findDeep("HeadMesh");
    headSlicer = headMesh->getComponent<Sliceable>();
    if (!headSlicer) headSlicer = headMesh->addComponent<Sliceable>();
    fillPool(2);
    // These frames let the enemy put on its helmet before anything is thrown.
    frames(2);
  }

  // Throws at the head and runs until the shuriken is back in the pool or has passed.
  ShurikenController* throwAtHead() {
    Node* head = enemy->node().findDeep("HeadMesh");
    // The throw starts at the height of the head and at x=0, in line with the enemy at z=5, so the
    // flight along +z meets the head.
    const Vec3 origin(0, head->position().y, 0);
    Throw t;
    t.dis = 10;
    t.arcLength = 10;
    ShurikenController* s = shoot(t, origin, kIdentity);
    // Ends when the shuriken goes inactive or is 1 m beyond the enemy. The limit of 240 frames, or
    // 4 s, keeps a stuck one from hanging the test.
    for (int i = 0; i < 240 && s->node().activeInHierarchy() && s->node().position().z < 6; ++i)
      frames(1);
    return s;
  }
};

TEST_F(ArmourHitTest, DrawingShurikenBreaksTheHelmetAndIsSpentWithoutMarkingTheHead) {
  setMode(Mode::Drawing);
  spawnFacingThrower(true);
  Ref<Node> helmet = enemy->allArmor[0];
  ASSERT_TRUE(helmet && helmet->activeInHierarchy());
  ShurikenController* s = throwAtHead();
  EXPECT_FALSE(s->node().activeInHierarchy()) << "spent on the armour";
  EXPECT_EQ(s->node().root(), poolHolder);
  // The broken group is freed at the end of a frame, so one more is run before it is checked.
  frames(1);
  EXPECT_FALSE(alive(helmet));
  EXPECT_FALSE(cutter->aboutToCut);
  EXPECT_EQ(cutter->invincible.size(), 1u);
  // A cut may follow its mark with a delay, so half a second passes before the head is declared
  // untouched.
  frames(30);
  EXPECT_FALSE(headSlicer->hasBeenCut());
  EXPECT_TRUE(enemy->hasHead);
  EXPECT_FALSE(enemy->dead);
}

// The counterpart to the helmet test, with the same throw and mode. It shows that the helmet is
// what stopped the shuriken there and that the throw really reaches the head.
TEST_F(ArmourHitTest, BareHeadIsMarkedForTheCut) {
  setMode(Mode::Drawing);
  spawnFacingThrower(false);
  ShurikenController* s = throwAtHead();
  EXPECT_TRUE(s->node().activeInHierarchy()) << "flies on through";
  // Either state will do, because the cut may already have been carried out by the time the
  // shuriken has flown past.
  EXPECT_TRUE(cutter->aboutToCut || headSlicer->hasBeenCut());
}

// Repeats the helmet case in the other mode, where the same rule must hold: the armour breaks, the
// shuriken is used up and the head stays on. The 60 frames leave time for a late cut to show.
TEST_F(ArmourHitTest, TrajectoryShurikenBreaksTheHelmetAndIsSpent) {
  setMode(Mode::Trajectory);
  spawnFacingThrower(true);
  Ref<Node> helmet = enemy->allArmor[0];
  ShurikenController* s = throwAtHead();
  EXPECT_FALSE(s->node().activeInHierarchy());
  frames(60);
  EXPECT_FALSE(alive(helmet));
  EXPECT_FALSE(headSlicer->hasBeenCut());
  EXPECT_TRUE(enemy->hasHead);
}

}  // namespace
}  // namespace arc::test
