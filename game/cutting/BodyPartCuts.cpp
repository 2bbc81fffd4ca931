/*
 * Cuts a batch of recorded touches in list order, each with its own plane and a fresh id, and
 * extends a hit on one lethal part to the other. The pivot beside each sliceable links the parts:
 * it names the parent cutter and the other lethal body, and receives the kill flag before the cut.
 */
#include "game/cutting/BodyPartCuts.h"

#include <algorithm>

#include "game/cutting/KeshFixPivot.h"
#include "game/cutting/PieceShaping.h"
#include "platform/core/Node.h"
#include "platform/slicer/Sliceable.h"

namespace arc {

namespace {

bool batchHolds(const std::vector<PartTouch>& parts, const Node* node) {
  return std::any_of(parts.begin(), parts.end(),
                     [node](const PartTouch& t) { return t.part.get() == node; });
}

void cutWith(Sliceable* s, const Plane& plane, int32_t& sliceId) {
  // The id advances even when there is nothing to cut, so ids can have gaps.
  ++sliceId;
  if (s) s->cut(plane, sliceId);
}

// Gives null when the pivot or its otherBody is absent, which cutWith accepts.
Sliceable* otherLethalSliceable(KeshFixPivot* pivot) {
  if (!pivot || !pivot->otherBody) return nullptr;
  return pivot->otherBody->getComponent<Sliceable>();
}

}  // namespace

// Only a single character from 1 to 4 counts: "3" gives 3, while "12" and "5" give 0.
int bodyPartOrder(const Node* node) {
  if (!node) return 0;
  const std::string& t = node->tag;
  if (t.size() != 1 || t[0] < '1' || t[0] > '4') return 0;
  return t[0] - '0';
}

KeshFixPivot* pivotOf(Node* part) {
  Sliceable* s = firstSliceable(part);
  return s ? s->getComponent<KeshFixPivot>() : nullptr;
}

void cutBodyParts(const std::vector<PartTouch>& parts, int lethalSum, int32_t& sliceId,
                  bool skipLimbsOfCutParents) {
  KeshFixPivot::KillsAfterBatch killsAfterBatch;
  for (const PartTouch& touch : parts) {
    Sliceable* s = firstSliceable(touch.part.get());
    if (!s) continue;
    KeshFixPivot* pivot = s->getComponent<KeshFixPivot>();
    const int order = bodyPartOrder(&s->node());
    if (skipLimbsOfCutParents && (order == 1 || order == 2) && pivot && pivot->parentCutter &&
        batchHolds(parts, pivot->parentCutter.get()))
      continue;
    const Plane plane = Plane::fromPointNormal(touch.position, touch.direction);
    // The lethal part not passed through is cut by the same plane: before the hips when they
    // were the one hit, after the chest when it was.
    if (lethalSum == 4 && order == 4) cutWith(otherLethalSliceable(pivot), plane, sliceId);
    if (pivot) pivot->killshot = lethalSum > 0;
    cutWith(s, plane, sliceId);
    // A sum of 3 means the chest alone was hit, so the hips are cut here. With both hit the sum is
    // 7 and neither extra cut runs, as each part has its own touch.
    if (lethalSum == 3 && order == 3) cutWith(otherLethalSliceable(pivot), plane, sliceId);
  }
}

}  // namespace arc
