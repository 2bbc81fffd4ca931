// Lines, trails, particles, skins and the sky, as the game drives them frame by frame.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/MeshPrimitives.h"
#include "platform/math/Random.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Ribbons.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/TrailRenderer.h"
#include "platform/render/Window.h"

namespace arc {
namespace {

// The printed coordinates are those of a, the actual point, so pass the expected one as b.
void expectNear(const Vec3& a, const Vec3& b, const char* what) {
  EXPECT_LT(distance(a, b), 1e-4f) << what << ": (" << a.x << ", " << a.y << ", " << a.z << ")";
}

TEST(LineRenderer, LocalPointsFollowTheNodeAndWorldPointsStay) {
  Engine e;
  Node* n = e.scene().createNode("Line");
  auto* line = n->addComponent<LineRenderer>();
  line->setPositionCount(3);
  line->setPosition(0, {0, 0, 0});
  line->setPosition(1, {0, 0, 1});
  line->setPosition(2, {1, 0, 1});
  line->setPosition(7, {9, 9, 9});  // out of range: ignored
  // Reading out of range gives the zero vector instead of failing.
  EXPECT_EQ(line->getPosition(7), Vec3(0));
  n->setPosition({10, 0, 0});
  n->setEulerAngles({0, 90, 0});
  std::vector<Vec3> w;
  line->worldPoints(w);
  expectNear(w[1], {0, 0, 1}, "world space ignores the node");
  line->useWorldSpace = false;
  line->worldPoints(w);
  // A 90 degree turn about y takes +z to +x and +x to -z. Local (0, 0, 1) becomes (1, 0, 0), and
  // the node's x of 10 makes it (11, 0, 0); local (1, 0, 1) becomes (1, 0, -1) and lands at (11,
  // 0, -1).
  expectNear(w[1], {11, 0, 0}, "local forward turned to world right");
  expectNear(w[2], {11, 0, -1}, "local right turned to world back");
  line->setPositionCount(5);
  expectNear(line->getPosition(4), {1, 0, 1}, "growing repeats the last point");
  line->setPositionCount(0);
  EXPECT_EQ(line->positionCount(), 0);
}

TEST(Ribbons, StripsHaveTheirWidthAcrossTheViewAndSkipSinglePoints) {
  std::vector<WorldVertex> out;
  appendRibbon(
      {{0, 0, 0}}, [](float) { return 1.0f; }, [](float) { return Color{}; }, {0, 0, -10}, out);
  EXPECT_TRUE(out.empty());
  appendRibbon(
      {{0, 0, 0}, {4, 0, 0}}, [](float t) { return t < 0.5f ? 0.2f : 0.6f; },
      [](float) { return Color{}; }, {0, 0, -10}, out);
  // One segment makes two triangles. Vertices 0 and 1 span the start edge and 2 and 5 the end
  // edge, so a different vertex order breaks the two widths measured below.
  ASSERT_EQ(out.size(), 6u);
  float startSpan = distance(out[0].position, out[1].position);
  float endSpan = distance(out[2].position, out[5].position);
  EXPECT_NEAR(startSpan, 0.2f, 1e-5f);
  EXPECT_NEAR(endSpan, 0.6f, 1e-5f);
  EXPECT_NEAR(std::abs(out[1].position.y - out[0].position.y), 0.2f, 1e-5f)
      << "seen from -z a strip along x opens along y";
}

TEST(TrailRenderer, RecordsMovementForgetsOldPointsAndClears) {
  Engine e;
  Node* n = e.scene().createNode("Blade");
  auto* trail = n->addComponent<TrailRenderer>();
  trail->time = 0.25f;
  // Each moving step below covers 0.1 m, twice this distance, so each frame adds a point and only
  // the 0.25 s lifetime limits the count.
  trail->minVertexDistance = 0.05f;
  const float dt = 1.0f / 60;
  e.step(dt);
  EXPECT_EQ(trail->positionCount(), 1);
  e.step(dt);
  EXPECT_EQ(trail->positionCount(), 1) << "standing still adds no points";
  for (int i = 0; i < 30; ++i) {
    n->translate({0.1f, 0, 0});
    e.step(dt);
  }
  // 0.25 s at 60 frames per second keeps about 15 points, the newest at the node.
  EXPECT_NEAR(trail->positionCount(), 15, 1);
  expectNear(trail->points().back().position, n->position(), "newest point");
  for (const auto& p : trail->points())
    EXPECT_LT(e.time.time - p.born, 0.25 + 1e-6);
  trail->clear();
  EXPECT_EQ(trail->positionCount(), 0);
  // Thirty frames are 0.5 s, twice the trail's lifetime, so a point recorded once and never
  // renewed would be gone by the end.
  for (int i = 0; i < 30; ++i)
    e.step(dt);
  // Standing still keeps one fresh point at the node (a single point draws nothing).
  ASSERT_EQ(trail->positionCount(), 1);
  EXPECT_LT(e.time.time - trail->points()[0].born, 0.25);
  trail->emitting = false;
  // Twenty frames are 0.33 s, longer than the 0.25 s lifetime, so the old points expire although
  // the node keeps moving.
  for (int i = 0; i < 20; ++i) {
    n->translate({0.1f, 0, 0});
    e.step(dt);
  }
  EXPECT_EQ(trail->positionCount(), 0) << "not emitting: the trail runs out";
}

TEST(ParticleBurst, PlaysOnActivationFadesOutAndLeavesTheGameRandomAlone) {
  Engine e;
  random().seed(7);
  // A separate generator with the same seed tells what the shared one must return first. A single
  // draw by the burst from the shared source would shift that value and fail the check near the
  // end.
  float expected = Random(7).value();
  Node* n = e.scene().createNode("Confetti");
  // The node is inactive while count and lifetime are set, because activation starts the burst
  // with whatever values it finds.
  n->setActive(false);
  auto* burst = n->addComponent<ParticleBurst>();
  burst->count = 40;
  burst->lifetime = 0.5f;
  EXPECT_FALSE(burst->playing());
  n->setActive(true);
  EXPECT_EQ(burst->particles().size(), 40u);
  e.step(1.0f / 60);
  for (const auto& p : burst->particles())
    EXPECT_GT(p.position.y, 0) << "confetti goes up first";
  // With the step above this makes 41 frames, about 0.68 s, which outlasts the 0.5 s lifetime.
  for (int i = 0; i < 40; ++i)
    e.step(1.0f / 60);
  EXPECT_FALSE(burst->playing());
  EXPECT_FLOAT_EQ(random().value(), expected) << "effects draw from their own source";
  burst->kind = ParticleBurst::Kind::Explosion;
  // An explicit play refills a burst that has run out, without the node being activated again.
  burst->play();
  EXPECT_EQ(burst->particles().size(), 40u);
}

TEST(SkinnedMeshRenderer, VerticesFollowTheirBonesFromTheBindPose) {
  Engine e;
  Scene& s = e.scene();
  Node* root = s.createNode("Body");
  Node* hip = s.createNode("Hip", root);
  Node* arm = s.createNode("Arm", root);
  arm->setPosition({0, 1, 0});
  auto mesh = std::make_shared<Mesh>(primitives::box());
  mesh->weights.resize(mesh->positions.size());
  for (size_t v = 0; v < mesh->positions.size(); ++v) {
    bool upper = mesh->positions[v].y > 0;
    // Each vertex hangs on one bone with full weight, the upper half on the arm and the rest on
    // the hip, so the expected positions need no blending.
    mesh->weights[v].bone = {uint16_t(upper ? 1 : 0), 0, 0, 0};
    mesh->weights[v].weight = {1, 0, 0, 0};
  }
  auto* skin = root->addComponent<SkinnedMeshRenderer>();
  skin->mesh = mesh;
  skin->bones = {hip, arm};
  // The bones must be assigned before this and moved only after it, since the pose held now is the
  // one in which skinning leaves the mesh unchanged.
  skin->bindToCurrentPose();
  std::vector<Vec3> pos, nrm;
  skin->skin(pos, nrm);
  for (size_t v = 0; v < pos.size(); ++v)
    expectNear(pos[v], mesh->positions[v], "at bind pose");

  arm->translate({2, 0, 0});
  arm->rotateAround(arm->position(), kUp, 90);
  skin->skin(pos, nrm);
  for (size_t v = 0; v < pos.size(); ++v) {
    Vec3 rest = mesh->positions[v];
    // An upper vertex (x, y, z) is (x, y - 1, z) from the arm's bind position, turns to (z, y - 1,
    // -x) and lands at (2 + z, y, -x). The lower half stays put because the hip never moved.
    Vec3 want = rest.y > 0 ? Vec3(2, 1, 0) + angleAxis(90, kUp) * (rest - Vec3(0, 1, 0)) : rest;
    expectNear(pos[v], want, "posed");
  }
  // Bind poses are fields, so a copy keeps them.
  Node* copy = s.instantiate(*root);
  auto* copied = copy->getComponent<SkinnedMeshRenderer>();
  // The arm is away from its bind pose by now, so binding the copy afresh would give different
  // matrices.
  EXPECT_EQ(copied->bindPoses, skin->bindPoses);
  EXPECT_EQ(copied->boneCount(), 2u);
  EXPECT_EQ(copied->bones[1]->name, "Arm");
  EXPECT_NE(copied->bones[1].get(), arm) << "bones inside the copy are remapped";
}

TEST(Sky, RotationTurnsTheSunAndTheBands) {
  Material& sky = RenderSettings::skybox();
  // The skybox material is shared state, so the rotation is set before measuring and put back to 0
  // at the end for whatever runs next.
  sky.setFloat("_Rotation", 0);
  Vec3 sunAhead{0, std::sin(35 * kDeg2Rad), std::cos(35 * kDeg2Rad)};
  Color sun = RenderSettings::skyColor(sunAhead);
  // Mirroring z keeps the same height above the horizon, so the difference in colour comes from
  // the direction around the sky and not from the elevation.
  Color away = RenderSettings::skyColor({0, sunAhead.y, -sunAhead.z});
  EXPECT_GT(sun.r + sun.g, away.r + away.g + 0.3f);
  sky.setFloat("_Rotation", 180);
  Color turned = RenderSettings::skyColor({0, sunAhead.y, -sunAhead.z});
  EXPECT_NEAR(turned.r, sun.r, 1e-4f) << "the sun is now behind";
  sky.setFloat("_Rotation", 0);
  EXPECT_FLOAT_EQ(RenderSettings::sky().rotationDegrees, 0);
}

TEST(Window, TheCanvasIsTheLargest916BoxAndPointsMapIntoIt) {
  struct Case {
    int w, h;
    Letterbox box;
  };
  // At 1000 x 960 the height limits the box: 960 * 9 / 16 = 540 wide, leaving (1000 - 540) / 2 =
  // 230 on each side. At 540 x 1200 the width limits it to 960 high, with 120 above and below. An
  // empty window gives an empty box.
  const Case cases[] = {{540, 960, {0, 0, 540, 960}},
                        {1000, 960, {230, 0, 540, 960}},
                        {540, 1200, {0, 120, 540, 960}},
                        {0, 0, {0, 0, 0, 0}}};
  for (const Case& c : cases) {
    Letterbox b = fitPortrait(c.w, c.h);
    EXPECT_EQ(b.x, c.box.x);
    EXPECT_EQ(b.y, c.box.y);
    EXPECT_EQ(b.width, c.box.width);
    EXPECT_EQ(b.height, c.box.height);
  }
  Letterbox b = fitPortrait(1000, 960);
  // Window y runs down from the top and canvas y runs up from the bottom, so y = 0 becomes 960,
  // while x loses the 230 margin.
  Vec2 p = windowToCanvas({230, 0}, {1000, 960}, {1000, 960}, b);
  EXPECT_EQ(p, Vec2(0, 960)) << "the canvas's top left corner";
  // A HiDPI window: window units are half the drawable pixels.
  Letterbox hi = fitPortrait(1080, 1920);
  EXPECT_EQ(windowToCanvas({270, 480}, {540, 960}, {1080, 1920}, hi), Vec2(540, 960));
}

TEST(ParticleBurst, EachKindStartsWhereItsShapeSaysAndReplaysInTheSameStorage) {
  Engine e;
  Node* n = e.scene().createNode("Burst");
  n->setPosition({1, 2, 3});
  n->setEulerAngles({90, 0, 0});  // the node's up axis is world forward
  auto* burst = n->addComponent<ParticleBurst>();
  burst->playOnEnable = false;
  burst->count = 50;
  burst->radius = 0.5f;
  // Without spread the sparks and confetti leave along the up axis, which the 0.99 check below
  // relies on.
  burst->spread = 0;
  const Vec3 up = n->up(), centre = n->position();
  // A false flag means the property is not checked for that kind, not that it must be absent.
  struct Case {
    ParticleBurst::Kind kind;
    bool inPlane;    // starts in the node's xz plane
    bool outward;    // moves away from the centre within the plane
    bool alongMain;  // moves along the node's up axis
  } cases[] = {
      {ParticleBurst::Kind::Sheet, true, false, false},
      {ParticleBurst::Kind::Ring, true, true, false},
      {ParticleBurst::Kind::Sparks, false, false, true},
      {ParticleBurst::Kind::Confetti, false, false, true},
  };
  for (const Case& c : cases) {
    burst->kind = c.kind;
    burst->play();
    // The first play may allocate for this kind; the second asks for the same count and must keep
    // the same buffer.
    const auto* storage = burst->particles().data();
    burst->play();
    EXPECT_EQ(burst->particles().data(), storage) << int(c.kind) << ": replay reuses storage";
    ASSERT_EQ(burst->particles().size(), 50u);
    // No engine step runs in this test, so these are the starting positions and velocities.
    for (const auto& p : burst->particles()) {
      Vec3 offset = p.position - centre;
      if (c.inPlane) {
        EXPECT_NEAR(glm::dot(offset, up), 0, 1e-4f) << int(c.kind);
        EXPECT_LE(glm::length(offset), 0.5f + 1e-4f) << int(c.kind);
      }
      if (c.outward) {
        EXPECT_NEAR(glm::dot(p.velocity, up), 0, 1e-3f) << int(c.kind);
        // The strict comparison also rules out a ring particle starting at the centre, where the
        // offset is zero and outward has no meaning.
        EXPECT_GT(glm::dot(p.velocity, offset), 0) << int(c.kind);
      }
      if (c.alongMain) {
        EXPECT_GT(glm::dot(normalizeSafe(p.velocity), up), 0.99f) << int(c.kind);
      }
    }
  }
}

}  // namespace
}  // namespace arc
