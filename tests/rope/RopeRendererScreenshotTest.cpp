// A rope hung between two pins, drawn through GL (offscreen Mesa when there is no display):
// its colour shows along the sagging particles and nowhere on the straight line it left.
#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/render/GraphicsContext.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Screenshot.h"
#include "tests/rope/RopeRendererFixture.h"

namespace arc::test {
namespace {

constexpr int kWidth = 540, kHeight = 960;
const Color kRopeColor{1, 0.45f, 0.1f, 1};

struct Rgb {
  int r, g, b;
};

Rgb at(const Image& img, Vec2 screen) {  // screen pixels from the lower left
  int x = std::clamp(int(screen.x), 0, img.width - 1);
  int y = std::clamp(img.height - 1 - int(screen.y), 0, img.height - 1);
  const uint8_t* p = img.pixel(x, y);
  return {p[0], p[1], p[2]};
}

bool ropeColoured(Rgb p) {
  return p.r > 90 && p.r > p.g * 3 / 2 && p.r > p.b * 3;
}

TEST(RopeRendererScreenshot, HangingRopeIsDrawnInItsColourAlongItsParticles) {
  if (!GraphicsContext::available()) GTEST_SKIP() << "no OpenGL 3.3 context can be made here";
  RopeScene s;
  s.engine.screenWidth = kWidth;
  s.engine.screenHeight = kHeight;
  Node* eye = s.engine.scene().createNode("Camera");
  eye->tag = "MainCamera";
  eye->setPosition({0, 2, -6});
  auto* camera = eye->addComponent<Camera>();
  camera->clearWithSky = false;
  camera->backgroundColor = {0.1f, 0.1f, 0.1f, 1};
  s.engine.scene().createNode("Sun")->addComponent<Light>();
  s.engine.scene().findByName("Sun")->setRotation(glm::angleAxis(0.9f, kRight));

  Vec3 left{-1.5f, 3, 0}, right{1.5f, 3, 0};
  Rope* rope = s.hang({left, {0, 1.8f, 0}, right}, s.pin("left", left), s.pin("right", right));
  auto& rr = *rope->getComponent<RopeRenderer>();
  rr.radius = 0.08f;
  rr.color = kRopeColor;
  s.frames(90);

  std::vector<Vec3> particles = rope->particlePositions();
  ASSERT_GT(particles.size(), 8u);
  float lowest = 10;
  for (const Vec3& p : particles)
    lowest = std::min(lowest, p.y);
  EXPECT_LT(lowest, left.y - 0.8f) << "the rope hangs between its pins";

  Image shot;
  std::string error;
  ASSERT_TRUE(renderToImage(s.engine.scene(), kWidth, kHeight, shot, error)) << error;
  savePng(::testing::TempDir() + "rope_hanging.png", shot, error);  // for a look by eye

  for (size_t k = 1; k + 1 < particles.size(); ++k) {
    Rgb p = at(shot, Vec2(camera->worldToScreenPoint(particles[k])));
    EXPECT_TRUE(ropeColoured(p)) << "particle " << k << ": " << p.r << " " << p.g << " " << p.b;
  }
  for (float x : {-0.5f, 0.0f, 0.5f}) {  // the straight line between the pins stays empty
    Rgb p = at(shot, Vec2(camera->worldToScreenPoint({x, left.y, 0})));
    EXPECT_NEAR(p.r, 26, 3);
    EXPECT_NEAR(p.g, 26, 3);
    EXPECT_NEAR(p.b, 26, 3);
  }

  // Recoloured in place (same vertex count): the drawn copy follows.
  rr.color = {0.1f, 0.3f, 1, 1};
  s.frames(1);
  ASSERT_TRUE(renderToImage(s.engine.scene(), kWidth, kHeight, shot, error)) << error;
  Rgb blue = at(shot, Vec2(camera->worldToScreenPoint(particles[particles.size() / 2])));
  EXPECT_GT(blue.b, blue.r * 2) << blue.r << " " << blue.g << " " << blue.b;

  rr.meshRenderer()->setEnabled(false);  // hidden, as while a rope is being tied on
  ASSERT_TRUE(renderToImage(s.engine.scene(), kWidth, kHeight, shot, error)) << error;
  Rgb hidden = at(shot, Vec2(camera->worldToScreenPoint(particles[particles.size() / 2])));
  EXPECT_FALSE(ropeColoured(hidden));
}

}  // namespace
}  // namespace arc::test
