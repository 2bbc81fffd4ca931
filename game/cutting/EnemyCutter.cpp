/*
 * Collects the touches of flying shurikens on body parts and turns them into a single group cut.
 * recordTouch files each touch under its shuriken and arms a countdown, which update runs down
 * before calling Cut. Cut drops the parts that another cut will take along, empties the batch,
 * orders the rest by body part and passes them to cutBodyParts. The part, position and direction
 * lists are parallel, so they must grow and be cleared together.
 */
#include "game/cutting/EnemyCutter.h"

#include <algorithm>

#include "game/cutting/BodyPartCuts.h"
#include "game/cutting/KeshFixPivot.h"
#include "game/cutting/PieceShaping.h"
#include "game/flow/SceneController.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/slicer/Sliceable.h"

namespace arc {

namespace {

template <class T>
bool holds(const std::vector<Ref<T>>& list, const T* x) {
  return std::any_of(list.begin(), list.end(), [x](const Ref<T>& r) { return r.get() == x; });
}

bool gathered(const std::vector<PartTouch>& parts, const Node* node) {
  return std::any_of(parts.begin(), parts.end(),
                     [node](const PartTouch& t) { return t.part.get() == node; });
}

}  // namespace

void EnemyCutter::reflect(Reflector& r) {
  r.field("shurikens", shurikens);
  r.field("invincible", invincible);
  r.field("enemyParts", enemyParts);
  r.field("positions", positions);
  r.field("directions", directions);
  r.field("aboutToCut", aboutToCut);
  r.field("delay", delay);
  r.field("startDelay", startDelay);
  r.op("Cut", this, &EnemyCutter::Cut);
}

void EnemyCutter::start() {
  // Keeps the configured wait, because update counts delay itself down and needs a value to refill
  // it from.
  startDelay = delay;
}

void EnemyCutter::update() {
  if (!aboutToCut) return;
  delay -= engine().time.deltaTime;
  // The cut waits until the countdown is below zero: with a delay of 0.1 and frames of 0.04 it
  // reads 0.06, 0.02, then -0.02, and the third frame cuts.
  if (delay >= 0) return;
  Cut();
  aboutToCut = false;
  delay = startDelay;
}

void EnemyCutter::recordTouch(Node& shuriken, Node& part, const Vec3& position,
                              const Vec3& direction) {
  auto it = std::find_if(shurikens.begin(), shurikens.end(),
                         [&shuriken](const Ref<Node>& s) { return s.get() == &shuriken; });
  size_t i = size_t(it - shurikens.begin());
  if (it == shurikens.end()) {
    shurikens.emplace_back(&shuriken);
    enemyParts.emplace_back();
    positions.emplace_back();
    directions.emplace_back();
    i = shurikens.size() - 1;
  }
  // A repeated pair keeps the position and direction of its first touch. Skipping all three pushes
  // together keeps index b valid across the lists in Cut.
  if (!holds(enemyParts[i], &part)) {
    enemyParts[i].emplace_back(&part);
    positions[i].push_back(position);
    directions[i].push_back(direction);
  }
  aboutToCut = true;
}

void EnemyCutter::resetBatch() {
  shurikens.clear();
  invincible.clear();
  enemyParts.clear();
  positions.clear();
  directions.clear();
}

void EnemyCutter::Cut() {
  if (!SceneController::levelActive) return;
  // Gather in touch order. A limb whose parentCutter came first, or a lethal part whose twin
  // came first, is left to that cut; an armoured part waits until its armour is gone.
  std::vector<PartTouch> gatheredParts;
  for (size_t i = 0; i < enemyParts.size(); ++i)
    for (size_t b = 0; b < enemyParts[i].size(); ++b) {
      Node* part = enemyParts[i][b].get();
      Sliceable* s = firstSliceable(part);
      if (!s) continue;
      KeshFixPivot* pivot = s->getComponent<KeshFixPivot>();
      const int order = bodyPartOrder(&s->node());
      if (pivot && (order == 1 || order == 2) && pivot->parentCutter &&
          gathered(gatheredParts, pivot->parentCutter.get()))
        continue;
      // otherBody is a sliceable node while the batch holds the parts above such nodes, hence the
      // comparison with its parent.
      if (pivot && (order == 3 || order == 4) && pivot->otherBody &&
          gathered(gatheredParts, pivot->otherBody->parent()))
        continue;
      // A part listed in invincible still goes through once its sliceable node has no children
      // left.
      if (!holds(invincible, part) || s->node().childCount() == 0)
        gatheredParts.push_back({part, positions[i][b], directions[i][b]});
    }
  resetBatch();

  // Sort by body-part order and merge repeats: walking each order from the last touch back, the
  // last touch of a part is the one kept.
  std::vector<PartTouch> sorted;
  int lethalSum = 0;
  // Going backwards, an erase shifts only entries already visited. Parts of orders 3, 1, 2 come
  // out as 1, 2, 3 with a lethalSum of 3; one part of order 3 and one of order 4 give 7. Parts of
  // any other order are left out.
  for (int t = 1; t <= 4; ++t)
    for (size_t x = gatheredParts.size(); x-- > 0;) {
      if (bodyPartOrder(gatheredParts[x].part.get()) != t) continue;
      if (!gathered(sorted, gatheredParts[x].part.get())) {
        sorted.push_back(gatheredParts[x]);
        if (t >= 3) lethalSum += t;
      }
      gatheredParts.erase(gatheredParts.begin() + long(x));
    }
  cutBodyParts(sorted, lethalSum, sliceId, false);
}

}  // namespace arc
