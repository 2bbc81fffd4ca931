/*
 * Runs a level attempt from scene load to reload. awake() clears the per-attempt state and starts
 * WaitForLoad(), which selects the level behind a black screen; StartLevel() then sets levelActive
 * and update() counts the time. The first victory, loss, restart or quit to arrive while
 * levelActive is set clears it, records a result and sends the finish event, so an attempt is not
 * settled twice. Results are settled at once, while the cards and the reload follow in sequences
 * with real-time waits.
 */
#include "game/flow/SceneController.h"

#include "game/ads/AdManagerLink.h"
#include "game/ads/AnalyticsEvents.h"
#include "game/audio/Sfx.h"
#include "game/enemies/InsertActivator.h"
#include "game/flow/Confetti.h"
#include "game/flow/LevelResults.h"
#include "game/player/PlayerController.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/math/Random.h"
#include "platform/render/RenderSettings.h"
#include "platform/sdk/Sdk.h"
#include "platform/ui/UIGroup.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"

namespace arc {

namespace {
// 1/60 s as the 32-bit float the physics step is written with.
constexpr float kPhysicsStepAtScale1 = 0.016666668f;
constexpr int kGoldPerKill = 2;
constexpr int kMaxReward = 99;
// An interstitial is due once more than this many counted seconds passed since the last ad.
constexpr int kSecondsBetweenAds = 60;
}  // namespace

void SceneController::reflect(Reflector& r) {
  r.field("allLevels", allLevels);
  r.field("blackout", blackout);
  r.field("victoryScreen", victoryScreen);
  r.field("lossScreen", lossScreen);
  r.field("startButton", startButton);
  r.field("gameplayGUI", gameplayGUI);
  r.field("coinGUI", coinGUI);
  r.field("tutorial", tutorial);
  r.field("tutorial2", tutorial2);
  r.field("tutorial3", tutorial3);
  r.field("tutorial4", tutorial4);
  r.field("tutorial5", tutorial5);
  r.field("levelText", levelText);
  r.field("killsText", killsText);
  r.field("timeText", timeText);
  r.field("rewardText", rewardText);
  r.field("coinsText", coinsText);
  r.field("costText", costText);
  r.field("coinImage", coinImage);
  r.field("startingShurikens", startingShurikens);
  r.field("maxShurikens", maxShurikens);
  r.field("currentShurikensText", currentShurikensText);
  r.field("balloonGUI", balloonGUI);
  r.field("startValue", startValue);
  r.field("interval", interval);
  r.field("fills", fills);
  r.op("StartLevel", this, &SceneController::StartLevel);
  r.op("RestartScene", this, &SceneController::RestartScene);
  r.op("Upgrade", this, &SceneController::Upgrade);
  r.op("EndLevelVictory", this, &SceneController::EndLevelVictory);
  r.op("EndLevelLoss", this, &SceneController::EndLevelLoss);
  r.op("ShowTut", this, &SceneController::ShowTut);
  r.op("HideTut", this, &SceneController::HideTut);
}

void SceneController::awake() {
  initSocialSdk();
  applyTimeSettings();
  AM = scene()->findFirst<AdManagerLink>();
  objsInFadeIn.clear();
  objsInFadeOut.clear();
  // Statics outlive the scene, so those of a single attempt are cleared here, while level, gold
  // and upgradeLevel carry over. levelActive is initially true, and StartLevel() would return at
  // once if it stayed so.
  levelActive = false;
  kills = 0;
  progress = 0;
  InsertActivator::simple = 0;
  InsertActivator::spawnedAnimal = false;
  PC = scene()->findFirst<PlayerController>();
  // The handler is static and looks up the controller when it runs, so it holds no pointer to a
  // scene that has since been reloaded.
  engine().onQuit = &SceneController::leaveLevelOnQuit;
  if (blackout) blackout->alpha = 1;
  startSequence(WaitForLoad());
}

void SceneController::initSocialSdk() {
  SocialSdk* social = sdk().social;
  if (!social) return;
  // After a reload the SDK may still be initialised from an earlier scene; then only the
  // activation is repeated.
  if (social->isInitialized()) {
    social->activateApp();
    return;
  }
  // The SDK keeps these callbacks for the whole process, past this scene: they hold no state.
  social->initialize(&SceneController::InitCallback, &SceneController::OnAppHidden);
}

void SceneController::applyTimeSettings() {
  Time& t = engine().time;
  // The time scale is set back to 1 on each load, as OnAppHidden() may have left it at 0. The
  // physics step is derived from it, so the scale has to be assigned first.
  t.targetFrameRate = 60;
  t.timeScale = 1;
  t.fixedDeltaTime = t.timeScale * kPhysicsStepAtScale1;
}

void SceneController::InitCallback() {
  SocialSdk* social = sdk().social;
  if (social && social->isInitialized())
    social->activateApp();
  else
    log::info("Failed to initialize the social SDK");
}

void SceneController::OnAppHidden(bool shown) {
  engine().time.timeScale = shown ? 1.0f : 0.0f;
}

// The blackout starts at alpha 1 in awake() and hides the level's creation and first frames; it
// begins to fade only after three frames and a further second.
Sequence SceneController::WaitForLoad() {
  SelectLevel();
  co_await nextFrame();
  co_await nextFrame();
  co_await nextFrame();
  co_await waitSeconds(1);
  AddToFadeOut(blackout.get());
}

void SceneController::LoadLevel() {
  // With no usable template nothing is created, but the skybox still gets its random turn in whole
  // degrees.
  if (Node* levelTemplate = this->levelTemplate(currentScene))
    scene()->instantiate(*levelTemplate, Vec3(0), levelTemplate->localRotation());
  RenderSettings::skybox().setFloat("_Rotation", float(random().range(0, 360)));
}

// A slot outside the list returns null quietly, whereas a file that fails to load is logged and
// reported to the scene. Callers have to handle null in both cases.
Node* SceneController::levelTemplate(int slot) const {
  if (slot < 0 || slot >= levelCount()) return nullptr;
  std::string error;
  Node* levelTemplate = Assets::instance().loadTemplate(allLevels[size_t(slot)], error);
  if (!levelTemplate) {
    log::error("level slot ", slot, ": ", error);
    // A broken level file is a broken game: while the scene starts this fails its load.
    if (Scene* s = scene())
      s->reportDataError(error + " (level slot " + std::to_string(slot) + ")");
  }
  return levelTemplate;
}

void SceneController::update() {
  // The fades run before the levelActive test because the start, victory and loss screens need
  // them while no level is in play.
  AnimateGUI();
  if (!levelActive) return;
  passedTime += engine().time.unscaledDeltaTime;
  roundedTime = roundToInt(passedTime);
}

void SceneController::StartLevel() {
  if (levelActive) return;
  levelActive = true;
  if (PC) PC->Init();
  AddToFadeOut(startButton.get());
  AddToFadeOut(coinGUI.get());
  // The gauge counts balloons; the other modes spend none.
  if (PC && PC->balloonControls) AddToFadeIn(balloonGUI.get());
  log::info("Start event");
  events::sendNow(events::kLevelStart, events::levelStart(level));
}

// The order matters: the result and the finish event need the level number just played, so level
// goes up after them, and SaveData() comes last, once gold and level are both updated.
void SceneController::EndLevelVictory() {
  if (!levelActive) return;
  attemptOver_ = true;
  startSequence(Victory());
  levelActive = false;
  if (killsText) killsText->text = "KILLS: " + std::to_string(kills);
  if (timeText) timeText->text = "TIME: " + std::to_string(roundedTime) + "s";
  // Two gold per kill, capped at 99: 12 kills pay 24, while 50 kills would make 100 and pay 99.
  int reward = std::clamp(kGoldPerKill * kills, 0, kMaxReward);
  if (rewardText) rewardText->text = "+" + std::to_string(reward);
  gold += reward;
  sfx::play(Sfx::Victory);
  lastReward = reward;
  // Levels up to the number of templates play in order, later ones play the slot in currentScene.
  // With 20 templates, level 7 won slot 6, and level 21 won whatever currentScene holds. This has
  // to be read before rememberWonSlot() sets currentScene to 0.
  int wonSlot = level > levelCount() ? currentScene : level - 1;
  recordResult(true, wonSlot);
  rememberWonSlot(wonSlot);
  log::info("Victory event");
  events::sendNow(events::kLevelFinish, events::levelFinish(level, true, roundedTime, progress));
  level += 1;
  SaveData();
}

void SceneController::rememberWonSlot(int wonSlot) {
  Store& store = engine().store;
  // Shifts from the oldest entry down, so no value is overwritten before it is copied. With 7, 5,
  // 9 stored, newest first, winning slot 12 leaves 12, 7, 5 and drops the 9.
  store.setInt("prevLvl2", store.getInt("prevLvl1"));
  store.setInt("prevLvl1", store.getInt("prevLvl"));
  store.setInt("prevLvl", wonSlot);
  prevLevels = {store.getInt("prevLvl"), store.getInt("prevLvl1"), store.getInt("prevLvl2")};
  currentScene = 0;
  store.save();
}

void SceneController::recordResult(bool won, int slot) {
  levelResults().push_back({level, slot, won ? "win" : "lose", roundedTime, kills, progress});
}

Sequence SceneController::Victory() {
  Node* camera = scene()->findWithTag("MainCamera");
  if (Confetti* confetti = camera ? camera->getComponent<Confetti>() : nullptr) confetti->Launch();
  co_await waitRealSeconds(1);
  // The interstitial comes a second after the confetti and a second before the victory card starts
  // to fade in.
  if (AdManagerLink::timeSinceLastAd > kSecondsBetweenAds && AM) AM->ShowInterstitial();
  co_await waitRealSeconds(1);
  AddToFadeOut(gameplayGUI.get());
  AddToFadeOut(balloonGUI.get());
  AddToFadeIn(victoryScreen.get());
  if (kills > 0) sfx::play(Sfx::Coin);
  co_await waitRealSeconds(0.5f);
}

// Unlike a victory, a loss leaves level and gold alone and does not call SaveData(), so the same
// level number is played again.
void SceneController::EndLevelLoss() {
  if (!levelActive) return;
  attemptOver_ = true;
  startSequence(Loss());
  levelActive = false;
  sfx::play(Sfx::Loss);
  recordResult(false, currentScene);
  log::info("Loss event");
  events::sendNow(events::kLevelFinish, events::levelFinish(level, false, roundedTime, progress));
}

Sequence SceneController::Loss() {
  HideTut();
  co_await waitRealSeconds(2);
  AddToFadeOut(gameplayGUI.get());
  AddToFadeOut(balloonGUI.get());
  AddToFadeIn(lossScreen.get());
}

void SceneController::RestartScene() {
  LeaveLevel();
  // Set even if no level was in play, so that PauseMenu::mayOpen() refuses to open the panel
  // during the reload.
  attemptOver_ = true;
  startSequence(ReloadScene());
}

void SceneController::LeaveLevel() {
  // After a win or loss levelActive is already false, so restarting from a result card adds no
  // second result.
  if (levelActive) reportAbandonedAttempt();
  levelActive = false;
}

// Quitting mid-level leaves the level like a restart does; the file analytics write what is
// still queued (ad events) now, as the process may end before anything else runs.
void SceneController::leaveLevelOnQuit(Engine& e) {
  if (SceneController* controller = e.scene().findFirst<SceneController>())
    controller->LeaveLevel();
  if (Analytics* client = sdk().analytics) client->sendEventsBuffer();
}

// A level left in play (a mode change from the pause panel restarts it, or a quit) ends as a
// loss, so that every "level_start" has its "level_finish"; like a loss it saves nothing.
void SceneController::reportAbandonedAttempt() {
  recordResult(false, currentScene);
  log::info("Restart event");
  events::sendNow(events::kLevelFinish, events::levelFinish(level, false, roundedTime, progress));
}

Sequence SceneController::ReloadScene() {
  AddToFadeIn(blackout.get());
  // Gives the blackout time to cover the screen before the scene is replaced.
  co_await waitRealSeconds(0.75f);
  engine().loadScene(0);
}

}  // namespace arc
