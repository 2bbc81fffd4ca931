/*
 * Drives a simulated ad network through a real engine at a fixed 60 steps per second and checks
 * the events it sends out and the state it exposes. The fixture builds the network from a settings
 * object, attaches it to the engine and hooks a text log onto its events. A test then makes calls,
 * runs simulated seconds and compares the lines taken from the log with an exact list. Taking
 * empties the log, so each comparison covers just the events since the last one. Delays are
 * bracketed by running a little short of them and then a little past.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/sdk/SimulatedAdNetwork.h"

namespace arc {
namespace {

constexpr float kFrame = 1.0f / 60;
const std::string kKey(86, 'k');
const std::string kInter = "00000000000000a1";
const std::string kReward = "00000000000000b2";
const std::string kBanner = "00000000000000c3";

// Settings with no randomness in them unless a test asks for it.
AdNetworkSettings certainSettings() {
  // Rates of 0 and 1 and equal load delay bounds leave nothing to chance, so a load takes 1 s and
  // succeeds. In the fullscreen pairs the first number is the countdown and the second the time
  // until closing is allowed: {15, 3} runs for 15 s and may be closed after 3 s.
  AdNetworkSettings s;
  s.initDelaySeconds = 0.5f;
  s.consentApplies = true;
  s.loadDelayMinSeconds = s.loadDelayMaxSeconds = 1.0f;
  s.loadFailureRate = 0;
  s.fillRate = 1;
  s.displayFailureRate = 0;
  s.bannerRefreshSeconds = 10;
  s.interstitial = {5, 5};
  s.rewarded = {15, 3};
  return s;
}

// Every event the SDK delivers, as "format.event:unit[:code]" lines in delivery order.
struct EventLog {
  // The handlers keep a pointer to this object, so it must stay at its address while the network
  // can still send events. Assigning a fresh EventLog over it clears the lines and leaves the
  // handlers connected.
  std::vector<std::string> lines;
  void listen(AdMediation& ads) {
    AdEvents& e = ads.events();
    e.initialized.add([this](const SdkConfiguration& c) {
      lines.push_back(std::string("initialized:") + (c.consentDialogApplies ? "consent" : "none"));
    });
    e.bannerLoaded.add([this](const std::string& u) { lines.push_back("banner.loaded:" + u); });
    listen(e.interstitial, "interstitial");
    listen(e.rewarded, "rewarded");
    e.rewarded.rewardReceived.add(
        [this](const std::string& u) { lines.push_back("rewarded.reward:" + u); });
  }
  void listen(FullscreenAdEvents& f, const std::string& kind) {
    // Builds a handler for events that carry a unit alone. The inner lambda copies kind, because
    // it outlives this call and the caller's string may be a temporary; what can stay a bare
    // pointer since string literals live as long as the program.
    auto plain = [this, kind](const char* what) {
      return [this, kind, what](const std::string& u) { lines.push_back(kind + what + u); };
    };
    auto coded = [this, kind](const char* what) {
      return [this, kind, what](const std::string& u, int code) {
        lines.push_back(kind + what + u + ":" + std::to_string(code));
      };
    };
    f.loaded.add(plain(".loaded:"));
    f.loadFailed.add(coded(".loadFailed:"));
    f.displayed.add(plain(".displayed:"));
    f.displayFailed.add(coded(".displayFailed:"));
    f.clicked.add(plain(".clicked:"));
    f.hidden.add(plain(".hidden:"));
  }
  // Returns the lines so far and leaves the log empty in one step.
  std::vector<std::string> take() { return std::exchange(lines, {}); }
};

// The network is declared after the engine, the random source and the reachability object, so it
// is destroyed before them. All three are shared by every network a test makes in turn.
struct AdNetworkFixture : ::testing::Test {
  Engine engine;
  Random random{42};
  NetworkReachability network;
  std::unique_ptr<SimulatedAdNetwork> ads;
  EventLog log;

  void SetUp() override {
    // Before the :: only namespaces and types are looked up, so this reaches the logging namespace
    // and not the member called log.
    log::setStderr(false);
    // Forces the network to count as reachable, so that results do not depend on the machine
    // running the tests.
    network.setOverride(true);
  }
  void TearDown() override { log::setStderr(true); }

  // Replaces any earlier network, which is destroyed here while the engine keeps running.
  // Listening again is needed each time because the handlers belong to the network's own events.
  void make(const AdNetworkSettings& settings) {
    ads = std::make_unique<SimulatedAdNetwork>(settings, random, &network);
    ads->attach(engine);
    log.listen(*ads);
  }
  void run(float seconds) {
    // Rounds to the nearest whole step, so a quotient that lands just under an integer loses no
    // frame: 0.6 s gives 36 steps and kFrame gives one.
    for (int i = 0, n = int(seconds / kFrame + 0.5f); i < n; ++i)
      engine.step(kFrame);
  }
  void makeInitialized(const AdNetworkSettings& settings) {
    make(settings);
    ads->setSdkKey(kKey);
    ads->initialize();
    // 0.6 s passes the 0.5 s delay of certainSettings; settings with a longer delay would fail the
    // check below. The log is then emptied so that tests do not see the initialized line.
    run(0.6f);
    ASSERT_TRUE(ads->isInitialized());
    log.take();
  }
};

TEST_F(AdNetworkFixture, InitialisesAfterItsDelayAndTellsWhetherConsentApplies) {
  for (bool applies : {true, false}) {
    AdNetworkSettings s = certainSettings();
    s.consentApplies = applies;
    make(s);
    ads->setSdkKey(kKey);
    ads->initialize();
    ads->initialize();  // a second call changes nothing
    // 0.4 s is short of the 0.5 s delay and the next 0.2 s crosses it. The single line expected
    // afterwards also shows that the second initialize call did not announce itself.
    run(0.4f);
    EXPECT_FALSE(ads->isInitialized());
    EXPECT_TRUE(log.lines.empty());
    run(0.2f);
    EXPECT_TRUE(ads->isInitialized());
    EXPECT_EQ(log.take(),
              std::vector<std::string>{applies ? "initialized:consent" : "initialized:none"});
    log = EventLog{};
  }
}

TEST_F(AdNetworkFixture, WithoutAValidKeyItNeverInitialises) {
  make(certainSettings());
  ads->setSdkKey("short");
  ads->initialize();
  run(2);
  EXPECT_FALSE(ads->isInitialized());
  EXPECT_TRUE(log.lines.empty());
  ads->loadInterstitial(kInter);
  // A tenth of a second is enough here although loads are set to take 1 s: without initialisation
  // the failure does not wait for the load delay.
  run(0.1f);
  EXPECT_EQ(log.take(), std::vector<std::string>{"interstitial.loadFailed:" + kInter + ":" +
                                                 std::to_string(kAdNotInitialized)});
}

TEST_F(AdNetworkFixture, InterstitialLoadsShowsCountsDownAndHidesWhenClosed) {
  makeInitialized(certainSettings());
  ads->loadInterstitial(kInter);
  run(0.9f);
  EXPECT_FALSE(ads->isInterstitialReady(kInter));
  run(0.2f);
  EXPECT_TRUE(ads->isInterstitialReady(kInter));
  EXPECT_FALSE(ads->isRewardedAdReady(kInter));  // formats do not share loaded ads

  ads->showInterstitial(kInter);
  EXPECT_EQ(log.take(), std::vector<std::string>{"interstitial.loaded:" + kInter});  // not yet
  // The presentation exists as soon as show returns, while the displayed event waits for a tick.
  // The ad stops being ready at the same moment.
  ASSERT_NE(ads->presentation(), nullptr);
  EXPECT_FALSE(ads->isInterstitialReady(kInter));
  run(2);
  const AdPresentation* p = ads->presentation();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->kind, FullscreenAdKind::Interstitial);
  // 2 s of the 5 s countdown have passed. Closing is refused until the full 5 s are over, but a
  // click is accepted throughout.
  EXPECT_NEAR(p->secondsLeft, 3, 0.05f);
  EXPECT_FALSE(p->closeAllowed);
  EXPECT_FALSE(ads->close());
  EXPECT_TRUE(ads->click());
  run(3.1f);
  // 5.1 s have run by now, and the countdown stops at exactly 0 without going negative.
  EXPECT_EQ(ads->presentation()->secondsLeft, 0);
  EXPECT_TRUE(ads->presentation()->closeAllowed);
  EXPECT_TRUE(ads->close());
  EXPECT_EQ(ads->presentation(), nullptr);
  run(kFrame);
  EXPECT_EQ(log.take(), (std::vector<std::string>{"interstitial.displayed:" + kInter,
                                                  "interstitial.clicked:" + kInter,
                                                  "interstitial.hidden:" + kInter}));
  EXPECT_FALSE(ads->isInterstitialReady(kInter));  // a shown ad is used up
  ads->loadInterstitial(kInter);
  run(1.1f);
  EXPECT_TRUE(ads->isInterstitialReady(kInter));
}

TEST_F(AdNetworkFixture, FailedLoadsCarryTheirCause) {
  struct Case {
    const char* name;
    float fillRate, loadFailureRate;
    bool reachable;
    int code;
  };
  // Each case leaves a single cause of failure. In the last one both rates promise success, so
  // only the missing connection can produce the error code.
  for (const Case& c :
       {Case{"no fill", 0, 0, true, kAdNoFill}, Case{"request fails", 1, 1, true, kAdNetworkError},
        Case{"no network", 1, 0, false, kAdNetworkError}}) {
    SCOPED_TRACE(c.name);
    AdNetworkSettings s = certainSettings();
    s.fillRate = c.fillRate;
    s.loadFailureRate = c.loadFailureRate;
    log = EventLog{};
    makeInitialized(s);
    // Set after initialising, so that only the load meets the missing connection; it is put back
    // below for the next case.
    network.setOverride(c.reachable);
    ads->loadRewardedAd(kReward);
    run(1.1f);
    EXPECT_FALSE(ads->isRewardedAdReady(kReward));
    EXPECT_EQ(log.take(), std::vector<std::string>{"rewarded.loadFailed:" + kReward + ":" +
                                                   std::to_string(c.code)});
    network.setOverride(true);
  }
}

TEST_F(AdNetworkFixture, ShowingWhatIsNotReadyFailsToDisplayOnTheNextTick) {
  makeInitialized(certainSettings());
  ads->showInterstitial(kInter);
  ads->showRewardedAd(kReward);
  EXPECT_TRUE(log.lines.empty());  // never from inside the call
  run(kFrame);
  EXPECT_EQ(log.take(),
            (std::vector<std::string>{
                "interstitial.displayFailed:" + kInter + ":" + std::to_string(kAdNotReady),
                "rewarded.displayFailed:" + kReward + ":" + std::to_string(kAdNotReady)}));
  EXPECT_EQ(ads->presentation(), nullptr);
}

TEST_F(AdNetworkFixture, AFailedShowUsesTheAdUp) {
  AdNetworkSettings s = certainSettings();
  // A rate of 1 makes the show of a loaded ad fail. Unlike a show refused because another ad is on
  // screen, this one consumes the ad.
  s.displayFailureRate = 1;
  makeInitialized(s);
  ads->loadInterstitial(kInter);
  run(1.1f);
  log.take();
  ads->showInterstitial(kInter);
  run(kFrame);
  EXPECT_EQ(log.take(), std::vector<std::string>{"interstitial.displayFailed:" + kInter + ":" +
                                                 std::to_string(kAdDisplayFailed)});
  EXPECT_EQ(ads->presentation(), nullptr);
  EXPECT_FALSE(ads->isInterstitialReady(kInter));
}

TEST_F(AdNetworkFixture, OneFullScreenAdAtATime) {
  makeInitialized(certainSettings());
  ads->loadInterstitial(kInter);
  ads->loadRewardedAd(kReward);
  run(1.1f);
  log.take();
  ads->showRewardedAd(kReward);
  ads->showInterstitial(kInter);
  run(kFrame);
  EXPECT_EQ(log.take(), (std::vector<std::string>{"rewarded.displayed:" + kReward,
                                                  "interstitial.displayFailed:" + kInter + ":" +
                                                      std::to_string(kAdAlreadyShowing)}));
  EXPECT_TRUE(ads->isInterstitialReady(kInter));  // still there for later
}

TEST_F(AdNetworkFixture, RewardedWatchedToTheEndGrantsTheRewardBeforeItIsClosed) {
  makeInitialized(certainSettings());
  ads->loadRewardedAd(kReward);
  run(1.1f);
  ads->showRewardedAd(kReward);
  // Half a second short of the 15 s countdown: closing has long been allowed, yet the reward is
  // still held back. The next 0.6 s brings the total to 15.1 s and grants it.
  run(14.5f);
  EXPECT_TRUE(ads->presentation()->closeAllowed);  // may be closed after 3 s
  EXPECT_FALSE(ads->presentation()->rewardGranted);
  run(0.6f);
  EXPECT_TRUE(ads->presentation()->rewardGranted);
  EXPECT_TRUE(ads->close());
  run(kFrame);
  EXPECT_EQ(log.take(),
            (std::vector<std::string>{"rewarded.loaded:" + kReward, "rewarded.displayed:" + kReward,
                                      "rewarded.reward:" + kReward, "rewarded.hidden:" + kReward}));
}

TEST_F(AdNetworkFixture, RewardedClosedEarlyGrantsNothing) {
  makeInitialized(certainSettings());
  ads->loadRewardedAd(kReward);
  run(1.1f);
  ads->showRewardedAd(kReward);
  run(2.5f);
  // 2.5 s is below the 3 s limit, so the refused call must leave the ad running. One second later
  // 3.5 s have passed and 15 - 3.5 = 11.5 s remain.
  EXPECT_FALSE(ads->close());
  run(1);
  EXPECT_NEAR(ads->presentation()->secondsLeft, 11.5f, 0.05f);
  EXPECT_TRUE(ads->close());
  // Runs well beyond the point where the countdown would have ended, to catch a reward arriving
  // after the close.
  run(20);
  EXPECT_EQ(log.take(),
            (std::vector<std::string>{"rewarded.loaded:" + kReward, "rewarded.displayed:" + kReward,
                                      "rewarded.hidden:" + kReward}));
}

TEST_F(AdNetworkFixture, AutoCloseEndsAdsWhenTheirCountdownRunsOut) {
  AdNetworkSettings s = certainSettings();
  s.autoClose = true;
  makeInitialized(s);
  ads->loadRewardedAd(kReward);
  run(1.1f);
  ads->showRewardedAd(kReward);
  run(15.2f);
  EXPECT_EQ(ads->presentation(), nullptr);
  EXPECT_EQ(log.take(),
            (std::vector<std::string>{"rewarded.loaded:" + kReward, "rewarded.displayed:" + kReward,
                                      "rewarded.reward:" + kReward, "rewarded.hidden:" + kReward}));
}

TEST_F(AdNetworkFixture, AHandlerThatReloadsAtOnceWaitsForTheNextTick) {
  AdNetworkSettings s = certainSettings();
  s.fillRate = 0;
  s.loadDelayMinSeconds = s.loadDelayMaxSeconds = 0;
  makeInitialized(s);
  int failures = 0;
  ads->events().interstitial.loadFailed.add([&](const std::string& unit, int) {
    ++failures;
    ads->loadInterstitial(unit);
  });
  ads->loadInterstitial(kInter);
  // With no load delay and no fill, each load fails on the next tick and the handler asks again.
  // Exactly one failure per step proves that a request made inside a handler is not served in the
  // same tick, which would otherwise loop without end.
  for (int frame = 1; frame <= 5; ++frame) {
    engine.step(kFrame);
    EXPECT_EQ(failures, frame);
  }
}

TEST_F(AdNetworkFixture, TheSameSeedGivesTheSameRunAndRatesShowInTheOutcomes) {
  AdNetworkSettings s = certainSettings();
  s.fillRate = 0.5f;
  s.loadDelayMinSeconds = 0.1f;
  s.loadDelayMaxSeconds = 0.9f;
  auto runLoads = [&](uint64_t seed) {
    // Seeding comes before the network is made, so both runs draw the same sequence from its
    // start. A new network each time also keeps the show handler below from piling up.
    random.seed(seed);
    log = EventLog{};
    makeInitialized(s);
    ads->events().interstitial.loaded.add([&](const std::string& u) { ads->showInterstitial(u); });
    for (int i = 0; i < 200; ++i) {
      ads->loadInterstitial(kInter);
      // The longest load takes 0.9 s, so each one is settled within this second. A filled ad is
      // shown by the handler, and 5 more seconds carry it past its countdown so that close
      // succeeds.
      run(1);
      if (ads->presentation()) {
        run(5);
        ads->close();
      }
    }
    return log.take();
  };
  const std::vector<std::string> first = runLoads(7);
  EXPECT_EQ(runLoads(7), first);
  EXPECT_NE(runLoads(8), first);
  long filled = std::count(first.begin(), first.end(), "interstitial.loaded:" + kInter);
  // 200 loads at a fill rate of 0.5 give about 100 fills with a standard deviation near 7, so the
  // bounds lie about four deviations away.
  EXPECT_GT(filled, 70);
  EXPECT_LT(filled, 130);
}

TEST_F(AdNetworkFixture, BannerIsAColouredStripThatRefreshesOnlyWhileVisible) {
  make(certainSettings());
  ads->createBanner(kBanner, BannerPosition::BottomCenter);  // before initialising: ignored
  EXPECT_EQ(ads->banner(kBanner), nullptr);
  ads->setSdkKey(kKey);
  ads->initialize();
  run(0.6f);
  log.take();

  ads->createBanner(kBanner, BannerPosition::BottomCenter);
  const Color green{0.3176471f, 0.7411765f, 0.5254902f, 0};
  ads->setBannerBackgroundColor(kBanner, green);
  ads->showBanner(kBanner);
  ASSERT_NE(ads->banner(kBanner), nullptr);
  EXPECT_EQ(ads->drawnBanner(), nullptr);  // nothing to draw until an ad fills it
  run(1.1f);
  const BannerView* view = ads->drawnBanner();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->adUnitId, kBanner);
  EXPECT_EQ(view->background, green);
  EXPECT_EQ(view->position, BannerPosition::BottomCenter);
  EXPECT_EQ(log.take(), std::vector<std::string>{"banner.loaded:" + kBanner});

  // 11 s has room for one 10 s refresh interval but not for two.
  run(11);  // one refresh while visible
  EXPECT_EQ(log.take(), std::vector<std::string>{"banner.loaded:" + kBanner});
  ads->hideBanner(kBanner);
  EXPECT_EQ(ads->drawnBanner(), nullptr);
  run(40);
  EXPECT_TRUE(log.lines.empty());
  ads->showBanner(kBanner);
  // One load again, so the 40 hidden seconds have not built up a backlog of refreshes.
  run(11);
  EXPECT_EQ(log.take(), std::vector<std::string>{"banner.loaded:" + kBanner});
}

TEST_F(AdNetworkFixture, TheEngineTickerOutlivesANetworkSafely) {
  makeInitialized(certainSettings());
  ads->loadInterstitial(kInter);
  // Destroys the network with a load still pending; the 2 s that follow go past the moment it
  // would have reported.
  ads.reset();
  run(2);  // the ticker stays on the engine and must do nothing now
  EXPECT_TRUE(log.lines.empty());
}

}  // namespace
}  // namespace arc
