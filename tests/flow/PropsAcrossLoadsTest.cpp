// The shipped game on level 2: its crates and jars stand alone in the scene once the level has
// started, and the scene reload after a loss or a win leaves none of them behind.
#include "game/Layers.h"
#include "platform/physics/RigidBody.h"
#include "tests/flow/ShippedGameFixture.h"

namespace arc::test {
namespace {

class PropsAcrossLoads : public ShippedGameTest {
 protected:
  // Loose props (bodies on the prop layers: crates and jars) in the scene, and how many of them
  // have a parent.
  std::pair<int, int> props() {
    int all = 0, parented = 0;
    engine().scene().forEachNode(
        [&](Node& n) {
          const bool prop = n.layer() == layers::kProp || n.layer() == layers::kSliceableProp;
          if (n.destroyPending() || !prop || !n.getComponent<RigidBody>()) return;
          ++all;
          parented += n.parent() ? 1 : 0;
        },
        true);
    return {all, parented};
  }
  void startLevelTwo() {
    store().setInt("Level", 2);
    store().save();
    launch();
    seconds(2.5f);
    tap("StartButton", 0.8f);
    ASSERT_TRUE(SceneController::levelActive);
  }
};

TEST_F(PropsAcrossLoads, ARetryBringsBackOnlyTheLevelsOwnPropsAndAWinNone) {
  struct Case {
    const char* name;
    bool win;
    int propsAfter;  // level 2 again holds two crates and two jars; level 3 holds none
  };
  for (const Case c : {Case{"retry", false, 4}, Case{"next level", true, 0}}) {
    SCOPED_TRACE(c.name);
    startLevelTwo();
    EXPECT_EQ(props(), std::make_pair(4, 0)) << "each prop is its own root";
    c.win ? sc().EndLevelVictory() : sc().EndLevelLoss();
    seconds(2.5f);
    const int loads = engine().loadsDone();
    sc().RestartScene();
    seconds(1.5f);
    ASSERT_EQ(engine().loadsDone(), loads + 1);
    EXPECT_EQ(SceneController::level, c.win ? 3 : 2);
    EXPECT_EQ(props().first, c.propsAfter);
  }
}

}  // namespace
}  // namespace arc::test
