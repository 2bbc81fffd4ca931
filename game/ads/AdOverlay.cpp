#include "game/ads/AdOverlay.h"

#include <cmath>
#include <string>

#include "game/audio/Sfx.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/sdk/Sdk.h"
#include "platform/sdk/SimulatedAdNetwork.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"

namespace arc {
namespace {

void setActive(const Ref<Node>& node, bool on) {
  if (node && node->activeSelf() != on) node->setActive(on);
}

void setText(const Ref<UIText>& label, const std::string& text) {
  if (label) label->text = text;
}

}  // namespace

void AdOverlay::reflect(Reflector& r) {
  r.field("panel", panel);
  r.field("adTitle", adTitle);
  r.field("countdown", countdown);
  r.field("rewardNote", rewardNote);
  r.field("closeButton", closeButton);
  r.field("closeImage", closeImage);
  r.field("closeLabel", closeLabel);
  r.field("banner", banner);
  r.field("bannerImage", bannerImage);
  r.field("closeLockedColor", closeLockedColor);
  r.field("closeOpenColor", closeOpenColor);
  r.op("Close", this, &AdOverlay::Close);
  r.op("Click", this, &AdOverlay::Click);
}

SimulatedAdNetwork* AdOverlay::network() {
  return dynamic_cast<SimulatedAdNetwork*>(sdk().ads);
}

bool AdOverlay::fullscreenAdShowing() {
  SimulatedAdNetwork* net = network();
  return net && net->presentation();
}

void AdOverlay::awake() {
  lateUpdate();
}

void AdOverlay::update() {
  // An ad covers the whole screen: no touch of this frame is the game's, whichever behaviour
  // reads input first.
  SimulatedAdNetwork* net = network();
  if (net && net->presentation() && Engine::exists() && engine().input.touchCount() > 0)
    engine().input.pointerOverUi = true;
}

void AdOverlay::lateUpdate() {
  showPresentation();
  showBanner();
}

void AdOverlay::showPresentation() {
  SimulatedAdNetwork* net = network();
  const AdPresentation* shown = net ? net->presentation() : nullptr;
  setActive(panel, shown != nullptr);
  // A full-screen ad has the sound to itself: the game behind it plays on unheard.
  holdGameSound(shown != nullptr);
  if (!shown) return;
  const bool rewarded = shown->kind == FullscreenAdKind::Rewarded;
  setText(adTitle, rewarded ? "Rewarded video" : "Advertisement");
  setText(countdown, std::to_string(int(std::ceil(shown->secondsLeft))));
  if (rewarded)
    setText(rewardNote,
            shown->rewardGranted ? "Reward granted" : "Watch to the end for the reward");
  else
    setText(rewardNote, "");
  setActive(closeButton, true);
  if (closeImage) closeImage->color = shown->closeAllowed ? closeOpenColor : closeLockedColor;
  setText(closeLabel, shown->closeAllowed ? "X" : "...");
}

void AdOverlay::holdGameSound(bool on) {
  sfx::holdMusic(sfx::MusicHold::FullscreenAd, on);
  sfx::holdEffects(sfx::EffectsHold::FullscreenAd, on);
}

void AdOverlay::onDestroy() {
  // The next scene's overlay holds the sound again if the ad is still up.
  holdGameSound(false);
}

void AdOverlay::showBanner() {
  SimulatedAdNetwork* net = network();
  const BannerView* view = net ? net->drawnBanner() : nullptr;
  // A full-screen ad covers everything: the banner steps aside while it shows, as a real ad
  // view would, and comes back when it closes.
  setActive(banner, view != nullptr && !net->presentation());
  // The SDK's background has no alpha (the ad's own picture would cover it); with no picture
  // to show, the strip is drawn in its colour, opaque.
  if (view && bannerImage)
    bannerImage->color = Color{view->background.r, view->background.g, view->background.b, 1};
}

void AdOverlay::Close() {
  if (SimulatedAdNetwork* net = network()) net->close();
}

void AdOverlay::Click() {
  if (SimulatedAdNetwork* net = network()) net->click();
}

}  // namespace arc
