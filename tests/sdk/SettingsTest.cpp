/*
 * Checks how the SDK settings are read from JSON, how faults are reported, and that the SDK key
 * stays out of error messages and the log. The parsing tests take the fixture document, damage one
 * field and look at the error text and the untouched output. The last test runs the local SDK with
 * a log file open, closes the file and then searches it for pieces of the key.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/sdk/LocalSdk.h"
#include "platform/sdk/SdkSettings.h"

namespace arc {
namespace {
namespace fs = std::filesystem;
using nlohmann::json;

const std::string kFixture = std::string(ARC_TEST_DATA) + "/sdk_test.json";

// Parses the file anew on each call, so a caller can damage its copy freely. A missing or
// malformed fixture makes the parser throw, which fails the calling test.
json fixtureDoc() {
  std::ifstream in(kFixture);
  return json::parse(in);
}

TEST(SdkSettings, TheShippedAndTheTestFilesLoad) {
  log::setStderr(false);
  SdkSettings shipped;
  std::string error;
  ASSERT_TRUE(loadSdkSettings(kSdkSettingsPath, shipped, error)) << error;
  EXPECT_TRUE(isSdkKey(shipped.sdkKey));
  EXPECT_FALSE(shipped.networkReachable.has_value());  // "auto"

  SdkSettings s;
  ASSERT_TRUE(loadSdkSettings(kFixture, s, error)) << error;
  EXPECT_EQ(s.bannerAdUnitId, "0123456789abcdef");
  EXPECT_EQ(s.interstitialAdUnitId, "fedcba9876543210");
  EXPECT_EQ(s.rewardedAdUnitId, "00112233445566ff");
  EXPECT_EQ(s.legalPageUrl, "https://arcblade.example/legal");
  // The optional has three states: empty for "auto", true and false. Comparing with a filled
  // optional tells a forced "off" from a value that was never set.
  EXPECT_EQ(s.networkReachable, std::optional<bool>(false));
  EXPECT_FLOAT_EQ(s.adNetwork.loadDelayMinSeconds, 0.2f);
  EXPECT_FALSE(s.adNetwork.consentApplies);
  // The expected value is the built-in default, taken from a fresh AdNetworkSettings so that no
  // second copy of the number has to be kept here.
  EXPECT_EQ(s.adNetwork.rewarded.durationSeconds, AdNetworkSettings{}.rewarded.durationSeconds);
  EXPECT_EQ(s.analyticsFileName, "events-test.jsonl");
  log::setStderr(true);
}

TEST(SdkSettings, BrokenFieldsAreNamedAndTheKeyIsNeverQuoted) {
  const std::string key = fixtureDoc()["sdkKey"];
  struct Case {
    const char* pointer;
    json value;  // null removes the field
    // Text that must occur in the error: the dotted path of the field, then the start of the
    // reason.
    const char* field;
  };
  const Case cases[] = {
      {"/sdkKey", nullptr, "sdkKey: missing"},
      {"/sdkKey", key.substr(0, 85), "sdkKey: expected 86 characters"},
      {"/sdkKey", key.substr(0, 85) + "!", "sdkKey: expected 86 characters"},
      {"/sdkKey", 42, "sdkKey: expected a string"},
      {"/adUnits/banner", "0123456789ABCDEF", "adUnits.banner: expected 16 lowercase hex"},
      {"/adUnits/rewarded", nullptr, "adUnits.rewarded: missing"},
      {"/legalPageUrl", "file:///etc/passwd", "legalPageUrl: expected an http or https"},
      {"/adNetwork/fillRate", 1.5, "adNetwork.fillRate: expected a number in [0, 1], got 1.5"},
      {"/adNetwork/loadFailureRate", "0.1", "adNetwork.loadFailureRate: expected a number"},
      {"/adNetwork/loadDelaySeconds", json{{"min", 2}, {"max", 1}},
       "adNetwork.loadDelaySeconds.max: must not be less than min"},
      {"/adNetwork/filRate", 0.5, "adNetwork.filRate: unknown field"},
      {"/adNetwork/rewarded", json{{"closeAfterSeconds", 20}},
       "adNetwork.rewarded.closeAfterSeconds: must not be more than durationSeconds"},
      {"/adNetwork", json::array(), "adNetwork: expected an object"},
      {"/networkReachable", "yes", "networkReachable: expected true, false or \"auto\""},
      {"/social/initSucceeds", "true", "social.initSucceeds: expected true or false"},
      {"/analytics/fileName", "../escape.jsonl", "analytics.fileName: expected a plain file name"},
      // The game's own save files: analytics lines there would wipe the player's progress.
      {"/analytics/fileName", "store.json", "analytics.fileName: expected a plain file name"},
      {"/analytics/fileName", "store.prev.json", "analytics.fileName: expected a plain file"},
      {"/analytics/fileName", "Store.json.tmp", "analytics.fileName: expected a plain file"},
      {"/analytics/fileName", "arcblade.log", "analytics.fileName: expected a plain file"},
      // The key pasted into the wrong field is never quoted back.
      {"/adUnits/banner", key, "adUnits.banner: expected 16 lowercase hex"},
      {"/legalPageUrl", key, "legalPageUrl: expected an http or https"},
      {"/adNetwork/fillRate", key, "adNetwork.fillRate: expected a number"},
      {"/networkReachable", key, "networkReachable: expected true, false or \"auto\""},
      {"/social/initSucceeds", key, "social.initSucceeds: expected true or false"},
      {"/analytics/fileName", key + "/x", "analytics.fileName: expected a plain file name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pointer);
    // Each case starts from a fresh document, so the error can only come from this one change.
    json doc = fixtureDoc();
    const json::json_pointer at(c.pointer);
    // For "/adUnits/rewarded" the parent is "/adUnits" and the last part "rewarded", which is
    // erased from it. The other branch also creates fields that do not exist yet, which is how the
    // misspelt filRate gets in.
    if (c.value.is_null())
      doc[at.parent_pointer()].erase(at.back());
    else
      doc[at] = c.value;
    SdkSettings out;
    out.legalPageUrl = "untouched";
    std::string error;
    EXPECT_FALSE(parseSdkSettings(doc, "broken.json", out, error));
    // Searching backwards from position 0 can only match at the start, so this means "begins
    // with".
    EXPECT_EQ(error.rfind("broken.json: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.field), std::string::npos) << error;
    // Two separate pieces are looked for, characters 0 to 11 and 40 to 51, so a message that
    // quotes only part of the key is noticed as well.
    EXPECT_EQ(error.find(key.substr(0, 12)), std::string::npos) << error;
    EXPECT_EQ(error.find(key.substr(40, 12)), std::string::npos) << error;
    EXPECT_EQ(out.legalPageUrl, "untouched");  // nothing half-applied
  }
}

TEST(SdkSettings, UnreadableFilesAreNamed) {
  log::setStderr(false);
  const fs::path bad = fs::temp_directory_path() / ("arc-sdk-bad-" + std::to_string(::getpid()));
  // The text stops after the colon, so the parser runs out of input in the middle of a field.
  std::ofstream(bad) << "{ \"sdkKey\": ";
  SdkSettings s;
  std::string error;
  EXPECT_FALSE(loadSdkSettings(bad.string(), s, error));
  EXPECT_NE(error.find(bad.string()), std::string::npos) << error;
  EXPECT_NE(error.find("not valid JSON"), std::string::npos) << error;
  fs::remove(bad);
  EXPECT_FALSE(loadSdkSettings("/nonexistent/sdk.json", s, error));
  EXPECT_NE(error.find("/nonexistent/sdk.json"), std::string::npos) << error;
  log::setStderr(true);
}

TEST(SdkSettings, TheKeyNeverReachesTheLog) {
  const fs::path logPath =
      fs::temp_directory_path() / ("arc-sdk-log-" + std::to_string(::getpid()) + ".log");
  fs::remove(logPath);
  log::setStderr(false);
  // Debug lets the most detailed messages into the file, so they are searched too. The level goes
  // back to Info at the end because it is shared with the other tests.
  log::setLevel(log::Level::Debug);
  ASSERT_TRUE(log::openFile(logPath.string()));
  std::string key;
  {
    // The engine and the SDK live in this inner block, so anything they log while being destroyed
    // still reaches the file before it is closed.
    Engine engine;
    std::string error;
    auto local = LocalSdk::create(kFixture, error);
    ASSERT_TRUE(local) << error;
    key = local->settings().sdkKey;
    local->install(engine, Browser::Mode::Record);
    // The fixture forces the network off. The override turns it on so that the ad calls below are
    // not refused for that reason.
    local->network().setOverride(true);
    SimulatedAdNetwork& ads = local->ads();
    ads.setSdkKey(key);
    ads.initialize();
    // Thirty steps of 1/60 s make half a second, which gives initialising time to finish before an
    // ad is loaded.
    for (int i = 0; i < 30; ++i)
      engine.step(1.0f / 60);
    ads.loadInterstitial(local->settings().interstitialAdUnitId);
    ads.showRewardedAd(local->settings().rewardedAdUnitId);
    for (int i = 0; i < 30; ++i)
      engine.step(1.0f / 60);
    local->browser().open(local->settings().legalPageUrl);

    // A nearly right key, refused by the network and by the settings reader.
    Random random(1);
    SimulatedAdNetwork other(AdNetworkSettings{}, random);
    other.setSdkKey(key.substr(0, 85));
    other.initialize();
    json doc = fixtureDoc();
    // This key has the right length of 86 but a character that is not allowed, while the one given
    // to the network above is one character short.
    doc["sdkKey"] = key.substr(0, 85) + "?";
    SdkSettings s;
    EXPECT_FALSE(parseSdkSettings(doc, "broken.json", s, error));
    // The message is logged on purpose, so the search below covers the parser's wording too.
    log::error(error);
  }
  log::closeFile();
  log::setLevel(log::Level::Info);
  log::setStderr(true);

  std::ifstream in(logPath);
  std::stringstream text;
  text << in.rdbuf();
  fs::remove(logPath);
  const std::string logged = text.str();
  // An empty log would pass the search below, so this and the next check first prove that the key
  // was mentioned in masked form and that the SDK did log.
  EXPECT_NE(logged.find(maskKey(key)), std::string::npos) << "the masked form is what shows";
  EXPECT_NE(logged.find("ad SDK: initialising"), std::string::npos);
  // Slides a window of 8 characters over the key: with 86 characters it starts at 0 to 78. Adding
  // 8 to the index, rather than subtracting it from the unsigned size, keeps a short key from
  // wrapping around.
  for (size_t i = 0; i + 8 <= key.size(); ++i)
    ASSERT_EQ(logged.find(key.substr(i, 8)), std::string::npos)
        << "key characters " << i << ".." << i + 8 << " were logged";
}

}  // namespace
}  // namespace arc
