// Every label of the shipped game scene (the ad manager's screens included), with the longest
// text the game ever writes into it, fits inside its own rect, and every rect lies inside the
// 9:16 canvas.
#include <map>

#include "platform/ui/Font.h"
#include "platform/ui/UIRect.h"
#include "tests/flow/FlowFixture.h"

namespace arc::test {
namespace {

class ShippedTextsTest : public FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    Assets::instance().setRoot(ARC_ASSET_DIR);
    engine().buildScenes = {"scenes/game.json"};
    launch();
  }
};

// Recurses up through the parents and joins the names from the root down, so a failure message
// tells apart labels that share a name.
std::string pathOf(const Node& n) {
  return n.parent() ? pathOf(*n.parent()) + "/" + n.name : n.name;
}

// Measures each label's own text plus the entries filed under its node name. The checks in the
// walk are expectations, so it goes on past a bad label and one run reports the others too.
TEST_F(ShippedTextsTest, EveryLabelFitsItsRectWithTheLongestTextItShows) {
  // What the game writes at run time, at its widest.
  const std::multimap<std::string, std::string> written = {
      {"LevelText", "999"},
      {"CoinsText", "99999"},
      {"KillsText", "KILLS: 999"},
      {"TimeText", "TIME: 9999s"},
      {"RewardText", "+99"},
      {"CostText", "100"},
      {"CostText", "MAX"},
      {"CurrentText", "Current: 12"},
      {"UpgradeNote", "NEED 100 MORE GOLD"},
      {"SoundButtonLabel", "SOUND: OFF"},
      {"MusicButtonLabel", "MUSIC: OFF"},
      {"VolumeText", "100%"},
      {"AdTitle", "Rewarded video"},
      {"RewardNote", "Watch to the end for the reward"},
      {"CountdownText", "30"},
  };
  Font* font = Font::get();
  ASSERT_NE(font, nullptr);
  const Vec2 canvas = CanvasScale::current().size;
  // The edge checks below take their limits from this canvas; with another shape they would prove
  // nothing about 9:16.
  ASSERT_FLOAT_EQ(canvas.y / canvas.x, 16.0f / 9.0f);
  int labels = 0;
  engine().scene().forEachNode(
      [&](Node& n) {
        const UIText* label = n.getComponent<UIText>();
        const UIRect* rect = n.getComponent<UIRect>();
        if (!label || !rect) return;
        ++labels;
        const Rect box = rect->canvasRect();
        // Half a canvas unit of slack lets a rect flush with an edge pass despite rounding.
        EXPECT_GE(box.x, -0.5f) << pathOf(n);
        EXPECT_GE(box.y, -0.5f) << pathOf(n);
        EXPECT_LE(box.x + box.width, canvas.x + 0.5f) << pathOf(n);
        EXPECT_LE(box.y + box.height, canvas.y + 0.5f) << pathOf(n);
        std::vector<std::string> texts = {label->text};
        // Matched by node name, not path: a CostText label is measured with its scene text, "100"
        // and "MAX", a name without entries with its scene text alone.
        for (auto [at, end] = written.equal_range(n.name); at != end; ++at)
          texts.push_back(at->second);
        for (const std::string& text : texts) {
          const Vec2 ink = font->measure(text, label->fontSize);
          EXPECT_LE(ink.x, box.width) << pathOf(n) << ": \"" << text << "\"";
          EXPECT_LE(ink.y, box.height) << pathOf(n) << ": \"" << text << "\"";
        }
      },
      true);
  // Had the walk found no labels, the checks inside it would have passed without testing anything.
  EXPECT_GT(labels, 40) << "the scene's labels were all visited, the hidden ones included";
}

}  // namespace
}  // namespace arc::test
