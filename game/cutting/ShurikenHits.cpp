// What a shuriken does when its trigger volume meets something, by the other collider's layer.
#include <algorithm>

#include "game/Layers.h"
#include "game/cutting/ArmorController.h"
#include "game/cutting/Barrel.h"
#include "game/cutting/BodyPartCuts.h"
#include "game/cutting/CutHolder.h"
#include "game/cutting/EnemyCutter.h"
#include "game/cutting/PieceShaping.h"
#include "game/cutting/ShurikenController.h"
#include "game/flow/SceneController.h"
#include "game/player/PlayerController.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/slicer/Sliceable.h"

namespace arc {

namespace {
constexpr const char* kAnchorName = "ShurikenAnchor";

// Compares by pointer identity and returns -1 when there is no match, so callers test the sign
// before using the result as an index.
template <class T>
long indexOf(const std::vector<Ref<T>>& list, const T* x) {
  auto it = std::find_if(list.begin(), list.end(), [x](const Ref<T>& r) { return r.get() == x; });
  return it == list.end() ? -1 : long(it - list.begin());
}
}  // namespace

// Projects the collider's centre onto this frame's step and clamps it to the step's ends. With a
// step from z = 0 to z = 4 and a centre at z = 1, t is 4 / 16 = 0.25 and the touch is at z = 1.
Vec3 ShurikenController::touchPoint(const Collider& other) const {
  const Vec3 now = node().position();
  // Moved by hand since its last step: the step says nothing about the touch.
  if (distance(now, stepTo_) > 1e-4f) return now;
  const Vec3 step = stepTo_ - stepFrom_;
  const float len2 = dot(step, step);
  if (len2 <= 0) return now;
  const float t = clamp01(dot(other.bounds().center() - stepFrom_, step) / len2);
  return stepFrom_ + step * t;
}

Plane ShurikenController::bladePlane(const Collider& touched) const {
  return Plane::fromPointNormal(touchPoint(touched), node().up());
}

void ShurikenController::onTriggerEnter(Collider& other) {
  Node& hit = other.node();
  if ((other.layer() == layers::kGround || other.layer() == layers::kTrapPart) && flying)
    stick(hit);
  // Sticking works whether or not a level is active; the cuts, touches and barrels below need an
  // active one.
  if (!SceneController::levelActive) return;
  if (other.layer() == layers::kBodyPart) {
    if (!flying) return;
    touchBodyPart(other);
  }
  if (other.layer() == layers::kProp) cutAtOnce(hit.getComponent<Sliceable>(), other);
  if (other.layer() == layers::kBuilding || other.layer() == layers::kSliceableProp)
    cutAtOnce(hit.getComponent<Sliceable>(), other);
  if (other.layer() == layers::kBarrel) {
    if (!flying) return;
    if (auto* barrel = hit.getComponent<Barrel>()) barrel->Explode();
    ReturnToPool();
  }
  if (other.layer() == layers::kDrone && hit.root()->compareTag("Enemy")) {
    Sliceable* s = firstSliceable(&hit);
    auto* holder = s ? s->getComponent<CutHolder>() : nullptr;
    if (holder && holder->cutBy(&node())) return;
    cutAtOnce(s, other);
  }
}

void ShurikenController::onTriggerExit(Collider& other) {
  if (other.layer() != layers::kBodyZone || !flying) return;
  // An enemy with no entry from this throw gives -1, so leaving its zone cuts nothing.
  const long k = indexOf(enemies, other.node().root());
  if (k >= 0) Cut(int(k));
}

void ShurikenController::stick(Node& surface) {
  // While this is false, body parts, barrels and zone exits are ignored, so touches recorded
  // before sticking are not cut.
  flying = false;
  if (Node* c = carrier()) c->setParent(anchorOn(surface), true);
  startSequence(disableTrails());
}

// Scenery is often stretched and turned: a carrier put straight under it would take on its
// stretch and be drawn sheared, larger and elsewhere. An anchor under the surface undoes the
// surface's scale, so it moves with the surface as a rigid frame.
Node* ShurikenController::anchorOn(Node& surface) {
  Scene* s = surface.scene();
  if (!s) return &surface;
  Node* anchor = s->createNode(kAnchorName, &surface);
  const Vec3 scale = surface.lossyScale();
  // A scale of (2, 0.5, 1) gives (0.5, 2, 1), so each axis multiplies back to 1; a zero axis keeps
  // 1 to avoid dividing by zero.
  const Vec3 undo(scale.x != 0 ? 1 / scale.x : 1, scale.y != 0 ? 1 / scale.y : 1,
                  scale.z != 0 ? 1 / scale.z : 1);
  anchor->setLocalPosition(Vec3(0));
  // The undo works axis by axis, so the anchor's axes must line up with the surface's.
  anchor->setLocalRotation(kIdentity);
  anchor->setLocalScale(undo);
  anchor_ = anchor;
  return anchor;
}

// Drawing mode hands the touch to the enemy's own EnemyCutter at once, while trajectory mode keeps
// it on this shuriken until Cut runs. Both try the armour first, and without a player controller
// nothing happens.
void ShurikenController::touchBodyPart(Collider& part) {
  Node& partNode = part.node();
  Node* root = partNode.root();
  Sliceable* s = firstSliceable(&partNode);
  if (!s) return;
  if (PC && PC->drawingControls) {
    auto* cutter = root->getComponent<EnemyCutter>();
    if (breakArmour(*s, *root)) {
      if (cutter) cutter->invincible.emplace_back(&partNode);
      return;
    }
    if (!cutter) return;
    cutter->recordTouch(node(), partNode, touchPoint(part), node().up());
  }
  if (PC && PC->trajectoryControls) {
    // Broken armour spends the shuriken, but the part it covered still counts as passed.
    breakArmour(*s, *root);
    recordForThisThrow(part);
  }
}

bool ShurikenController::breakArmour(Sliceable& s, Node& root) {
  // Armour is looked for as the first child only; an inactive one counts as absent, so the part
  // itself is touched.
  Node* armour = s.node().child(0);
  if (!armour || !armour->activeSelf() || !root.compareTag("Enemy")) return false;
  if (auto* armourControl = armour->getComponent<ArmorController>()) armourControl->Fracture();
  ReturnToPool();
  return true;
}

void ShurikenController::recordForThisThrow(Collider& collider) {
  Node& part = collider.node();
  Node* root = part.root();
  long k = indexOf(enemies, root);
  if (k < 0) {
    enemies.emplace_back(root);
    enemyParts.emplace_back();
    positions.emplace_back();
    directions.emplace_back();
    k = long(enemies.size()) - 1;
  }
  // A part touched again keeps the position and direction of its first touch.
  if (indexOf(enemyParts[k], &part) >= 0 || !root->compareTag("Enemy")) return;
  // Cut collects orders 1 to 4, so a part of order 0 would stay in the list unused.
  if (bodyPartOrder(&part) == 0) return;
  enemyParts[k].emplace_back(&part);
  positions[k].push_back(touchPoint(collider));
  directions[k].push_back(node().up());
}

void ShurikenController::cutAtOnce(Sliceable* s, const Collider& touched) {
  if (!s) return;
  auto* holder = s->getComponent<CutHolder>();
  // Without a record the shuriken would cut each fresh piece again as it flies through it.
  if (!holder || holder->cutBy(&node())) return;
  ++sliceId;
  holder->previousCuts.emplace_back(&node());
  holder->lastCutPlane = bladePlane(touched);
  s->cut(holder->lastCutPlane, sliceId);
}

void ShurikenController::Cut(int n) {
  if (!flying || !SceneController::levelActive) return;
  if (n < 0 || size_t(n) >= enemies.size()) return;
  const size_t k = size_t(n);
  std::vector<PartTouch> sorted;
  int lethalSum = 0;
  // Collects parts by ascending order, newest touch first within an order. Touches of orders 3, 1,
  // 3 come out as the second, the third, then the first, with lethalSum 6. Walking backwards lets
  // erase remove an entry without shifting those still to be visited.
  for (int t = 1; t <= 4; ++t)
    for (size_t i = enemyParts[k].size(); i-- > 0;) {
      if (bodyPartOrder(enemyParts[k][i].get()) != t) continue;
      sorted.push_back({enemyParts[k][i], positions[k][i], directions[k][i]});
      enemyParts[k].erase(enemyParts[k].begin() + long(i));
      positions[k].erase(positions[k].begin() + long(i));
      directions[k].erase(directions[k].begin() + long(i));
      if (t >= 3) lethalSum += t;
    }
  cutBodyParts(sorted, lethalSum, sliceId, true);
  // The four lists must lose entry k together, or the remaining enemies would be paired with
  // another's parts. Later entries move down by one, so indices taken before this call no longer
  // fit them.
  enemies.erase(enemies.begin() + long(k));
  enemyParts.erase(enemyParts.begin() + long(k));
  positions.erase(positions.begin() + long(k));
  directions.erase(directions.begin() + long(k));
}

}  // namespace arc
