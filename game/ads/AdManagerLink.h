#pragma once
// The level flow's view of the ad controller. The ad controller behaviour derives from this
// class, so the flow finds it with findFirst<AdManagerLink>() and works the same when the scene
// has none. The seconds counter lives here so that it reads 0 (no ad due) without a controller,
// and the ad controller's static of that name is this one.
#include "platform/core/Component.h"

namespace arc {

class AdManagerLink : public Behaviour {
 public:
  // Whole seconds of real time since the last interstitial or granted reward; survives reloads.
  static inline int timeSinceLastAd = 0;

  // Shows an interstitial when one is ready (the flow asks after a win).
  virtual void ShowInterstitial() = 0;
};

}  // namespace arc
