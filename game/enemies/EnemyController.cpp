#include "game/enemies/EnemyController.h"

#include <array>
#include <cmath>

#include "game/audio/Sfx.h"
#include "game/cutting/EnemyCutter.h"
#include "game/enemies/AxeController.h"
#include "game/flow/SceneController.h"
#include "game/player/BalloonController.h"
#include "game/player/PlayerController.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/math/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"

namespace arc {
namespace {

constexpr float kWatchDistance = 16;    // the player must stand this close to be noticed
constexpr float kPlatformDrop = 0.33f;  // moved this far off its platform height, it falls dead
constexpr int kArmorSlots = 7;
// What a platform rests on: level geometry, building pieces and trap parts.
constexpr uint32_t kPlatformGround = (1u << 0) | (1u << 18) | (1u << 19);
constexpr float kPlatformProbe = 1.0f;

}  // namespace

void EnemyController::reflect(Reflector& r) {
  r.field("walkSpeed", walkSpeed);
  r.field("hasHead", hasHead);
  r.field("hasRightLeg", hasRightLeg);
  r.field("hasLeftLeg", hasLeftLeg);
  r.field("dead", dead);
  r.field("onPlatform", onPlatform);
  r.field("tut", tut);
  r.field("animal", animal);
  r.field("hasAxe", hasAxe);
  r.field("axe", axe);
  r.field("thrownAxe", thrownAxe);
  r.field("releasedAxe", releasedAxe);
  r.field("bigCol", bigCol);
  r.field("bigCol2", bigCol2);
  r.field("detectionCol", detectionCol);
  r.field("platform", platform);
  r.field("anim", anim);
  r.field("PC", PC);
  r.field("hopping", hopping);
  r.field("walking", walking);
  r.field("RB", RB);
  r.field("attachedBalloons", attachedBalloons);
  r.field("allArmor", allArmor);
  r.field("arms", arms);
  r.field("forearms", forearms);
  r.field("helmet", helmet);
  r.field("body", body);
  r.field("hips", hips);
  r.field("thighs", thighs);
  r.field("calves", calves);
  r.field("t", t);
  r.field("startY", startY);
  r.field("minDis", minDis);
  r.op("EndThrow", this, &EnemyController::EndThrow);
  r.op("Release", this, &EnemyController::Release);
  r.op("ResetAxe", this, &EnemyController::ResetAxe);
  r.op("Die", this, &EnemyController::Die);
  r.op("Rebind", this, &EnemyController::Rebind);
  r.op("DestroyItself", this, &EnemyController::DestroyItself);
}

// --- setup -------------------------------------------------------------------------------------

void EnemyController::start() {
  RB = getComponent<RigidBody>();
  PC = scene()->findFirst<PlayerController>();
  if (onPlatform && platform) {
    platform->setActive(true);
    standOnPlatform();
  } else if (platform) {
    platform->setActive(false);
  }
  if (hasAxe && !animal) {
    t = random().range(0.05f, 0.25f);
  } else if (axe) {
    axe->setActive(false);
    hasAxe = false;
  }
  node().setParent(nullptr, true);
  anim = getComponent<Animator>();
  if (anim) anim->setFloat("offset", random().range(0.0f, 1.0f));
  if (animal && anim) anim->fireEvents = false;
  startY = node().position().y;
  if (!(PC && PC->balloonControls)) SetArmor();
}

// A platform enemy stands on a platform (its own kinematic body, which only enemies' whole
// bodies meet) that stays with what is under it: level geometry, or a building piece that may
// fall away. Moving the enemy off it, or it from under the enemy, changes the enemy's height.
void EnemyController::standOnPlatform() {
  RaycastHit below;
  Node* under = nullptr;
  if (Physics::raycast(Ray{node().position() + kUp * 0.05f, -kUp}, below, kPlatformProbe,
                       kPlatformGround, QueryTriggers::Ignore))
    under = below.node;
  platform->setParent(under, true);
}

void EnemyController::SetArmor() {
  const int level = clampi(SceneController::level, 0, 10);
  const int drawn = level > 0 ? random().range(0, level) : 0;
  const int pieces = clampi(drawn - 2, 0, kArmorSlots);
  std::array<bool, kArmorSlots> chosen{};
  for (int i = 0; i < pieces; ++i) {
    int slot;
    do {
      slot = random().range(0, kArmorSlots);
    } while (chosen[size_t(slot)]);
    chosen[size_t(slot)] = true;
  }
  // Slot order: helmet, body, hips, thighs, calves, arms, forearms.
  std::array<bool*, kArmorSlots> flags{&helmet, &body, &hips, &thighs, &calves, &arms, &forearms};
  for (size_t s = 0; s < flags.size(); ++s)
    if (chosen[s]) *flags[s] = true;
  // The armour groups each flag switches on, as indices into allArmor.
  const std::array<std::vector<size_t>, kArmorSlots> groups{
      {{0}, {1}, {2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}}};
  for (size_t s = 0; s < flags.size(); ++s) {
    if (!*flags[s]) continue;
    for (size_t g : groups[s])
      if (g < allArmor.size() && allArmor[g]) allArmor[g]->setActive(true);
  }
}

// --- each frame --------------------------------------------------------------------------------

void EnemyController::update() {
  if (!hasHead) Die();
  if (!hasLeftLeg && !hasRightLeg) {
    if (PC && PC->balloonControls) boostBalloons();
    Die();
  }
  if (dead) return;
  const size_t balloons = attachedBalloons.size();
  if (balloons > 2 && (!animal || balloons > 4)) {
    Die();
    return;  // a dead enemy takes no more decisions
  }
  if (PC && PC->stopped) {
    const Vec3 me = node().position();
    const Vec3 player = PC->node().position();
    if (distance(me, player) < kWatchDistance) {
      t -= engine().time.deltaTime;
      SmoothLook(Vec3(player.x, me.y, player.z), 1);
      if (t <= 0) act();
    }
  }
  if (onPlatform && std::abs(node().position().y - startY) >= kPlatformDrop) Die();
}

// Balloons on a legless enemy pull harder, so that they carry the body away.
void EnemyController::boostBalloons() {
  for (const Ref<Node>& b : attachedBalloons) {
    if (!b) continue;
    if (auto* balloon = b->getComponent<BalloonController>()) balloon->maxForce *= 1.33f;
  }
}

bool EnemyController::mayMove() const {
  return (!hasAxe || thrownAxe) && !onPlatform && !tut;
}

// The countdown has run out: throw, start walking or hopping, and keep the walk going.
void EnemyController::act() {
  if (hasAxe && !releasedAxe && !hopping && !animal) {
    if (anim) anim->setTrigger("Throw");
    releasedAxe = true;
    if (walking) {
      if (anim) anim->setBool("walking", false);
      walking = false;
    }
  }
  if (!walking && bothLegs() && mayMove()) setWalking(true);
  if (!hopping && !bothLegs() && mayMove() && !animal) setHopping(true);
  if (walking && !hopping && mayMove() && RB) walk();
}

// The walk sets the horizontal speed; gravity keeps the vertical one, so the body follows the
// ground up and down.
void EnemyController::walk() {
  RB->setVelocity(node().forward() * walkSpeed + kUp * RB->velocity().y);
}

void EnemyController::setWalking(bool on) {
  if (anim) {
    anim->setBool("walking", on);
    anim->setBool("hopping", false);
    anim->applyRootMotion = false;
  }
  hopping = false;
  walking = on;
}

// A hop is carried by the clip's root motion alone, so the walk's velocity stops.
void EnemyController::setHopping(bool on) {
  if (anim) {
    anim->setBool("hopping", on);
    anim->setBool("walking", false);
    anim->applyRootMotion = true;
  }
  hopping = on;
  walking = false;
  if (RB) RB->setVelocity(kUp * RB->velocity().y);
}

void EnemyController::SmoothLook(Vec3 lookPos, float k) {
  const Vec3 along = lookPos - node().position();
  if (dot(along, along) < 1e-10f) return;
  const float f = clamp01(engine().time.deltaTime * k);
  node().setRotation(nlerp(node().rotation(), lookRotation(along, kUp), f));
}

// --- the axe -----------------------------------------------------------------------------------

bool EnemyController::axeInHand() const {
  return hasAxe && axe && axe->root() == &node();
}

void EnemyController::EndThrow() {
  if (!hasAxe) return;
  thrownAxe = true;
  if ((onPlatform || tut) && anim) anim->setTrigger("GoBack");
}

void EnemyController::Release() {
  if (!hasAxe || !axe) return;
  sfx::play(Sfx::AxeThrow);
  axe->setParent(nullptr, true);
  if (auto* controller = axe->getComponent<AxeController>()) {
    controller->CalculateRotationSpeed();
    controller->Throw();
    controller->thrown = true;
  }
}

void EnemyController::ResetAxe() {
  if (!axeInHand()) return;
  hasAxe = false;
  thrownAxe = false;
  releasedAxe = false;
}

// --- death -------------------------------------------------------------------------------------

void EnemyController::Die() {
  if (dead) return;
  dead = true;
  Scene* s = scene();
  if (RB && PC && PC->balloonControls) s->destroy(RB.get());
  std::vector<RigidBody*> bodies;
  node().getComponentsInChildren(bodies, true);
  for (RigidBody* b : bodies)
    b->setKinematic(false);
  if (onPlatform && platform) s->destroy(platform.get());
  node().name = "cutOff";
  node().tag = "Untagged";
  for (const Ref<Node>* part : {&bigCol, &bigCol2, &detectionCol})
    if (*part) s->destroy(part->get());
  // The root has no shape left: it holds still rather than falling or drifting away forever.
  if (RB && !(PC && PC->balloonControls)) {
    RB->setUseGravity(false);
    RB->setVelocity(Vec3(0));
  }
  if (auto* cutter = getComponent<EnemyCutter>()) s->destroy(cutter);
  if (Animator* a = getComponent<Animator>()) s->destroy(a);
  if (axeInHand()) {
    // Let go of the axe: it drops as a free body.
    if (auto* controller = axe->getComponent<AxeController>()) {
      controller->Throw();
      controller->Caught();
    }
  }
  if (PC) PC->KilledEnemy(&node());
  s->destroy(this);
}

void EnemyController::Explode(Vec3 pos) {
  if (RB) scene()->destroy(RB.get());
  std::vector<RigidBody*> bodies;
  node().getComponentsInChildren(bodies);  // active bodies only: a hidden axe stays put
  for (RigidBody* b : bodies) {
    b->setKinematic(false);
    const float strength = 8 * random().range(0.75f, 1.25f);
    b->addExplosionForce(strength, pos, 8, 1.25f, ForceMode::VelocityChange);
  }
  Die();
}

void EnemyController::DestroyItself() {
  if (dead) return;
  dead = true;
  if (PC) PC->KilledEnemy(&node());
  scene()->destroy(&node());
}

void EnemyController::Rebind() {
  if (PC && PC->balloonControls) return;
  if (!anim) return;
  const int32_t state = anim->currentStateHash();
  const float time = anim->currentNormalizedTime();
  const float offset = anim->getFloat("offset");
  anim->rebind();
  anim->setFloat("offset", offset);
  if (walking && bothLegs() && !onPlatform && !tut) anim->setBool("walking", true);
  if (hopping && !bothLegs() && !onPlatform && !tut) {
    anim->setBool("hopping", true);
    anim->applyRootMotion = true;
  }
  anim->play(state, time);
}

}  // namespace arc
