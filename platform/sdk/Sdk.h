#pragma once
// The process-wide SDK services the game calls (ad mediation, analytics, social, network
// reachability, the browser) and the settings they were made from. They outlive every scene;
// whoever installs them (the app, a test) keeps them alive. An absent service reads nullptr.
#include "platform/sdk/AdMediation.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/Browser.h"
#include "platform/sdk/NetworkReachability.h"
#include "platform/sdk/SdkSettings.h"
#include "platform/sdk/SocialSdk.h"

namespace arc {

struct SdkServices {
  AdMediation* ads = nullptr;
  Analytics* analytics = nullptr;
  SocialSdk* social = nullptr;
  NetworkReachability* network = nullptr;
  Browser* browser = nullptr;
  const SdkSettings* settings = nullptr;
};

SdkServices& sdk();

}  // namespace arc
