#pragma once
// One level attempt: creates the level when the scene loads, starts it from the start control,
// times it, settles victory and loss, and reloads the scene for the next attempt. Its statics
// carry the game state across reloads. The progress record and level rotation, the upgrade
// economy and the HUD fades live in SceneControllerProgress.cpp and SceneControllerHud.cpp.
#include <array>
#include <vector>

#include "platform/core/Component.h"

namespace arc {

class Node;
class UIGroup;
class UIText;
class UIImage;
class AdManagerLink;
class PlayerController;
class Engine;

class SceneController : public Behaviour {
  ARC_COMPONENT(SceneController)

  // --- game state (survives reloads) -------------------------------------------------------
  static inline bool levelActive = true;
  static inline int level = 0;
  static inline int upgradeLevel = 0;
  static inline int kills = 0;
  static inline int progress = 0;
  static inline int gold = 0;
  static inline int lastReward = 0;  // gold paid by the last victory, for the reward animation

  // --- designer values ---------------------------------------------------------------------
  // Level template files; the index is the level slot. Only the chosen one is read, when its
  // level loads, so start-up does not grow with the number of levels.
  std::vector<std::string> allLevels;
  std::vector<Ref<UIGroup>> objsInFadeIn;
  std::vector<Ref<UIGroup>> objsInFadeOut;
  Ref<UIGroup> blackout;
  Ref<UIGroup> victoryScreen;
  Ref<UIGroup> lossScreen;
  Ref<UIGroup> startButton;
  Ref<UIGroup> gameplayGUI;
  Ref<UIGroup> coinGUI;
  Ref<UIGroup> tutorial;
  Ref<UIGroup> tutorial2;
  Ref<UIGroup> tutorial3;
  Ref<UIGroup> tutorial4;
  Ref<UIGroup> tutorial5;
  Ref<UIText> levelText;
  Ref<UIText> killsText;
  Ref<UIText> timeText;
  Ref<UIText> rewardText;
  Ref<UIText> coinsText;
  Ref<UIText> costText;
  Ref<UIImage> coinImage;
  std::array<int, 3> prevLevels{0, 0, 0};
  int currentScene = 0;
  float passedTime = 0;
  int roundedTime = 0;
  Ref<AdManagerLink> AM;
  int nextUpgradeCost = 15;
  int startingShurikens = 5;
  int maxShurikens = 12;
  Ref<UIText> currentShurikensText;
  Ref<PlayerController> PC;
  Ref<UIGroup> balloonGUI;
  float startValue = -873.35f;
  float interval = 66.6f;
  std::vector<Ref<UIGroup>> fills;

  void reflect(Reflector& r) override;
  void awake() override;
  void update() override;

  // --- lifecycle ---------------------------------------------------------------------------
  static void InitCallback();
  static void OnAppHidden(bool shown);
  Sequence WaitForLoad();
  void LoadLevel();
  void StartLevel();
  void EndLevelVictory();
  void EndLevelLoss();
  Sequence Victory();
  Sequence Loss();
  void RestartScene();  // a level still in play is reported lost first
  void LeaveLevel();    // a level still in play ends here, reported lost (restart, quit)
  // This scene's attempt is settled (won, lost or left): a result card or a reload follows.
  bool attemptOver() const { return attemptOver_; }
  Sequence ReloadScene();

  // --- progress record and level rotation --------------------------------------------------
  void LoadData();
  void SaveData();
  void StartNewGame();
  void SelectLevel();
  void GetNewScene();

  // --- upgrades ----------------------------------------------------------------------------
  void Upgrade();
  void GetNextUpgradeCost();

  // --- HUD ---------------------------------------------------------------------------------
  void AnimateGUI();
  void AddToFadeIn(UIGroup* group);
  void AddToFadeOut(UIGroup* group);
  void ShowTut();
  void HideTut();
  void SetBalloonGUIPos();
  void SetBalloonFill(int current, int max);

 private:
  void initSocialSdk();
  void applyTimeSettings();
  void reportAbandonedAttempt();
  void rememberWonSlot(int wonSlot);
  void recordResult(bool won, int slot);
  void handBudgetToPlayer();
  bool storedSlotIsUsable() const;
  int levelCount() const { return int(allLevels.size()); }
  Node* levelTemplate(int slot) const;
  int budget() const { return startingShurikens + upgradeLevel; }
  UIGroup* tutorialFor(int lvl) const;
  static void leaveLevelOnQuit(Engine& e);
  bool attemptOver_ = false;
};

}  // namespace arc
