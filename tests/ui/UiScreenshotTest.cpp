// The fixture scene drawn through GL (offscreen Mesa when there is no display): boxes, a line,
// a label and a faded group land where the camera and the canvas say.
#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/render/GraphicsContext.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/UIRect.h"
#include "tests/ui/UiFixture.h"

namespace arc::test {
namespace {

struct Rgb {
  int r, g, b;
};

Rgb at(const Image& img, Vec2 screen) {  // screen pixels from the lower left
  int x = std::clamp(int(screen.x), 0, img.width - 1);
  int y = std::clamp(img.height - 1 - int(screen.y), 0, img.height - 1);
  const uint8_t* p = img.pixel(x, y);
  return {p[0], p[1], p[2]};
}

Vec2 onScreen(const Camera& cam, Vec3 world) {
  return Vec2(cam.worldToScreenPoint(world));
}

class Screenshot : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!GraphicsContext::available()) GTEST_SKIP() << "no OpenGL 3.3 context can be made here";
    RenderSettings::skybox().setFloat("_Rotation", 0);
    e = makeEngine(540, 960);
    loadFixture(*e, "fixture.json");
    frame(*e);
    std::string error;
    ASSERT_TRUE(renderToImage(e->scene(), 540, 960, shot, error)) << error;
    // Kept for a look by eye after a run.
    savePng(::testing::TempDir() + "ui_fixture.png", shot, error);
  }
  std::unique_ptr<Engine> e;
  Image shot;
};

TEST_F(Screenshot, BoxesAndTheLineAreWhereTheCameraPutsThem) {
  Camera& cam = *Camera::main();
  Rgb red = at(shot, onScreen(cam, {-1.5f, 2, -0.75f}));
  EXPECT_GT(red.r, 90);
  EXPECT_GT(red.r, red.g * 3);
  EXPECT_GT(red.r, red.b * 3);
  Rgb blue = at(shot, onScreen(cam, {1.5f, 2, -0.75f}));  // unlit: its own colour exactly
  EXPECT_NEAR(blue.r, 0x20, 2);
  EXPECT_NEAR(blue.g, 0x40, 2);
  EXPECT_NEAR(blue.b, 0xff, 2);
  Rgb line = at(shot, onScreen(cam, {0, -1, 0}));
  EXPECT_GT(line.r, 240);
  EXPECT_GT(line.g, 220);
  EXPECT_LT(line.b, 30);
  // Between the boxes, above the line: the sky, not a box.
  Rgb sky = at(shot, onScreen(cam, {0, 0.5f, 0}));
  EXPECT_GT(sky.b, sky.r);
  EXPECT_LT(std::abs(sky.r - sky.b) + std::abs(sky.g - 0x40), 400);
}

TEST_F(Screenshot, TheLabelIsInkedInItsBarAndTheFadedGroupHalvesItsWhite) {
  Rect title = e->scene().findByName("Title")->getComponent<UIRect>()->screenRect();
  int ink = 0, far = 0;
  float inkX = 0;
  for (int y = int(title.y) + 2; y < int(title.y + title.height) - 2; ++y)
    for (int x = 0; x < 540; ++x) {
      Rgb p = at(shot, {float(x), float(y)});
      if (p.r > 200 && p.g > 200 && p.b > 200) ++ink, inkX += float(x);
      if (p.r > 30 && (x < 150 || x > 390)) ++far;  // the bar is black beside the word
    }
  EXPECT_GT(ink, 1500) << "white letters in the title bar";
  EXPECT_NEAR(inkX / float(std::max(ink, 1)), 270, 20) << "centred";
  EXPECT_EQ(far, 0);

  Rect faded = e->scene().findByName("Faded")->getComponent<UIRect>()->screenRect();
  Rgb grey = at(shot, faded.center());
  EXPECT_NEAR(grey.r, 128, 3);
  EXPECT_NEAR(grey.g, 128, 3);
  EXPECT_NEAR(grey.b, 128, 3);
  Rgb button =
      at(shot, e->scene().findByName("StartButton")->getComponent<UIRect>()->screenRect().center());
  EXPECT_NEAR(button.g, 0xc0, 3);
}

TEST_F(Screenshot, TheSkyTurnsWithItsRotation) {
  RenderSettings::skybox().setFloat("_Rotation", 37);
  Image turned;
  std::string error;
  ASSERT_TRUE(renderToImage(e->scene(), 540, 960, turned, error)) << error;
  RenderSettings::skybox().setFloat("_Rotation", 0);
  int changed = 0;
  for (int y = 300; y < 700; y += 10)
    for (int x = 0; x < 540; x += 10) {
      Rgb a = at(shot, {float(x), float(y)}), b = at(turned, {float(x), float(y)});
      if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 6) ++changed;
    }
  EXPECT_GT(changed, 100) << "a turned sky looks different";
}

}  // namespace
}  // namespace arc::test
