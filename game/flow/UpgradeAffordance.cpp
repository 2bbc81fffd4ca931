#include "game/flow/UpgradeAffordance.h"

#include "game/flow/SceneController.h"
#include "platform/core/Scene.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"

namespace arc {

namespace {
constexpr int kSoldOutPrice = 9999999;  // the price once no upgrade is left
}

void UpgradeAffordance::reflect(Reflector& r) {
  r.field("image", image);
  r.field("note", note);
  r.field("readyColor", readyColor);
  r.field("disabledColor", disabledColor);
}

std::string UpgradeAffordance::reason(int gold, int price, bool soldOut) {
  if (soldOut || gold >= price) return "";
  return "NEED " + std::to_string(price - gold) + " MORE GOLD";
}

void UpgradeAffordance::update() {
  if (!SC) SC = scene()->findFirst<SceneController>();
  if (!SC) return;
  // Only a change of gold or price rewrites the control: no text is built frame after frame.
  if (SceneController::gold == shownGold_ && SC->nextUpgradeCost == shownPrice_) return;
  shownGold_ = SceneController::gold;
  shownPrice_ = SC->nextUpgradeCost;
  const bool soldOut = SC->nextUpgradeCost >= kSoldOutPrice;
  const std::string why = reason(SceneController::gold, SC->nextUpgradeCost, soldOut);
  if (image) image->color = why.empty() && !soldOut ? readyColor : disabledColor;
  if (note) note->text = why;
}

}  // namespace arc
