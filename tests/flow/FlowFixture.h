#pragma once
// A headless engine with the local SDK stand-ins, a fresh save folder and the flow fixture
// scene (eight tiny level templates), driven frame by frame at 60 frames per second.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/GameModule.h"
#include "game/ads/AdManagerLink.h"
#include "game/flow/LevelResults.h"
#include "game/flow/SceneController.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/math/Random.h"
#include "platform/sdk/LocalSdk.h"
#include "platform/ui/UIGroup.h"
#include "platform/ui/UIText.h"
#include "tests/support/TempFolder.h"

namespace arc::test {

// Stands in for the ad controller: counts the interstitials the flow asks for.
class FakeAds : public AdManagerLink {
  ARC_COMPONENT(FakeAds)
  int interstitialsShown = 0;
  void ShowInterstitial() override { ++interstitialsShown; }
};

inline void resetFlowStatics() {
  SceneController::levelActive = true;
  SceneController::level = 0;
  SceneController::upgradeLevel = 0;
  SceneController::kills = 0;
  SceneController::progress = 0;
  SceneController::gold = 0;
  AdManagerLink::timeSinceLastAd = 0;
  levelResults().clear();
}

class FlowTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60;

  void SetUp() override {
    static bool registered = false;
    if (!registered) {
      registerAllComponents();
      ComponentRegistry::instance().add<FakeAds>();
      registered = true;
    }
    log::setStderr(false);
    Assets::instance().clearTemplates();
    Assets::instance().setRoot(ARC_TEST_DATA);
    scratch_ = std::make_unique<TempFolder>();  // a fresh folder: parallel runs never share it
    saveDir = scratch_->path();
    random().seed(7);
    resetFlowStatics();
    newEngine();
  }

  void TearDown() override {
    engine_.reset();
    sdk_.reset();
    Assets::instance().clearTemplates();
    Assets::instance().setRoot(ARC_ASSET_DIR);
  }

  // A new process run on the same save folder: the store is read from disk again.
  void newEngine() {
    engine_.reset();
    sdk_.reset();
    engine_ = std::make_unique<Engine>();
    engine_->store.open(saveDir);
    sdk_ = std::make_unique<LocalSdk>(SdkSettings{}, random());
    sdk_->install(*engine_, Browser::Mode::Record);
    engine_->buildScenes = {"scenes/flow.json"};
  }

  // The fixture scene plus extra root nodes, written to the save folder.
  void addRootNodes(const nlohmann::json& nodes) {
    nlohmann::json doc;
    std::ifstream(std::string(ARC_TEST_DATA) + "/scenes/flow.json") >> doc;
    for (const auto& n : nodes)
      doc["nodes"].push_back(n);
    std::string path = saveDir + "/scene.json";
    std::ofstream(path) << doc.dump();
    engine_->buildScenes = {path};
  }

  void launch() { ASSERT_EQ(engine_->loadSceneNow(0), ""); }
  void frames(int n, float dt = kFrame) {
    for (int i = 0; i < n; ++i)
      engine_->step(dt);
  }
  void seconds(float s) { frames(int(s * 60 + 0.5f)); }

  Engine& engine() { return *engine_; }
  Store& store() { return engine_->store; }
  SceneController& sc() {
    auto* c = engine_->scene().findFirst<SceneController>();
    EXPECT_NE(c, nullptr);
    return *c;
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
  UIGroup& group(const std::string& name) { return *node(name)->getComponent<UIGroup>(); }
  std::string text(const std::string& name) { return node(name)->getComponent<UIText>()->text; }

  // Every analytics line written so far.
  std::vector<nlohmann::ordered_json> analyticsLines() {
    std::vector<nlohmann::ordered_json> out;
    std::ifstream in(saveDir + "/analytics.jsonl");
    for (std::string line; std::getline(in, line);)
      if (!line.empty()) out.push_back(nlohmann::ordered_json::parse(line));
    return out;
  }
  // The level slot whose template is in the scene, or -1.
  int clonedSlot() {
    for (int i = 1; i <= 8; ++i)
      if (engine_->scene().findByName("Level0" + std::to_string(i) + "")) return i - 1;
    return -1;
  }

  std::unique_ptr<TempFolder> scratch_;
  std::string saveDir;
  std::unique_ptr<LocalSdk> sdk_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace arc::test
