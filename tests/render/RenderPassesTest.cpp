// What the renderer skips and merges: scenery that stands still is drawn through merged chunks
// that look exactly like the meshes they replace, a mesh that moves leaves its chunk, anything
// under a ticking behaviour is never merged, and meshes outside the view are not drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/core/Engine.h"
#include "platform/core/MeshFilter.h"
#include "platform/core/MeshPrimitives.h"
#include "platform/render/Camera.h"
#include "platform/render/GraphicsContext.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Screenshot.h"

namespace arc {
namespace {

constexpr int kWidth = 180, kHeight = 320;

struct Ticker : Component {
  ARC_COMPONENT(Ticker)
  void update() override {}
};

class RenderPasses : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!GraphicsContext::available()) GTEST_SKIP() << "no OpenGL 3.3 context can be made here";
    e.screenWidth = kWidth;
    e.screenHeight = kHeight;
    Node* cam = e.scene().createNode("Camera");
    cam->tag = "MainCamera";
    cam->setPosition({0, 4, -12});
    cam->setEulerAngles({15, 0, 0});
    camera = cam->addComponent<Camera>();
    e.scene().createNode("Sun")->setEulerAngles({50, 30, 0});
    e.scene().findByName("Sun")->addComponent<Light>();
    box = std::make_shared<Mesh>(primitives::box());
  }
  MeshRenderer* addBox(const std::string& name, Vec3 at, Color c, Node* parent = nullptr) {
    Node* n = e.scene().createNode(name, parent);
    n->setPosition(at);
    n->setEulerAngles({0, at.x * 10, 0});
    n->addComponent<MeshFilter>()->mesh = box;
    auto* r = n->addComponent<MeshRenderer>();
    r->color = c;
    return r;
  }
  Image draw() {
    Image out;
    std::string error;
    EXPECT_TRUE(renderToImage(e.scene(), kWidth, kHeight, out, error)) << error;
    return out;
  }
  const RenderStats& stats() { return GraphicsContext::offscreen()->renderer().stats(); }
  // The largest channel difference between two shots.
  static int difference(const Image& a, const Image& b) {
    int worst = 0;
    for (size_t i = 0; i < std::min(a.rgba.size(), b.rgba.size()); ++i)
      worst = std::max(worst, std::abs(int(a.rgba[i]) - int(b.rgba[i])));
    return worst;
  }
  Engine e;
  Camera* camera = nullptr;
  MeshPtr box;
};

TEST_F(RenderPasses, StillSceneryIsMergedWithoutChangingThePicture) {
  for (int i = 0; i < 12; ++i)
    addBox("Scenery", {float(i % 4) * 2 - 3, 0, float(i / 4) * 2},
           {0.2f + 0.05f * i, 0.6f, 0.3f, 1});
  MeshRenderer* mover = addBox("Mover", {0, 2, 0}, {0.9f, 0.1f, 0.1f, 1});
  const Image separate = draw();
  EXPECT_EQ(stats().batched, 0);
  for (int i = 0; i < StaticBatches::kStillFrames; ++i)
    draw();
  const Image merged = draw();
  EXPECT_EQ(stats().batched, 13);
  EXPECT_GE(stats().chunks, 1);
  EXPECT_LE(difference(separate, merged), 2);

  // Moved: it leaves its chunk at once and is drawn where it now stands.
  mover->node().setPosition({0, 2.5f, 0});
  const Image moved = draw();
  EXPECT_EQ(stats().batched, 12);
  mover->node().setPosition({0, 2, 0});
  EXPECT_LE(difference(separate, draw()), 2);
  EXPECT_GT(difference(separate, moved), 40);

  // Disabled: the chunk is rebuilt without it.
  mover->setEnabled(false);
  draw();
  EXPECT_EQ(stats().batched, 12);
}

TEST_F(RenderPasses, MeshesUnderATickingBehaviourAreNeverMerged) {
  Node* rig = e.scene().createNode("Rig");
  rig->addComponent<Ticker>();
  addBox("Limb", {0, 1, 0}, {0.5f, 0.5f, 0.9f, 1}, rig);
  addBox("Rock", {2, 0, 0}, {0.5f, 0.5f, 0.5f, 1});
  for (int i = 0; i <= StaticBatches::kStillFrames + 2; ++i)
    draw();
  EXPECT_EQ(stats().batched, 1);
  EXPECT_EQ(stats().meshes, 2);  // the limb and the rock's chunk
}

TEST_F(RenderPasses, MeshesOutsideTheViewAreSkippedAndThePictureIsTheSame) {
  addBox("InView", {0, 0, 0}, {0.8f, 0.6f, 0.2f, 1});
  const Image before = draw();
  addBox("Behind", {0, 4, -20}, {1, 0, 0, 1});
  addBox("FarLeft", {-60, 0, 0}, {1, 0, 0, 1});
  const Image after = draw();
  EXPECT_EQ(stats().culled, 2);
  EXPECT_EQ(stats().meshes, 1);
  EXPECT_EQ(difference(before, after), 0);
}

}  // namespace
}  // namespace arc
