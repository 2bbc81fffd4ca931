// Placement on the reference canvas and what the UI pass draws, without a GPU.
#include <gtest/gtest.h>

#include "platform/ui/Font.h"
#include "platform/ui/Gui.h"
#include "platform/ui/UIGroup.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UIText.h"
#include "platform/ui/UiPainter.h"
#include "tests/ui/UiFixture.h"

namespace arc::test {
namespace {

// Compares within a thousandth of a unit; the label names the failing case, since many cases share
// these lines.
void expectRect(const Rect& r, float x, float y, float w, float h, const char* what) {
  EXPECT_NEAR(r.x, x, 1e-3f) << what;
  EXPECT_NEAR(r.y, y, 1e-3f) << what;
  EXPECT_NEAR(r.width, w, 1e-3f) << what;
  EXPECT_NEAR(r.height, h, 1e-3f) << what;
}

TEST(UiLayout, AnchorsPivotAndPositionPlaceARect) {
  auto e = makeEngine(1080, 1920);
  Node* n = e->scene().createNode("R");
  auto* r = n->addComponent<UIRect>();
  const Rect parent{0, 0, 1080, 1920};
  struct Case {
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, size, position;
    Rect expected;
  };
  // Along each axis the size is the anchor span times the parent plus `size`, and the pivot sits
  // at the anchor point plus the position. The top strip is 1080 * 1 + 0 wide, and its bottom is
  // 1920 - 100 - 1 * 200 = 1620. The moved case shows that a rect may leave its parent: 540 - 540
  // - 50 = -50.
  const Case cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}, {490, 935, 100, 50}},
      {"moved",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {100, 50},
       {-540, 960},
       {-50, 1895, 100, 50}},
      {"top strip", {0, 1}, {1, 1}, {0.5f, 1}, {0, 200}, {0, -100}, {0, 1620, 1080, 200}},
      {"stretched with margin",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {-40, -40},
       {0, 0},
       {20, 20, 1040, 1880}},
      {"lower left pivot", {0, 0}, {0, 0}, {0, 0}, {300, 120}, {10, 20}, {10, 20, 300, 120}},
  };
  // One component serves all cases, so each round sets every field that the layout reads from the
  // case.
  for (const Case& c : cases) {
    r->anchorMin = c.anchorMin;
    r->anchorMax = c.anchorMax;
    r->pivot = c.pivot;
    r->size = c.size;
    n->setLocalPosition({c.position, 0});
    Rect got = r->layoutIn(parent);
    expectRect(got, c.expected.x, c.expected.y, c.expected.width, c.expected.height, c.what);
  }
  // Scale grows the rect about its pivot.
  r->anchorMin = r->anchorMax = r->pivot = {0.5f, 0.5f};
  r->size = {100, 100};
  // The last case left the node at (10, 20); without this the scaled rect would be off by that
  // much. Around the centre (540, 960), 100 units at scale 2 reach from 440 to 640 across and from
  // 860 to 1060 up.
  n->setLocalPosition(Vec3(0));
  n->setLocalScale({2, 2, 1});
  expectRect(r->layoutIn(parent), 440, 860, 200, 200, "scaled");
}

TEST(UiLayout, TheReferenceCanvasFitsTheScreenAndEdgeAnchorsFollowItsEdges) {
  struct Case {
    Vec2 screen;
    float pixelsPerUnit;
    Vec2 canvas;
  };
  // The scale is the smaller of width / 1080 and height / 1920, and the canvas is the screen
  // divided by it. For 1440 x 1920 that is min(1.33, 1) = 1, so the canvas grows to 1440 wide
  // instead of cropping the height.
  const Case cases[] = {{{1080, 1920}, 1, {1080, 1920}},
                        {{540, 960}, 0.5f, {1080, 1920}},
                        {{1080, 2400}, 1, {1080, 2400}},   // taller phone: more canvas height
                        {{1440, 1920}, 1, {1440, 1920}}};  // 3:4 tablet: more width
  for (const Case& c : cases) {
    CanvasScale s = CanvasScale::forScreen(c.screen);
    EXPECT_FLOAT_EQ(s.pixelsPerUnit, c.pixelsPerUnit);
    EXPECT_NEAR(s.size.x, c.canvas.x, 1e-2f);
    EXPECT_NEAR(s.size.y, c.canvas.y, 1e-2f);
  }
  // A nested top-right badge stays in the top-right corner of a taller screen.
  auto e = makeEngine(1080, 2400);
  Node* canvas = e->scene().createNode("Canvas");
  auto* full = canvas->addComponent<UIRect>();
  full->anchorMin = {0, 0};
  full->anchorMax = {1, 1};
  // With anchors at opposite corners, size is added to the parent's, so zero means the full
  // canvas, here 1080 x 2400.
  full->size = {0, 0};
  Node* badge = e->scene().createNode("Badge", canvas);
  auto* r = badge->addComponent<UIRect>();
  r->anchorMin = r->anchorMax = r->pivot = {1, 1};
  r->size = {100, 100};
  // The badge's upper right corner is at (1080, 2400), so its origin is 100 less on both axes.
  expectRect(r->screenRect(), 980, 2300, 100, 100, "badge");
}

TEST(UiPaint, GroupsFadeTheirChildrenAndInactiveOrZeroAlphaDrawsNothing) {
  auto e = makeEngine(540, 960);
  loadFixture(*e, "fixture.json");
  frame(*e);
  // Paints anew on each call, so a changed alpha or active state shows without another frame. The
  // result is -1 when no white triangle covers the point.
  auto alphaAt = [&](Vec2 p) {
    // The alpha of the last (topmost) solid white triangle covering p.
    DrawList2D list;
    paintUi(e->scene(), list, {540, 960});
    float found = -1;
    const auto& v = list.vertices();
    // Vertices come in threes, one triangle each. The test uses the triangle's bounding box, which
    // for half of an upright rectangle is the whole rectangle.
    for (size_t i = 0; i + 2 < v.size(); i += 3) {
      Rect box{std::min({v[i].position.x, v[i + 1].position.x, v[i + 2].position.x}),
               std::min({v[i].position.y, v[i + 1].position.y, v[i + 2].position.y}), 0, 0};
      box.width = std::max({v[i].position.x, v[i + 1].position.x, v[i + 2].position.x}) - box.x;
      box.height = std::max({v[i].position.y, v[i + 1].position.y, v[i + 2].position.y}) - box.y;
      if (box.contains(p) && v[i].color.r == 1 && v[i].color.g == 1 && v[i].color.b == 1)
        found = v[i].color.a;
    }
    return found;
  };
  // Screen pixels at half scale, so this is (540, 250) on the reference canvas.
  Vec2 inFaded{270, 125};
  EXPECT_FLOAT_EQ(alphaAt(inFaded), 0.5f);
  e->scene().findByName("Backing")->addComponent<UIGroup>()->alpha = 0.5f;
  EXPECT_FLOAT_EQ(alphaAt(inFaded), 0.25f) << "nested groups multiply";
  e->scene().findByName("Faded")->getComponent<UIGroup>()->alpha = 0;
  // -1 and not 0: a fully faded group emits no triangles at all.
  EXPECT_FLOAT_EQ(alphaAt(inFaded), -1);
  // Alpha goes back to 1 so that the inactive node alone can explain the missing triangles.
  e->scene().findByName("Faded")->getComponent<UIGroup>()->alpha = 1;
  e->scene().findByName("Faded")->setActive(false);
  EXPECT_FLOAT_EQ(alphaAt(inFaded), -1);
}

TEST(UiText, LabelsMeasureAndAlignInTheirRect) {
  Font* font = Font::get();
  ASSERT_NE(font, nullptr) << "DejaVu Sans comes with fonts-dejavu-core";
  Vec2 one = font->measure("MAX", 40);
  Vec2 two = font->measure("MAX", 80);
  EXPECT_GT(one.x, 40);
  EXPECT_NEAR(two.x, one.x * 2, 0.01f);
  EXPECT_NEAR(font->measure("A\nB", 40).y, 2 * font->lineHeight(40), 1e-3f);

  // Where the ink lands for each alignment in a wide rect.
  const Rect box{100, 100, 800, 300};
  auto inkBounds = [&](TextAnchor a) {
    DrawList2D list;
    font->draw(list, "Level 12", 50, box, a, {1, 1, 1, 1});
    // Starts inside out, so the first vertex sets both corners. A label that drew nothing would
    // keep these extremes and fail the checks below.
    Vec2 lo(1e9f), hi(-1e9f);
    for (const Vertex2D& v : list.vertices())
      lo = glm::min(lo, v.position), hi = glm::max(hi, v.position);
    return std::pair{lo, hi};
  };
  auto [ll, lh] = inkBounds(TextAnchor::UpperLeft);
  auto [cl, ch] = inkBounds(TextAnchor::MiddleCenter);
  auto [rl, rh] = inkBounds(TextAnchor::LowerRight);
  EXPECT_NEAR(ll.x, box.x, 6);
  // Y grows upwards, so the top edge is y + height = 400. The vertical tolerance is wider because
  // glyphs do not fill their line's height.
  EXPECT_NEAR(lh.y, box.y + box.height, 14);
  EXPECT_NEAR((cl.x + ch.x) / 2, box.center().x, 6);
  EXPECT_NEAR((cl.y + ch.y) / 2, box.center().y, 12);
  EXPECT_NEAR(rh.x, box.x + box.width, 6);
  EXPECT_NEAR(rl.y, box.y, 14);
}

// The blue of 0.5 marks this label's vertices, so the test can tell that they came from this hook.
class Overlay : public Component {
  ARC_COMPONENT(Overlay)
  void onGUI() override { Gui::label({0, 900, 540, 60}, "16.7 ms (60 fps)", 24, {0, 0, 0.5f, 1}); }
};

TEST(UiPaint, PaintHooksDrawOnlyInsideTheUiPass) {
  auto e = makeEngine(540, 960);
  e->scene().createNode("Fps")->addComponent<Overlay>();
  frame(*e);
  DrawList2D list;
  paintUi(e->scene(), list, {540, 960});
  // Without this, an empty list would pass the loop below unchecked.
  ASSERT_FALSE(list.empty());
  for (const Vertex2D& v : list.vertices()) {
    EXPECT_GE(v.position.y, 900 - 1);
    EXPECT_FLOAT_EQ(v.color.b, 0.5f);
  }
  // The painter leaves no target behind once its pass is over.
  EXPECT_EQ(Gui::target(), nullptr);
  Gui::label({0, 0, 100, 100}, "outside", 20, {1, 1, 1, 1});  // no pass: nothing to draw into
}

}  // namespace
}  // namespace arc::test
