#pragma once
// A headless engine at 60 frames per second with the local SDK stand-ins, a fresh save folder
// and a scene holding the ad controller prefab. The ad network records when the controller asks
// it for full-screen ads, so tests can read the retry delays off the clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/GameModule.h"
#include "game/ads/AdManager.h"
#include "game/ads/AdSession.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/math/Random.h"
#include "platform/sdk/LocalSdk.h"
#include "platform/sdk/Sdk.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIGroup.h"
#include "tests/support/TempFolder.h"

namespace arc::test {

class RecordingAdNetwork : public SimulatedAdNetwork {
 public:
  using SimulatedAdNetwork::SimulatedAdNetwork;
  void loadInterstitial(const std::string& id) override {
    interstitialLoads.push_back(engine().time.unscaledTime);
    SimulatedAdNetwork::loadInterstitial(id);
  }
  void loadRewardedAd(const std::string& id) override {
    rewardedLoads.push_back(engine().time.unscaledTime);
    SimulatedAdNetwork::loadRewardedAd(id);
  }
  std::vector<double> interstitialLoads, rewardedLoads;  // real time of each request
};

// Ads that always fill after a quarter second, show for 5 s (rewarded 15 s, closable after
// 5 s), never fail to display, and a reachable network.
inline SdkSettings testSettings() {
  SdkSettings s;
  s.sdkKey = std::string(86, 'k');
  s.bannerAdUnitId = "0123456789abcdef";
  s.interstitialAdUnitId = "1111222233334444";
  s.rewardedAdUnitId = "aaaabbbbccccdddd";
  s.legalPageUrl = "https://arcblade.example/legal";
  s.networkReachable = true;
  s.adNetwork.initDelaySeconds = 0.5f;
  s.adNetwork.consentApplies = true;
  s.adNetwork.loadDelayMinSeconds = s.adNetwork.loadDelayMaxSeconds = 0.25f;
  s.adNetwork.loadFailureRate = 0;
  s.adNetwork.fillRate = 1;
  s.adNetwork.displayFailureRate = 0;
  s.adNetwork.interstitial = {5, 5};
  s.adNetwork.rewarded = {15, 5};
  return s;
}

class AdsTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60;

  void SetUp() override {
    static bool registered = false;
    if (!registered) {
      registerAllComponents();
      registered = true;
    }
    log::setStderr(false);
    Assets::instance().clearTemplates();
    Assets::instance().setRoot(ARC_ASSET_DIR);
    scratch_ = std::make_unique<TempFolder>();  // a fresh folder: parallel runs never share it
    saveDir = scratch_->path();
    random().seed(11);
    settings = testSettings();
  }

  void TearDown() override {
    engine_.reset();
    ads_.reset();
    sdk_.reset();
    AdManager::resetProcessState();
    Assets::instance().clearTemplates();
  }

  // A new process on the same save folder: fresh statics, SDK and store read from disk.
  void newProcess() {
    engine_.reset();
    ads_.reset();
    sdk_.reset();
    AdManager::resetProcessState();
    engine_ = std::make_unique<Engine>();
    engine_->store.open(saveDir);
    sdk_ = std::make_unique<LocalSdk>(settings, random());
    sdk_->install(*engine_, Browser::Mode::Record);
    ads_ = std::make_unique<RecordingAdNetwork>(settings.adNetwork, random(), &sdk_->network());
    ads_->attach(*engine_);
    sdk().ads = ads_.get();
    const std::string scene = saveDir + "/scene.json";
    std::ofstream(scene) << R"({"nodes": [{"prefab": "prefabs/ad_manager.json"}]})";
    engine_->buildScenes = {scene};
  }
  void launch() {
    newProcess();
    ASSERT_EQ(engine_->loadSceneNow(0), "");
  }
  void reload() {
    engine_->loadScene(0);
    frames(1);
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i)
      engine_->step(kFrame);
  }
  void seconds(float s) { frames(int(s * 60 + 0.5f)); }

  Engine& engine() { return *engine_; }
  RecordingAdNetwork& net() { return *ads_; }
  AdManager& am() {
    auto* c = engine_->scene().findFirst<AdManager>();
    EXPECT_NE(c, nullptr);
    return *c;
  }
  AdSession& session() {
    AdSession* s = AdSession::current();
    EXPECT_NE(s, nullptr);
    return *s;
  }
  Node* node(const std::string& name) {
    Node* found = nullptr;
    engine_->scene().forEachNode(
        [&](Node& n) {
          if (!found && n.name == name) found = &n;
        },
        true);
    return found;
  }
  void press(const std::string& name) {
    ASSERT_TRUE(node(name)->getComponent<UIButton>()->press());
  }
  void tap(Vec2 screen) {
    engine_->input.queue({PointerEvent::Type::Press, 0, screen});
    frames(1);
    engine_->input.queue({PointerEvent::Type::Release, 0, screen});
    frames(1);
  }

  // The ad events sent or queued so far, as compact JSON lines.
  std::vector<std::string> adLines() {
    sdk().analytics->sendEventsBuffer();
    std::vector<std::string> out;
    std::ifstream in(saveDir + "/" + settings.analyticsFileName);
    for (std::string line; std::getline(in, line);)
      if (!line.empty()) out.push_back(nlohmann::ordered_json::parse(line).dump());
    return out;
  }
  std::vector<std::string> newAdLines() {
    std::vector<std::string> all = adLines();
    std::vector<std::string> fresh(all.begin() + long(seen_), all.end());
    seen_ = all.size();
    return fresh;
  }

  std::unique_ptr<TempFolder> scratch_;
  std::string saveDir;
  SdkSettings settings;
  std::unique_ptr<LocalSdk> sdk_;
  std::unique_ptr<RecordingAdNetwork> ads_;
  std::unique_ptr<Engine> engine_;
  size_t seen_ = 0;
};

// One expected ad event line.
inline std::string adLine(const std::string& event, const std::string& type,
                          const std::string& placement, const std::string& result,
                          bool connection = true) {
  nlohmann::ordered_json params;
  params["ad_type"] = type;
  if (!placement.empty()) params["placement"] = placement;
  params["result"] = result;
  params["connection"] = connection;
  nlohmann::ordered_json line;
  line["event"] = event;
  line["params"] = params;
  return line.dump();
}

}  // namespace arc::test
