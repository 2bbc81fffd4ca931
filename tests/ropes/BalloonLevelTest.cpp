// Shipped levels played in balloon mode: at every stop the player taps the enemy it faces, the
// balloons carry the guards off, and the player walks on to the end of the path alive.
#include <cstdio>
#include <map>
#include <set>

#include "game/Layers.h"
#include "game/enemies/AxeController.h"
#include "game/enemies/EnemyController.h"
#include "game/enemies/InsertActivator.h"
#include "game/player/ControlMode.h"
#include "game/player/SplineFollow.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "tests/ropes/BalloonFixture.h"

namespace arc::test {
namespace {

// What a tap can land on: ground, body parts, kill parts, barrels, drones, building pieces.
constexpr uint32_t kTapMask = 345345u;

class BalloonLevel : public GameTest, public ::testing::WithParamInterface<int> {
 protected:
  PlayerController* player = nullptr;

  void SetUp() override {
    startLevel(uint64_t(100 + GetParam()));
    SceneController::level = GetParam();
    BalloonNController::currentN = 0;
    // As a scene load does: the slots of this level count their own inserts.
    InsertActivator::simple = 0;
    InsertActivator::spawnedAnimal = false;
    char path[64];
    std::snprintf(path, sizeof path, "levels/level%02d.json", GetParam());
    std::string error;
    for (const std::string& file : {std::string(path), std::string("prefabs/player.json")}) {
      Node* t = Assets::instance().loadTemplate(file, error);
      ASSERT_TRUE(t) << error;
      scene->instantiate(*t);
    }
    Node* host = scene->createNode("RopeSolver");
    host->addComponent<RopeSolver>();
    host->addComponent<RopeFixedUpdater>()->setEnabled(false);
    ASSERT_EQ(applyControlMode(*scene, ControlMode::Balloon), "");
    player = scene->findFirst<PlayerController>();
    ASSERT_TRUE(player);
    frames(1);  // the insert slots place their enemies first, as before the start button
    player->Init();
  }

  void tapAt(const Vec3& world) {
    const Camera* camera = Camera::main();
    const Vec3 s = camera ? camera->worldToScreenPoint(world) : Vec3(0, 0, -1);
    if (s.z <= 0) return;
    engine.input.queue({PointerEvent::Type::Press, 0, Vec2(s.x, s.y)});
    frames(1);
    engine.input.queue({PointerEvent::Type::Release, 0, Vec2(s.x, s.y)});
  }

  // An axe in flight comes along the line from its thrower: a balloon sent back along that line
  // meets it on the way.
  bool knockDownAxe() {
    for (AxeController* axe : scene->findAll<AxeController>()) {
      if (!axe->thrown) continue;
      auto [it, fresh] = axeOrigins.try_emplace(axe, axe->node().position());
      if (!fresh && axesTapped.count(axe)) continue;
      axesTapped.insert(axe);
      tapAt(it->second);
      return true;
    }
    return false;
  }
  std::map<const AxeController*, Vec3> axeOrigins;
  std::set<const AxeController*> axesTapped;

  // A tap on the axe arm of an armed guard (a balloon there disarms it), on a platform guard's
  // chest (three balloons carry it off), else on a leg the guard still stands
  // on (a balloon on each leg takes it off its feet), or on its chest.
  void tapOn(Node& enemy) {
    const Camera* camera = Camera::main();
    if (!camera) return;
    Vec3 at = enemy.position() + kUp * 1.1f;
    auto* ec = enemy.getComponent<EnemyController>();
    const char* leg = !ec || ec->animal ? nullptr
                      : ec->hasAxe      ? "LowerArm.R"
                      : ec->onPlatform  ? nullptr
                      : ec->hasLeftLeg  ? "LowerLeg.L"
                      : ec->hasRightLeg ? "LowerLeg.R"
                                        : nullptr;
    if (Node* shin = leg ? enemy.findDeep(leg) : nullptr) at = shin->position() - shin->up() * 0.2f;
    // A part hidden behind cover is not tapped: the chest or the head shows over it.
    Vec3 s = camera->worldToScreenPoint(at);
    for (const Vec3& p : {at, enemy.position() + kUp * 1.3f, enemy.position() + kUp * 1.7f}) {
      const Vec3 sp = camera->worldToScreenPoint(p);
      RaycastHit hit;
      if (sp.z > 0 &&
          scene->system<PhysicsWorld>().raycast(camera->screenPointToRay(Vec2(sp.x, sp.y)), hit,
                                                1e9f, kTapMask, QueryTriggers::Ignore) &&
          hit.collider->node().layer() != layers::kGround) {
        s = sp;
        break;
      }
    }
    if (s.z <= 0) return;
    engine.input.queue({PointerEvent::Type::Press, 0, Vec2(s.x, s.y)});
    frames(1);
    engine.input.queue({PointerEvent::Type::Release, 0, Vec2(s.x, s.y)});
  }
};

TEST_P(BalloonLevel, TappingBalloonsOnTheGuardsWinsIt) {
  SplineFollow* follower = player->follower.get();
  ASSERT_TRUE(follower);
  int sinceTap = 0;
  for (int i = 0; i < 60 * 150 && !follower->IsCompleted && !player->dead; ++i) {
    frames(1);
    ++sinceTap;
    for (AxeController* axe : scene->findAll<AxeController>())
      if (axe->thrown) axeOrigins.try_emplace(axe, axe->node().position());
    if (player->stopped && player->readyToShoot && player->balloonsLeft > 0 && knockDownAxe()) {
      sinceTap = 0;
      continue;
    }
    if (player->stopped && player->closestEnemy && player->readyToShoot &&
        player->balloonsLeft > 0 && sinceTap > 20) {
      // Armed and platform guards in range go first.
      Node* target = player->closestEnemy.get();
      for (const Ref<Node>& n : player->enemiesInRange) {
        auto* ec = n ? n->getComponent<EnemyController>() : nullptr;
        if (ec && (ec->hasAxe || ec->onPlatform) && n->compareTag("Enemy")) target = n.get();
      }
      // An armed guard that watches the player throws from outside the stop's range too.
      for (Node* n : scene->findAllWithTag("Enemy")) {
        auto* ec = n->getComponent<EnemyController>();
        if (ec && ec->hasAxe && distance(n->position(), player->node().position()) < 16) target = n;
      }
      // A guard walking in close comes before all of them.
      float nearest = 6;
      for (Node* n : scene->findAllWithTag("Enemy")) {
        auto* ec = n->getComponent<EnemyController>();
        const float d = distance(n->position(), player->node().position());
        if (ec && !ec->onPlatform && d < nearest) {
          nearest = d;
          target = n;
        }
      }
      tapOn(*target);
      sinceTap = 0;
    }
  }
  EXPECT_FALSE(player->dead) << "level " << GetParam();
  EXPECT_TRUE(follower->IsCompleted)
      << "level " << GetParam() << " at " << follower->GetProgress() << "%";
  EXPECT_GE(SceneController::kills, 2) << "level " << GetParam();
}

// A guard on a ledge (2), a raised walk (5), a drone and a platform guard (6). This simple bot
// loses the rest; the autoplayer's hands play every level (docs/needs.md).
INSTANTIATE_TEST_SUITE_P(Shipped, BalloonLevel, ::testing::Values(2, 5, 6),
                         [](const auto& info) { return "level" + std::to_string(info.param); });

}  // namespace
}  // namespace arc::test
