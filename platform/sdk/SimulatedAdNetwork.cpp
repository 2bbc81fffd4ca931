/*
 * Plays an ad network on its own clock: tick() adds real seconds to now_, advances the ad on
 * screen, then fires the due events from one queue. Requests such as load, show and close change
 * state at once but report through post(), so handlers run from a tick and not inside the call
 * that caused them. A full-screen unit goes from Idle through Loading, Ready and Showing back to
 * Idle, and one ad at most is presented at a time. Banners have their own map and a refresh that
 * renews itself. Loading needs initialize() to have completed.
 */
#include "platform/sdk/SimulatedAdNetwork.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace arc {
namespace {

bool chance(Random& random, float rate) {
  // Rates of 0 and 1 are certain and draw no random number.
  if (rate <= 0) return false;
  if (rate >= 1) return true;
  return random.value() < rate;
}

const char* kindName(FullscreenAdKind kind) {
  return kind == FullscreenAdKind::Interstitial ? "interstitial" : "rewarded";
}

}  // namespace

SimulatedAdNetwork::SimulatedAdNetwork(AdNetworkSettings settings, Random& random,
                                       const NetworkReachability* network)
    : settings_(settings),
      random_(random),
      network_(network),
      self_(std::make_shared<SimulatedAdNetwork*>(this)) {}

SimulatedAdNetwork::~SimulatedAdNetwork() = default;

void SimulatedAdNetwork::attach(Engine& engine) {
  std::weak_ptr<SimulatedAdNetwork*> weak = self_;
  engine.tickers.push_back([weak](Engine& e) {
    if (auto self = weak.lock()) (*self)->tick(e.time.unscaledDeltaTime);
  });
}

void SimulatedAdNetwork::tick(float realSeconds) {
  // A negative step counts as zero, so the clock cannot run backwards.
  const float dt = std::max(realSeconds, 0.0f);
  now_ += dt;
  // Advancing first lets a reward earned in this step go out in the same tick. It also means an ad
  // whose displayed event fires in deliverDue() is not charged for time that passed before it
  // appeared.
  advancePresentation(dt);
  deliverDue();
}

// Keeps the queue sorted by due time, then by posting order: events due at 2.0, 1.5 and 2.0 fire
// as the 1.5 one, then the two at 2.0 in the order they were posted.
void SimulatedAdNetwork::post(double delay, std::function<void()> fire) {
  Pending p{now_ + std::max(delay, 0.0), nextOrder_++, std::move(fire)};
  auto at =
      std::upper_bound(queue_.begin(), queue_.end(), p, [](const Pending& a, const Pending& b) {
        return a.due < b.due || (a.due == b.due && a.order < b.order);
      });
  queue_.insert(at, std::move(p));
}

void SimulatedAdNetwork::deliverDue() {
  // Events posted by handlers during this delivery carry a later order and wait for the next
  // tick, so a handler that reloads at once cannot spin inside one frame.
  const uint64_t limit = nextOrder_;
  while (!queue_.empty() && queue_.front().due <= now_ && queue_.front().order < limit) {
    // Taken out of the queue before the call, because the handler may post and so insert into the
    // queue while it runs.
    std::function<void()> fire = std::move(queue_.front().fire);
    queue_.erase(queue_.begin());
    fire();
  }
}

void SimulatedAdNetwork::initialize() {
  if (initialized_ || initializing_) return;
  // A malformed key raises no event and leaves both flags unset, so a later call can try again.
  if (!isSdkKey(key_)) {
    log::error("ad SDK: cannot initialise: the SDK key ", maskKey(key_), " is not a valid key");
    return;
  }
  log::info("ad SDK: initialising with key ", maskKey(key_));
  initializing_ = true;
  post(settings_.initDelaySeconds, [this] {
    initialized_ = true;
    initializing_ = false;
    events_.initialized.emit(SdkConfiguration{settings_.consentApplies});
  });
}

// --- full-screen ads ---------------------------------------------------------------------------

FullscreenAdEvents& SimulatedAdNetwork::eventsOf(FullscreenAdKind kind) {
  if (kind == FullscreenAdKind::Interstitial) return events_.interstitial;
  return events_.rewarded;
}

const FullscreenAdTiming& SimulatedAdNetwork::timingOf(FullscreenAdKind kind) const {
  return kind == FullscreenAdKind::Interstitial ? settings_.interstitial : settings_.rewarded;
}

std::map<std::string, SimulatedAdNetwork::Unit>& SimulatedAdNetwork::unitsOf(
    FullscreenAdKind kind) {
  return kind == FullscreenAdKind::Interstitial ? interstitials_ : rewardeds_;
}

const std::map<std::string, SimulatedAdNetwork::Unit>& SimulatedAdNetwork::unitsOf(
    FullscreenAdKind kind) const {
  return kind == FullscreenAdKind::Interstitial ? interstitials_ : rewardeds_;
}

float SimulatedAdNetwork::drawLoadDelay() {
  return random_.range(settings_.loadDelayMinSeconds, settings_.loadDelayMaxSeconds);
}

int SimulatedAdNetwork::drawLoadOutcome() {
  // Both draws happen on every request so that the random stream does not depend on the
  // network's state.
  const bool requestFails = chance(random_, settings_.loadFailureRate);
  const bool fills = chance(random_, settings_.fillRate);
  // The network is asked when the load is requested, not when its result is delivered, and a
  // network error takes precedence over no fill.
  if (requestFails || (network_ && !network_->reachable())) return kAdNetworkError;
  return fills ? 0 : kAdNoFill;
}

void SimulatedAdNetwork::load(FullscreenAdKind kind, const std::string& adUnitId) {
  if (!initialized_) {
    log::warn("ad SDK: ", kindName(kind), " load before initialisation");
    post(0,
         [this, kind, adUnitId] { eventsOf(kind).loadFailed.emit(adUnitId, kAdNotInitialized); });
    return;
  }
  Unit& unit = unitsOf(kind)[adUnitId];
  if (unit.state != UnitState::Idle) return;  // already loading, loaded or on screen
  unit.state = UnitState::Loading;
  const float delay = drawLoadDelay();
  const int outcome = drawLoadOutcome();
  post(delay, [this, kind, adUnitId, outcome] {
    Unit& u = unitsOf(kind)[adUnitId];
    // The state changes before the event goes out, so a handler may show the ad or request another
    // load straight away.
    u.state = outcome == 0 ? UnitState::Ready : UnitState::Idle;
    log::debug("ad SDK: ", kindName(kind), " ", adUnitId,
               outcome == 0 ? " loaded" : " failed to load");
    if (outcome == 0)
      eventsOf(kind).loaded.emit(adUnitId);
    else
      eventsOf(kind).loadFailed.emit(adUnitId, outcome);
  });
}

bool SimulatedAdNetwork::isReady(FullscreenAdKind kind, const std::string& adUnitId) const {
  const auto& units = unitsOf(kind);
  auto it = units.find(adUnitId);
  return initialized_ && it != units.end() && it->second.state == UnitState::Ready;
}

void SimulatedAdNetwork::show(FullscreenAdKind kind, const std::string& adUnitId) {
  auto failDisplay = [this, kind, adUnitId](int code) {
    post(0, [this, kind, adUnitId, code] { eventsOf(kind).displayFailed.emit(adUnitId, code); });
  };
  // Readiness is tested first, so showing the unit already on screen reports not ready, while a
  // different ready unit reports already showing and stays Ready.
  if (!isReady(kind, adUnitId)) {
    failDisplay(kAdNotReady);
    return;
  }
  if (presentation_) {
    failDisplay(kAdAlreadyShowing);
    return;
  }
  Unit& unit = unitsOf(kind)[adUnitId];
  if (chance(random_, settings_.displayFailureRate)) {
    unit.state = UnitState::Idle;  // a failed show uses the ad up
    failDisplay(kAdDisplayFailed);
    return;
  }
  unit.state = UnitState::Showing;
  const FullscreenAdTiming& timing = timingOf(kind);
  // The screen is claimed now, which blocks a second show, but the countdown, close() and click()
  // wait until the displayed event is delivered.
  presentation_ = AdPresentation{kind, adUnitId, timing.durationSeconds, false, false};
  presentationElapsed_ = 0;
  presentationDisplayed_ = false;
  post(0, [this, kind, adUnitId] {
    presentationDisplayed_ = true;
    // A step of zero brings closeAllowed up to date before the handlers run, so with
    // closeAfterSeconds 0 they can already close the ad.
    advancePresentation(0);
    eventsOf(kind).displayed.emit(adUnitId);
  });
}

void SimulatedAdNetwork::advancePresentation(float realSeconds) {
  if (!presentation_ || !presentationDisplayed_) return;
  AdPresentation& p = *presentation_;
  const FullscreenAdTiming& timing = timingOf(p.kind);
  presentationElapsed_ += realSeconds;
  p.secondsLeft = float(std::max(0.0, double(timing.durationSeconds) - presentationElapsed_));
  // With a duration of 15 and closing allowed after 5, at 5 seconds the ad can be closed with 10
  // left, and at 15 the reward is posted. Closing in between gives no reward. The second test
  // unlocks an ad whose countdown has ended, whatever closeAfterSeconds says.
  p.closeAllowed = presentationElapsed_ >= timing.closeAfterSeconds || p.secondsLeft <= 0;
  if (p.secondsLeft > 0) return;
  // This point is reached on every tick while a finished ad stays open, so the flag keeps the
  // reward to one.
  if (p.kind == FullscreenAdKind::Rewarded && !p.rewardGranted) {
    p.rewardGranted = true;
    post(0, [this, unit = p.adUnitId] { events_.rewarded.rewardReceived.emit(unit); });
  }
  // Must come last: close() resets presentation_, which p refers to. The reward was posted
  // earlier, so it arrives before hidden.
  if (settings_.autoClose) close();
}

bool SimulatedAdNetwork::close() {
  if (!presentation_ || !presentationDisplayed_ || !presentation_->closeAllowed) return false;
  // Copied because the reset below destroys the originals, and the hidden event still needs them.
  const FullscreenAdKind kind = presentation_->kind;
  const std::string adUnitId = presentation_->adUnitId;
  unitsOf(kind)[adUnitId].state = UnitState::Idle;
  presentation_.reset();
  post(0, [this, kind, adUnitId] { eventsOf(kind).hidden.emit(adUnitId); });
  return true;
}

bool SimulatedAdNetwork::click() {
  if (!presentation_ || !presentationDisplayed_) return false;
  // Captures copies, as the ad may be closed before the click is delivered.
  post(0, [this, kind = presentation_->kind, unit = presentation_->adUnitId] {
    eventsOf(kind).clicked.emit(unit);
  });
  return true;
}

void SimulatedAdNetwork::loadInterstitial(const std::string& id) {
  load(FullscreenAdKind::Interstitial, id);
}
bool SimulatedAdNetwork::isInterstitialReady(const std::string& id) const {
  return isReady(FullscreenAdKind::Interstitial, id);
}
void SimulatedAdNetwork::showInterstitial(const std::string& id) {
  show(FullscreenAdKind::Interstitial, id);
}
void SimulatedAdNetwork::loadRewardedAd(const std::string& id) {
  load(FullscreenAdKind::Rewarded, id);
}
bool SimulatedAdNetwork::isRewardedAdReady(const std::string& id) const {
  return isReady(FullscreenAdKind::Rewarded, id);
}
void SimulatedAdNetwork::showRewardedAd(const std::string& id) {
  show(FullscreenAdKind::Rewarded, id);
}

// --- banner ------------------------------------------------------------------------------------

void SimulatedAdNetwork::createBanner(const std::string& adUnitId, BannerPosition position) {
  if (!initialized_) {
    log::warn("ad SDK: banner created before initialisation; ignored");
    return;
  }
  auto [it, created] = banners_.try_emplace(adUnitId);
  it->second.adUnitId = adUnitId;
  it->second.position = position;
  // Creating the same banner again only moves it; another load would start a second refresh chain
  // beside the first.
  if (created) loadBanner(adUnitId);
}

// A banner loads once on creation and then refreshes while it is visible; a failed load keeps
// the previous ad, if any, and tries again at the next refresh.
void SimulatedAdNetwork::loadBanner(const std::string& adUnitId) {
  const float delay = drawLoadDelay();
  const int outcome = drawLoadOutcome();
  post(delay, [this, adUnitId, outcome] {
    auto it = banners_.find(adUnitId);
    if (it == banners_.end()) return;
    if (outcome == 0) {
      it->second.loaded = true;
      events_.bannerLoaded.emit(adUnitId);
    }
    scheduleBannerRefresh(adUnitId);
  });
}

void SimulatedAdNetwork::scheduleBannerRefresh(const std::string& adUnitId) {
  post(settings_.bannerRefreshSeconds, [this, adUnitId] {
    auto it = banners_.find(adUnitId);
    if (it == banners_.end()) return;
    // A hidden banner keeps its timer without loading. Shown again 10 seconds into a 30 second
    // period, it waits the remaining 20 for a new ad.
    if (it->second.visible)
      loadBanner(adUnitId);
    else
      scheduleBannerRefresh(adUnitId);
  });
}

void SimulatedAdNetwork::setBannerBackgroundColor(const std::string& adUnitId, Color color) {
  auto it = banners_.find(adUnitId);
  if (it == banners_.end()) {
    log::warn("ad SDK: no banner ", adUnitId, " to colour");
    return;
  }
  it->second.background = color;
}

void SimulatedAdNetwork::showBanner(const std::string& adUnitId) {
  auto it = banners_.find(adUnitId);
  if (it == banners_.end()) {
    log::warn("ad SDK: no banner ", adUnitId, " to show");
    return;
  }
  // Only sets the flag; it neither starts a load nor restarts the refresh timer.
  it->second.visible = true;
}

void SimulatedAdNetwork::hideBanner(const std::string& adUnitId) {
  auto it = banners_.find(adUnitId);
  if (it != banners_.end()) it->second.visible = false;
}

const BannerView* SimulatedAdNetwork::banner(const std::string& adUnitId) const {
  auto it = banners_.find(adUnitId);
  return it == banners_.end() ? nullptr : &it->second;
}

const BannerView* SimulatedAdNetwork::drawnBanner() const {
  // If several banners qualify, the first in the map's order is the one returned.
  for (const auto& [id, view] : banners_)
    if (view.drawn()) return &view;
  return nullptr;
}

}  // namespace arc
