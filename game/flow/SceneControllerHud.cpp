// The HUD side of SceneController: UI fades, tutorial hints and the balloon gauge.
#include <algorithm>

#include "game/flow/SceneController.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/ui/UIGroup.h"

namespace arc {

namespace {
constexpr float kHudFadeRate = 8;  // per real second, as an easing factor
constexpr float kOpaqueEnough = 0.99f;
constexpr float kClearEnough = 0.01f;

bool contains(const std::vector<Ref<UIGroup>>& list, const UIGroup* group) {
  return std::any_of(list.begin(), list.end(),
                     [group](const Ref<UIGroup>& g) { return g == group; });
}

void remove(std::vector<Ref<UIGroup>>& list, const UIGroup* group) {
  list.erase(std::remove_if(list.begin(), list.end(),
                            [group](const Ref<UIGroup>& g) { return g == group; }),
             list.end());
}
}  // namespace

// Moves the group from one fade list to the other, so AnimateGUI never pulls one alpha both ways.
// Alpha is not reset: a group caught halfway out turns back from its present value.
void SceneController::AddToFadeIn(UIGroup* group) {
  if (!group) return;
  group->node().setActive(true);
  if (!contains(objsInFadeIn, group)) objsInFadeIn.emplace_back(group);
  group->interactable = true;
  remove(objsInFadeOut, group);
}

void SceneController::AddToFadeOut(UIGroup* group) {
  if (!group) return;
  if (!contains(objsInFadeOut, group)) objsInFadeOut.emplace_back(group);
  // Touches stop as soon as the fade begins, while the node stays active until AnimateGUI finishes
  // it.
  group->interactable = false;
  remove(objsInFadeIn, group);
}

void SceneController::AnimateGUI() {
  // At 60 frames per second this is about 0.13 of the remaining way per frame. Without the cap, a
  // frame longer than 0.125 s would carry alpha past its goal.
  const float f = std::min(kHudFadeRate * engine().time.unscaledDeltaTime, 1.0f);
  // Walk backwards so that finished groups can leave the list as we go.
  for (size_t i = objsInFadeIn.size(); i-- > 0;) {
    UIGroup* g = objsInFadeIn[i].get();
    // Easing only approaches 1, so a group counts as done at 0.99. Refs that have gone null are
    // dropped by the same branch.
    if (g && g->alpha < kOpaqueEnough)
      g->alpha += (1 - g->alpha) * f;
    else
      objsInFadeIn.erase(objsInFadeIn.begin() + std::ptrdiff_t(i));
  }
  for (size_t i = objsInFadeOut.size(); i-- > 0;) {
    UIGroup* g = objsInFadeOut[i].get();
    if (g && g->alpha > kClearEnough) {
      g->alpha -= g->alpha * f;
      continue;
    }
    if (g) g->node().setActive(false);
    objsInFadeOut.erase(objsInFadeOut.begin() + std::ptrdiff_t(i));
  }
}

// The fields do not follow level order: level 2 shows tutorial4. Other levels give nullptr, which
// both AddToFade methods ignore.
UIGroup* SceneController::tutorialFor(int lvl) const {
  switch (lvl) {
    case 1:
      return tutorial.get();
    case 2:
      return tutorial4.get();
    case 3:
      return tutorial3.get();
    case 4:
      return tutorial5.get();
    case 5:
      return tutorial2.get();
    default:
      return nullptr;
  }
}

void SceneController::ShowTut() {
  AddToFadeIn(tutorialFor(level));
}

void SceneController::HideTut() {
  AddToFadeOut(tutorialFor(level));
}

void SceneController::SetBalloonGUIPos() {
  if (!balloonGUI) return;
  Node& row = balloonGUI->node();
  Vec3 p = row.localPosition();
  // Computed from startValue rather than from the present x, so repeated calls do not drift.
  row.setLocalPosition({startValue + interval * float(budget()), p.y, p.z});
}

void SceneController::SetBalloonFill(int current, int max) {
  for (size_t i = 0; i < fills.size(); ++i) {
    // With max 5 and current 3, entries 0 and 1 fade out and the rest fade in: the gauge empties
    // from the front.
    if (int(i) < max - current)
      AddToFadeOut(fills[i].get());
    else
      AddToFadeIn(fills[i].get());
  }
}

}  // namespace arc
