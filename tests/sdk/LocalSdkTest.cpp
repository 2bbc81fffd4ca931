#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/sdk/LocalSdk.h"
#include "platform/sdk/Sdk.h"
#include "tests/support/TempFolder.h"

namespace arc {
namespace {
namespace fs = std::filesystem;

const std::string kFixture = std::string(ARC_TEST_DATA) + "/sdk_test.json";

struct LocalSdkFixture : ::testing::Test {
  Engine engine;
  std::string dir;
  void SetUp() override {
    log::setStderr(false);
    dir = (fs::temp_directory_path() / ("arc-localsdk-" + std::to_string(::getpid()))).string();
    fs::remove_all(dir);
    engine.store.open(dir);
  }
  void TearDown() override {
    fs::remove_all(dir);
    log::setStderr(true);
  }
  void run(float seconds) {
    for (int i = 0; i < int(seconds * 60 + 0.5f); ++i)
      engine.step(1.0f / 60);
  }
};

TEST_F(LocalSdkFixture, InstalledStandInsFollowTheSettingsFileAndUninstallWhenGone) {
  std::string error;
  auto local = LocalSdk::create(kFixture, error);
  ASSERT_TRUE(local) << error;
  local->install(engine, Browser::Mode::Record);
  local->install(engine, Browser::Mode::Record);  // once only: one ticker
  SdkServices& services = sdk();
  ASSERT_EQ(services.ads, &local->ads());
  ASSERT_NE(services.settings, nullptr);

  // The settings force the network off: loads fail for it, and only the key from the file
  // initialises the network.
  EXPECT_FALSE(services.network->reachable());
  bool consentApplies = true;
  services.ads->events().initialized.add(
      [&](const SdkConfiguration& c) { consentApplies = c.consentDialogApplies; });
  int failedCode = 0;
  services.ads->events().interstitial.loadFailed.add(
      [&](const std::string&, int code) { failedCode = code; });
  services.ads->setSdkKey(services.settings->sdkKey);
  services.ads->initialize();
  run(0.05f);
  EXPECT_FALSE(services.ads->isInitialized());
  run(0.1f);
  EXPECT_TRUE(services.ads->isInitialized());
  EXPECT_FALSE(consentApplies);
  services.ads->loadInterstitial(services.settings->interstitialAdUnitId);
  run(0.25f);
  EXPECT_EQ(failedCode, kAdNetworkError);

  EXPECT_TRUE(services.browser->open(services.settings->legalPageUrl));
  EXPECT_EQ(local->browser().opened().size(), 1u);

  services.analytics->reportEvent("level_start", EventParams().set("level", 1));
  services.analytics->sendEventsBuffer();
  EXPECT_TRUE(fs::exists(fs::path(dir) / "events-test.jsonl"));

  local.reset();
  EXPECT_EQ(sdk().ads, nullptr);
  EXPECT_EQ(sdk().settings, nullptr);
  run(1);  // the engine's tickers outlive the stand-ins harmlessly
}

TEST_F(LocalSdkFixture, ABadSettingsFileGivesNoStandIns) {
  const fs::path bad = fs::path(dir) / "sdk.json";
  fs::create_directories(dir);
  std::ifstream in(kFixture);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  text.replace(text.find("\"fillRate\": 1"), 13, "\"fillRate\": 2");
  std::ofstream(bad) << text;
  std::string error;
  EXPECT_EQ(LocalSdk::create(bad.string(), error), nullptr);
  EXPECT_NE(error.find(bad.string() + ": adNetwork.fillRate"), std::string::npos) << error;
}

// Events still queued when the game goes to the background, or quits, reach the file: an ad
// that closes at the end of a session is not lost.
TEST(LocalSdk, QueuedEventsAreSentWhenTheGameGoesToTheBackgroundOrQuits) {
  log::setStderr(false);
  test::TempFolder dir;  // no other engine runs: after the game's, none is left
  const std::string folder = dir.path();
  std::string file;
  auto lines = [&] {
    std::ifstream in(file);
    int n = 0;
    for (std::string l; std::getline(in, l);)
      ++n;
    return n;
  };
  std::string error;
  auto local = LocalSdk::create(kFixture, error);
  ASSERT_TRUE(local) << error;
  auto game = std::make_unique<Engine>();
  game->store.open(folder);
  local->install(*game, Browser::Mode::Record);
  file = local->analytics().filePath();
  ASSERT_EQ(file.rfind(folder, 0), 0u) << file;
  sdk().analytics->reportEvent("video_ads_start", EventParams{});
  EXPECT_EQ(lines(), 0);
  game->setFocus(false);
  EXPECT_EQ(lines(), 1);
  game->setFocus(true);
  sdk().analytics->reportEvent("video_ads_watch", EventParams{});
  game.reset();  // the engine ends first, as in the game's main
  local.reset();
  EXPECT_EQ(lines(), 2);
  log::setStderr(true);
}

}  // namespace
}  // namespace arc
