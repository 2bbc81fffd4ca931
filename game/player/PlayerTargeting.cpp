// Target tracking of the player: who is in range, which enemy is the target, and the point the
// player turns to face.
#include <algorithm>

#include "game/Layers.h"
#include "game/enemies/AxeController.h"
#include "game/flow/SceneController.h"
#include "game/player/PlayerController.h"
#include "game/player/SplineFollow.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace arc {

namespace {
constexpr float kRetargetPause = 0.1f;  // scaled seconds between tracking passes
// With a pause of 0.1 this gives one full search about every scaled second and nine cheaper look
// updates in between.
constexpr int kPassesPerRetarget = 10;
constexpr float kTieBreak = 0.95f;  // a later candidate must be 5 % nearer to win
constexpr float kWatchRadius = 12;  // axes and barrels that draw the look
constexpr float kGroupAbove = 2;    // the group is looked at this far above its colliders

bool isLiveEnemy(const Ref<Node>& n) {
  return n && n->compareTag("Enemy");
}

// Moves p to the height of from, so a distance measured to it ignores how far above or below the
// enemy stands.
Vec3 flatTo(const Vec3& from, const Vec3& p) {
  return Vec3(p.x, from.y, p.z);
}
}  // namespace

// Each enter adds one entry and each exit removes at most one, so an owner with two detection
// colliders stays listed until both have left.
void PlayerController::onTriggerEnter(Collider& other) {
  if (other.layer() != layers::kDetection) return;
  enemiesInRange.emplace_back(other.node().parent());
}

void PlayerController::onTriggerExit(Collider& other) {
  if (other.layer() != layers::kDetection) return;
  Node* owner = other.node().parent();
  auto it = std::find_if(enemiesInRange.begin(), enemiesInRange.end(),
                         [owner](const Ref<Node>& n) { return n.get() == owner; });
  // FindTarget may already have pruned this owner, so finding no entry is a normal outcome.
  if (it != enemiesInRange.end()) enemiesInRange.erase(it);
}

// Pass 0 searches for the target; passes 1 to 9 only refresh the look point. The sequence ends
// once allEnemies is empty, so enemies added after that need it started again.
Sequence PlayerController::FindClosest() {
  int pass = 0;
  for (;;) {
    if (allEnemies.empty()) {
      closestEnemy = nullptr;
      rotSpeed = 0.1f;
      co_return;
    }
    if (pass == 0)
      FindTarget();
    else
      LookAtClosest();
    pass = (pass + 1) % kPassesPerRetarget;
    co_await waitSeconds(kRetargetPause);
  }
}

// Waits a frame so the search sees the tag changes and removals made in the rest of the killing
// frame.
Sequence PlayerController::FindNew() {
  co_await nextFrame();
  FindTarget();
}

// The target is dropped at once only if it is the one killed. A null en still counts as a kill and
// starts a search.
void PlayerController::KilledEnemy(Node* en) {
  if (en && closestEnemy.get() == en) closestEnemy = nullptr;
  startSequence(FindNew());
  SceneController::kills += 1;
}

void PlayerController::FindTarget() {
  const Ref<Node> previous = closestEnemy;
  closestEnemy = nullptr;
  hasTargetToLookAt = false;
  if (!allEnemies.empty()) {
    const Vec3 p = node().position();
    float best = 1000;
    // Walked from the back so removals keep the indices ahead valid.
    for (size_t i = allEnemies.size(); i-- > 0;) {
      if (!isLiveEnemy(allEnemies[i])) {
        allEnemies.erase(allEnemies.begin() + std::ptrdiff_t(i));
        continue;
      }
      const float d = distance(p, flatTo(p, allEnemies[i]->position()));
      // With best at 10 the limit is 9.5: a candidate at 9.6 loses, one at 9.4 wins. Near ties
      // thus go to the enemy later in the list, which is visited first. The opening limit is 950,
      // beyond which nobody is chosen.
      if (d <= best * kTieBreak) {
        closestEnemy = allEnemies[i];
        best = d;
      }
    }
    for (size_t i = enemiesInRange.size(); i-- > 0;)
      if (!isLiveEnemy(enemiesInRange[i]))
        enemiesInRange.erase(enemiesInRange.begin() + std::ptrdiff_t(i));
  }
  if (closestEnemy.get() != previous.get() && !followerRunning()) rotSpeed = 0.1f;
  if (closestEnemy) LookAtClosest();
}

void PlayerController::LookAtClosest() {
  hasTargetToLookAt = true;
  if (!closestEnemy) {
    hasTargetToLookAt = false;
    return;
  }
  const bool walking = followerRunning();
  // Standing with nobody in range and timer past 0.25, the last look point is kept, while
  // hasTargetToLookAt is already true.
  if (enemiesInRange.empty() && timer > 0.25f && !walking) return;

  const Vec3 p = node().position();
  const Vec3 target = closestEnemy->position();
  // A third of this is the search radius around the target: 2 at a flat distance of 6, and 3.33
  // from 10 onward.
  const float h = clampf(distance(p, flatTo(p, target)), 0, 10);
  PhysicsWorld& physics = scene()->system<PhysicsWorld>();
  const auto collide = QueryTriggers::Collide;
  std::vector<Collider*>& near = nearParts_;
  std::vector<Collider*>& axes = nearAxes_;
  std::vector<Collider*>& barrels = nearBarrels_;
  physics.overlapSphere(target + kUp, h / 3,
                        layers::layerMask(layers::kDetection, layers::kTrapFacing), collide, near);
  physics.overlapSphere(p, kWatchRadius, layers::layerMask(layers::kAxe), collide, axes);
  barrels.clear();
  if (!walking)
    physics.overlapSphere(p, kWatchRadius, layers::layerMask(layers::kBarrel), collide, barrels);

  for (size_t i = axes.size(); i-- > 0;) {
    const Node& axeNode = axes[i]->node();
    const bool flying = axeNode.position().y <= p.y + 2 && axeNode.parent() &&
                        axeNode.parent()->getComponent<AxeController>();
    if (!flying) axes.erase(axes.begin() + std::ptrdiff_t(i));
  }
  const Vec3 facing = node().forward();
  for (size_t i = barrels.size(); i-- > 0;)
    if (angleBetween(facing, barrels[i]->node().position() - p) > 90)
      barrels.erase(barrels.begin() + std::ptrdiff_t(i));

  const std::vector<Collider*> none;
  // Two or more axes take over the look while standing. While walking they leave the group empty
  // instead, so the look falls back to the target itself.
  const std::vector<Collider*>& group = axes.size() < 2 ? near : (!walking ? axes : none);
  Vec3 sum(0);
  bool trap = false, axe = false;
  for (Collider* c : group) {
    sum += c->node().position() + Vec3(0, kGroupAbove, 0);
    trap = trap || c->layer() == layers::kTrapFacing;
    axe = axe || c->layer() == layers::kAxe;
  }
  // Only a flip of the flag resets rotSpeed; a trap that stays close leaves it alone on later
  // passes.
  if (trap != hasTrapClose) {
    hasTrapClose = trap;
    rotSpeed = 0.1f;
  }
  if (axe != hasAxeClose) {
    hasAxeClose = axe;
    rotSpeed = 0.1f;
  }
  Vec3 look = group.empty() ? target : sum / float(group.size());

  if (!walking) {
    if (axes.size() == 1) {
      const Vec3 a = axes[0]->node().position();
      // A lone axe draws the look fully up to 1.2 away and two thirds from 7.2 on. At 4.2, k is
      // 0.5 and the look is five sixths axe.
      const float k = clampf((distance(p, a) - 1.2f) / 6, 0, 1);
      look = lerp(a, (look + 2.0f * a) / 3.0f, k);
    } else if (axes.empty() && !barrels.empty()) {
      const Vec3 b = barrels[0]->node().position();
      // Here the barrel is the weaker pull: the look moves at most a third of the way to it, and
      // not at all when the look point is within 1.2.
      const float k = clampf((distance(p, look) - 1.2f) / 6, 0, 1);
      look = lerp(look, (2.0f * look + b) / 3.0f, k);
    }
  }
  // Halves the height difference but does not look above the player's own height: with p.y at 2, a
  // look.y of 1 gives 1.5 and one of 4 gives 2.
  targetlookPoint = Vec3(look.x, clampf((look.y + p.y) * 0.5f, 0, p.y), look.z);
}

}  // namespace arc
