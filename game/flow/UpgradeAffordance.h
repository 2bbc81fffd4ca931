#pragma once
// Makes the upgrade control say whether it can be bought: lit when the gold covers the price,
// greyed with "NEED n MORE GOLD" under it when it does not, and quiet once every upgrade is
// bought (the price reads "MAX").
#include <string>

#include "platform/core/Component.h"

namespace arc {

class SceneController;
class UIImage;
class UIText;

class UpgradeAffordance : public Behaviour {
  ARC_COMPONENT(UpgradeAffordance)
  Ref<UIImage> image;  // the control's face
  Ref<UIText> note;    // the reason under it
  Color readyColor{0.25f, 0.81f, 0.48f, 1};
  Color disabledColor{0.36f, 0.39f, 0.46f, 1};

  void reflect(Reflector& r) override;
  void update() override;

  // "" when affordable or sold out, else "NEED n MORE GOLD".
  static std::string reason(int gold, int price, bool soldOut);

 private:
  Ref<SceneController> SC;
  int shownGold_ = -1, shownPrice_ = -1;  // what the control shows now
};

}  // namespace arc
