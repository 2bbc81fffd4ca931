/*
 * Picks one insert template for a slot and clones it under the slot's node. The start step widens
 * the candidate list by level, draws an index, places the result and updates the shared statics.
 * Later slots read those statics, so the order in which slots start affects what they draw.
 */
#include "game/enemies/InsertActivator.h"

#include "game/enemies/InsertController.h"
#include "game/flow/SceneController.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/math/Random.h"

namespace arc {
namespace {

bool hasTag(const Ref<Node>& insert, const char* tag) {
  return insert && insert->compareTag(tag);
}

void append(std::vector<Ref<Node>>& to, const std::vector<Ref<Node>>& from) {
  to.insert(to.end(), from.begin(), from.end());
}

}  // namespace

void InsertActivator::reflect(Reflector& r) {
  r.field("allInserts", allInserts);
  r.field("trapInserts", trapInserts);
  r.field("buildingInserts", buildingInserts);
  r.field("animalInserts", animalInserts);
  r.field("posComparer", posComparer);
}

void InsertActivator::start() {
  const int level = SceneController::level;
  if (level == 1) return;  // the first level teaches walking: every slot stays empty
  // Taken before anything is appended: the simple inserts keep the front of the list, so an index
  // below this count means a simple one.
  const int simpleCount = int(allInserts.size());
  gatherCandidates(level);
  if (allInserts.empty()) return;
  const int a = drawCandidate(level, simpleCount);
  if (a < simpleCount) ++simple;
  const Ref<Node> chosen = allInserts[size_t(a)];
  if (!chosen) return;
  place(*chosen);
  if (chosen->compareTag("withAnimal")) spawnedAnimal = true;
}

void InsertActivator::gatherCandidates(int level) {
  if (level > 3) append(allInserts, trapInserts);
  if (level > 2) append(allInserts, buildingInserts);
  if (level > 5 && !spawnedAnimal) append(allInserts, animalInserts);
}

// The redraws only run while a fitting candidate exists, so a slot with unfit data still
// takes its first draw instead of hanging the level load.
int InsertActivator::drawCandidate(int level, int simpleCount) const {
  const int count = int(allInserts.size());
  int a = random().range(0, count);
  if (level <= 5) {
    bool anyWithoutBarrel = false;
    for (const Ref<Node>& insert : allInserts)
      anyWithoutBarrel = anyWithoutBarrel || !hasTag(insert, "withBarrel");
    while (anyWithoutBarrel && hasTag(allInserts[size_t(a)], "withBarrel"))
      a = random().range(0, count);
  }
  // After two simple choices the draw repeats until it leaves the front part: with 3 simple and 2
  // trap inserts, only 3 or 4 passes. The count check keeps the loop from running forever when
  // there are only simple inserts.
  if (a < simpleCount && simple > 1 && count > simpleCount) {
    while (a < simpleCount)
      a = random().range(0, count);
  }
  return a;
}

void InsertActivator::place(const Node& insert) {
  Node* clone = scene()->instantiate(insert, node().position(), kIdentity, &node());
  clone->setLocalPosition(Vec3(0));
  clone->setLocalRotation(kIdentity);
  // Set before activation, because the controller's start reads it to decide which enemies may be
  // armed.
  if (auto* controller = clone->getComponent<InsertController>())
    controller->posComparer = posComparer;
  clone->setActive(true);
}

}  // namespace arc
