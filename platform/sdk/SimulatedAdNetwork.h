#pragma once
// A local ad network behind the mediation interface. Loads take a random delay and then fill,
// find no ad or fail, by the rates in the settings; a shown ad covers the screen with a
// countdown until the player closes it. Every event is queued and delivered from tick(), which
// an engine ticker calls on the main thread with the frame's real time; an event queued while
// events are being delivered waits for the next tick.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/math/Random.h"
#include "platform/sdk/AdMediation.h"
#include "platform/sdk/NetworkReachability.h"
#include "platform/sdk/SdkSettings.h"

namespace arc {

class Engine;

enum class FullscreenAdKind { Interstitial, Rewarded };

// What covers the screen while a full-screen ad shows: what the window draws as a panel with a
// countdown and a close control.
struct AdPresentation {
  FullscreenAdKind kind = FullscreenAdKind::Interstitial;
  std::string adUnitId;
  float secondsLeft = 0;  // countdown shown on the panel
  bool closeAllowed = false;
  bool rewardGranted = false;  // rewarded ads: the countdown ran out
};

// A banner as the window draws it: a strip at the bottom in its background colour.
struct BannerView {
  std::string adUnitId;
  BannerPosition position = BannerPosition::BottomCenter;
  Color background{0, 0, 0, 0};
  bool visible = false;  // the game asked for it to show
  bool loaded = false;   // an ad has filled it
  bool drawn() const { return visible && loaded; }
};

class SimulatedAdNetwork : public AdMediation {
 public:
  // `random` drives every draw; `network` (optional) makes loads fail while unreachable.
  SimulatedAdNetwork(AdNetworkSettings settings, Random& random,
                     const NetworkReachability* network = nullptr);
  ~SimulatedAdNetwork() override;

  // Adds the engine ticker that delivers events; safe if this network dies first.
  void attach(Engine& engine);
  // Advances the network's clock and delivers the events that are due.
  void tick(float realSeconds);

  bool isInitialized() const override { return initialized_; }
  void setSdkKey(const std::string& key) override { key_ = key; }
  void initialize() override;
  void setHasUserConsent(bool consent) override { consent_ = consent; }

  void createBanner(const std::string& adUnitId, BannerPosition position) override;
  void setBannerBackgroundColor(const std::string& adUnitId, Color color) override;
  void showBanner(const std::string& adUnitId) override;
  void hideBanner(const std::string& adUnitId) override;

  void loadInterstitial(const std::string& adUnitId) override;
  bool isInterstitialReady(const std::string& adUnitId) const override;
  void showInterstitial(const std::string& adUnitId) override;

  void loadRewardedAd(const std::string& adUnitId) override;
  bool isRewardedAdReady(const std::string& adUnitId) const override;
  void showRewardedAd(const std::string& adUnitId) override;

  // --- the panel's controls and state --------------------------------------------------------
  // The full-screen ad on screen, or nullptr.
  const AdPresentation* presentation() const { return presentation_ ? &*presentation_ : nullptr; }
  // The close control: false (and nothing happens) while closing is not yet allowed.
  bool close();
  // A tap on the ad itself.
  bool click();
  const BannerView* banner(const std::string& adUnitId) const;
  // The first banner to draw, or nullptr.
  const BannerView* drawnBanner() const;
  std::optional<bool> userConsent() const { return consent_; }

 private:
  enum class UnitState { Idle, Loading, Ready, Showing };
  struct Unit {
    UnitState state = UnitState::Idle;
  };
  struct Pending {
    double due;
    uint64_t order;
    std::function<void()> fire;
  };

  void post(double delay, std::function<void()> fire);
  void deliverDue();
  void advancePresentation(float realSeconds);
  void load(FullscreenAdKind kind, const std::string& adUnitId);
  void show(FullscreenAdKind kind, const std::string& adUnitId);
  bool isReady(FullscreenAdKind kind, const std::string& adUnitId) const;
  // The outcome of one ad request: 0 when it fills, else the error code.
  int drawLoadOutcome();
  float drawLoadDelay();
  void loadBanner(const std::string& adUnitId);
  void scheduleBannerRefresh(const std::string& adUnitId);
  FullscreenAdEvents& eventsOf(FullscreenAdKind kind);
  const FullscreenAdTiming& timingOf(FullscreenAdKind kind) const;
  std::map<std::string, Unit>& unitsOf(FullscreenAdKind kind);
  const std::map<std::string, Unit>& unitsOf(FullscreenAdKind kind) const;

  AdNetworkSettings settings_;
  Random& random_;
  const NetworkReachability* network_;
  std::string key_;
  bool initialized_ = false;
  bool initializing_ = false;
  std::optional<bool> consent_;
  double now_ = 0;
  uint64_t nextOrder_ = 0;
  std::vector<Pending> queue_;
  std::map<std::string, Unit> interstitials_;
  std::map<std::string, Unit> rewardeds_;
  std::map<std::string, BannerView> banners_;
  std::optional<AdPresentation> presentation_;
  double presentationElapsed_ = 0;
  bool presentationDisplayed_ = false;
  std::shared_ptr<SimulatedAdNetwork*> self_;  // the ticker's weak link to us
};

}  // namespace arc
