#pragma once
// Puts the local ad network on the game's screen: while a full-screen ad shows, a panel covers
// the screen with the ad's kind, its countdown and a close control that unlocks when the ad
// allows it; the banner is a strip at the bottom in its background colour, hidden while the
// full-screen ad is up. The panel and strip
// are UI touch targets, so taps on them never reach the game world: a tap on the panel is a
// click on the ad, a tap on the close control closes it.
#include "platform/core/Component.h"

namespace arc {

class Node;
class UIImage;
class UIText;
class SimulatedAdNetwork;

class AdOverlay : public Behaviour {
  ARC_COMPONENT(AdOverlay)

  Ref<Node> panel;         // full-screen ad, active while one shows
  Ref<UIText> adTitle;     // "Interstitial" or "Rewarded video"
  Ref<UIText> countdown;   // seconds left
  Ref<UIText> rewardNote;  // rewarded ads: what closing now means
  Ref<Node> closeButton;
  Ref<UIImage> closeImage;
  Ref<UIText> closeLabel;
  Ref<Node> banner;  // bottom strip, active while the banner is drawn
  Ref<UIImage> bannerImage;
  Color closeLockedColor{0.35f, 0.37f, 0.42f, 1};
  Color closeOpenColor{0.95f, 0.97f, 1, 1};

  void reflect(Reflector& r) override;
  void awake() override;
  void update() override;
  void lateUpdate() override;
  void onDestroy() override;

  // The panel's controls.
  void Close();
  void Click();

  // A full-screen ad is on the screen (nothing of the game's should open over it).
  static bool fullscreenAdShowing();

 private:
  static SimulatedAdNetwork* network();
  void showPresentation();
  void showBanner();
  static void holdGameSound(bool on);
};

}  // namespace arc
