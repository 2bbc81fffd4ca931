// What the player can reach on the shipped game's screens: the pause button belongs to the
// level's HUD and goes with it when a result card comes up; rating is offered on the start
// screen only.
#include "game/player/PlayerController.h"
#include "game/player/SplineFollow.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIGroup.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UiSystem.h"
#include "tests/flow/ShippedGameFixture.h"

namespace arc::test {
namespace {

class ResultCardsTest : public ShippedGameTest {
 protected:
  // Seen and touchable: drawn with some alpha, and a touch on its centre presses it.
  bool reachable(const std::string& name) {
    Node* control = node(name);
    if (!control || !control->activeInHierarchy()) return false;
    if (UIGroup::alphaOf(*control) < 0.01f || !UIGroup::touchableOf(*control)) return false;
    const Vec2 centre = control->getComponent<UIRect>()->screenRect().center();
    Node* hit = engine().scene().system<UiSystem>().hitTest(centre);
    return hit && hit->getComponentInParent<UIButton>() == control->getComponent<UIButton>();
  }
  void startLevel() {
    launch();
    seconds(2.5f);
    EXPECT_TRUE(reachable("RateButton")) << "offered on the start screen";
    EXPECT_TRUE(reachable("PauseButton"));
    tap("StartButton", 0.8f);
    ASSERT_TRUE(SceneController::levelActive);
    EXPECT_FALSE(reachable("RateButton")) << "not in the middle of a fight";
    EXPECT_TRUE(reachable("PauseButton"));
  }
  void expectOnlyTheCardsControl(const char* cardControl) {
    EXPECT_TRUE(reachable(cardControl));
    EXPECT_FALSE(reachable("PauseButton"));
    EXPECT_FALSE(reachable("RateButton"));
    tap("PauseButton");
    EXPECT_FALSE(engine().paused) << "a touch where the button was opens nothing";
  }
};

// The first guard of level 1 walks up to the standing player: the player's own distance test
// ends the level.
TEST_F(ResultCardsTest, TheLossCardShowsNoPauseButtonAndNoRating) {
  startLevel();
  PlayerController& pc = player();
  auto standing = [&] { return !pc.follower->IsRunning && pc.closestEnemy; };
  for (int i = 0; i < 30 * 60 && !standing(); ++i)
    frames(1);
  ASSERT_TRUE(standing()) << "level 1 has a guard to stop at";
  const Node& me = pc.node();
  pc.closestEnemy->setPosition(me.position() + me.forward() * 0.5f);
  frames(2);
  ASSERT_FALSE(SceneController::levelActive);
  ASSERT_TRUE(pc.dead);
  EXPECT_TRUE(reachable("PauseButton")) << "the game goes on for two seconds before the card";
  seconds(2.8f);
  ASSERT_GT(UIGroup::alphaOf(*node("Loss")), 0.99f);
  expectOnlyTheCardsControl("RetryButton");
}

}  // namespace
}  // namespace arc::test
