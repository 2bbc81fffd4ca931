// Drawn through GL (offscreen Mesa when there is no display): a crate over the ground casts its
// shadow along the light, and an outlined crate gets a rim that turns bright when highlighted.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/MeshFilter.h"
#include "platform/core/MeshPrimitives.h"
#include "platform/render/Camera.h"
#include "platform/render/GraphicsContext.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Outline.h"
#include "platform/render/Screenshot.h"

namespace arc {
namespace {

// SetUp gives the engine this size and shot() renders at it, so a screen point from the camera is
// also a pixel of the image.
constexpr int kW = 270, kH = 480;

// Channels are held as int, so a sum of up to 765 doesn't wrap as it would in a byte.
struct Rgb {
  int r, g, b;
  int sum() const { return r + g + b; }
};

class ShadowOutline : public ::testing::Test {
 protected:
  // A skip here returns before the scene is built, and gtest then doesn't run the test body, so
  // the null light and crate are not touched.
  void SetUp() override {
    if (!GraphicsContext::available()) GTEST_SKIP() << "no OpenGL 3.3 context can be made here";
    e.screenWidth = kW;
    e.screenHeight = kH;
    Scene& s = e.scene();
    Node* cam = s.createNode("Camera");
    cam->tag = "MainCamera";
    cam->setPosition({0, 6, -8});
    cam->setEulerAngles({35, 0, 0});
    cam->addComponent<Camera>();
    Node* sun = s.createNode("Sun");
    sun->setEulerAngles({60, 0, 0});  // down and forward
    light = sun->addComponent<Light>();
    light->shadowRange = 20;
    Node* ground = s.createNode("Ground");
    ground->setLocalScale({20, 0.2f, 20});
    // Half the 0.2 thickness below zero puts the top face at y = 0, the height the tests use for
    // points on the ground.
    ground->setPosition({0, -0.1f, 0});
    ground->addComponent<MeshFilter>()->mesh = std::make_shared<Mesh>(primitives::box());
    ground->addComponent<MeshRenderer>()->color = {0.6f, 0.8f, 0.4f, 1};
    crate = s.createNode("Crate");
    // The unit box spans y = 1 to 2, so it floats and its shadow falls clear of its base.
    crate->setPosition({0, 1.5f, 0});
    crate->addComponent<MeshFilter>()->mesh = std::make_shared<Mesh>(primitives::box());
    crate->addComponent<MeshRenderer>()->color = {0.7f, 0.5f, 0.3f, 1};
  }
  Image shot() {
    Image img;
    std::string error;
    EXPECT_TRUE(renderToImage(e.scene(), kW, kH, img, error)) << error;
    return img;
  }
  // Samples the pixel where a world point appears, whatever surface is in front there. Screen y
  // counts up from the bottom and image rows count down from the top, hence the flip: y = 0 reads
  // row 479. A point outside the picture reads the nearest border pixel.
  Rgb at(const Image& img, const Vec3& world) {
    Vec3 s = Camera::main()->worldToScreenPoint(world);
    int x = std::clamp(int(s.x), 0, img.width - 1);
    int y = std::clamp(img.height - 1 - int(s.y), 0, img.height - 1);
    const uint8_t* p = img.pixel(x, y);
    return {p[0], p[1], p[2]};
  }
  Engine e;
  Light* light = nullptr;
  Node* crate = nullptr;
};

TEST_F(ShadowOutline, TheCrateShadowsTheGroundAlongTheLightAndNowhereElse) {
  // The light falls 60° down going forward: the crate's shadow lies ahead of it on the ground.
  const Vec3 shadowed(0, 0, 1.5f / std::tan(glm::radians(60.0f)));
  // Well to the left of the crate and behind it, while the light travels forward, so no shadow can
  // reach it.
  const Vec3 open(-4, 0, -2);
  // The baseline is the same scene with only shadows switched off, so a difference between the two
  // shots comes from the shadow alone.
  light->shadows = false;
  Image plain = shot();
  light->shadows = true;
  light->shadowStrength = 0.6f;
  Image shaded = shot();
  EXPECT_LT(at(shaded, shadowed).sum(), at(plain, shadowed).sum() * 0.8) << "in the shadow";
  EXPECT_NEAR(at(shaded, open).sum(), at(plain, open).sum(), 6) << "open ground stays lit";
  EXPECT_NEAR(at(shaded, crate->position() + Vec3(0, 0.5f, 0)).sum(),
              at(plain, crate->position() + Vec3(0, 0.5f, 0)).sum(), 6)
      << "the crate's own lit top does not shadow itself";
}

TEST_F(ShadowOutline, AnOutlinedCrateHasADarkRimThatLightsUpWhenHighlighted) {
  // Just beyond the crate's left edge, at its middle height.
  const Vec3 beside = crate->position() + Vec3(-0.56f, 0, -0.5f);
  // Centre of the face turned toward the camera, to show that the rim does not cover the crate.
  const Vec3 face = crate->position() + Vec3(0, 0, -0.5f);
  Image before = shot();
  // Read before the outline exists: a bright value here proves that the dark one later comes from
  // the rim.
  Rgb bare = at(before, beside);
  auto* outline = crate->addComponent<Outline>();
  outline->width = 0.02f;
  Image after = shot();
  Rgb rim = at(after, beside);
  EXPECT_LT(rim.sum(), 60) << "dark rim";
  EXPECT_NEAR(at(after, face).sum(), at(before, face).sum(), 6) << "the crate itself shows";
  EXPECT_GT(bare.sum(), 200) << "ground there without the rim";
  outline->highlighted = true;
  // Given the same number as the plain width, so the point sampled for the dark rim serves for the
  // bright one too.
  outline->highlightWidth = 0.02f;
  Rgb lit = at(shot(), beside);
  // Channels are tested one by one because a sum could not tell this yellow from white or grey.
  EXPECT_GT(lit.r, 200);
  EXPECT_GT(lit.g, 180);
  EXPECT_LT(lit.b, 100);
}

}  // namespace
}  // namespace arc
