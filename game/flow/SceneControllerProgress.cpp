// The progress record, the level rotation and the upgrade economy of SceneController.
#include <algorithm>

#include "game/audio/Sfx.h"
#include "game/flow/LevelRotation.h"
#include "game/flow/SceneController.h"
#include "game/player/PlayerController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"

namespace arc {

namespace {
constexpr int kNoUpgradeLeftCost = 9999999;
constexpr int kFirstUpgradeCost = 10;
constexpr int kUpgradeCostStep = 15;
// Far beyond any real record, far below where a win's arithmetic would overflow.
constexpr int kMaxStoredLevel = 1000000;
constexpr int kMaxStoredGold = 1000000000;

// A record with a valid checksum can still hold values the game never writes (an edited or
// foreign file): they are brought into the game's ranges, and said so.
int storedInRange(const char* key, int lo, int hi) {
  const int v = engine().store.getInt(key);
  if (v >= lo && v <= hi) return v;
  const int kept = v < lo ? lo : hi;
  log::warn(engine().store.filePath(), ": \"", key, "\" = ", v, " is outside [", lo, ", ", hi,
            "]; read as ", kept);
  return kept;
}
}  // namespace

void SceneController::LoadData() {
  level = storedInRange("Level", 0, kMaxStoredLevel);
  upgradeLevel = storedInRange("UpgradeLevel", 0, std::max(0, maxShurikens - startingShurikens));
  gold = storedInRange("Gold", 0, kMaxStoredGold);
  GetNextUpgradeCost();
  if (level == 0) StartNewGame();
  currentScene = storedInRange("CurrentScene", 0, kMaxStoredLevel);
  prevLevels = {storedInRange("prevLvl", 0, kMaxStoredLevel),
                storedInRange("prevLvl1", 0, kMaxStoredLevel),
                storedInRange("prevLvl2", 0, kMaxStoredLevel)};
}

void SceneController::SaveData() {
  Store& store = engine().store;
  store.setInt("Level", level);
  store.setInt("UpgradeLevel", upgradeLevel);
  store.setInt("Gold", gold);
  store.setInt("CurrentScene", currentScene);
  store.save();
}

void SceneController::StartNewGame() {
  level = 1;
  SaveData();
}

void SceneController::SelectLevel() {
  LoadData();
  if (level <= levelCount())
    currentScene = level - 1;
  else if (currentScene == 0 || !storedSlotIsUsable())
    GetNewScene();
  if (levelText) levelText->text = std::to_string(level);
  handBudgetToPlayer();
  LoadLevel();
}

// A saved slot past the templates (a record from a build with more levels, or a damaged one)
// would leave the level empty and unwinnable: it counts as no slot chosen.
bool SceneController::storedSlotIsUsable() const {
  if (currentScene >= 0 && currentScene < levelCount()) return true;
  log::warn(engine().store.filePath(), ": \"CurrentScene\" = ", currentScene,
            " is not a level slot (0 to ", levelCount() - 1, "); drawing a new one");
  return false;
}

void SceneController::GetNewScene() {
  currentScene = drawLevelSlot(levelCount(), level, prevLevels, random());
  Store& store = engine().store;
  store.setInt("CurrentScene", currentScene);
  store.save();
}

void SceneController::handBudgetToPlayer() {
  if (currentShurikensText) currentShurikensText->text = "Current: " + std::to_string(budget());
  if (coinsText) coinsText->text = std::to_string(gold);
  if (PC) {
    PC->maxBalloons = budget();
    PC->balloonsLeft = PC->maxBalloons;
  }
  SetBalloonGUIPos();
}

void SceneController::GetNextUpgradeCost() {
  if (budget() < maxShurikens) {
    nextUpgradeCost = kUpgradeCostStep * upgradeLevel + kFirstUpgradeCost;
    if (costText) costText->text = std::to_string(nextUpgradeCost);
    return;
  }
  nextUpgradeCost = kNoUpgradeLeftCost;
  if (costText) {
    costText->text = "MAX";
    costText->alignment = TextAnchor::MiddleCenter;
    Vec3 p = costText->node().localPosition();
    costText->node().setLocalPosition({0, p.y, p.z});
  }
  if (coinImage) coinImage->setEnabled(false);
}

void SceneController::Upgrade() {
  if (gold < nextUpgradeCost) return;
  gold -= nextUpgradeCost;
  upgradeLevel += 1;
  sfx::play(Sfx::Coin);
  handBudgetToPlayer();
  GetNextUpgradeCost();
  SaveData();
}

}  // namespace arc
