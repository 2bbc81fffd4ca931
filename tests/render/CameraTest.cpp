// Screen mappings of the camera, the same for any screen size the engine reports.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"

namespace arc {
namespace {

class CameraMapping : public ::testing::TestWithParam<Vec2> {};

TEST_P(CameraMapping, WorldToScreenAndScreenRaysAgree) {
  Engine e;
  e.screenWidth = int(GetParam().x);
  e.screenHeight = int(GetParam().y);
  Node* n = e.scene().createNode("Cam");
  n->setPosition({1, 3, -8});
  n->setEulerAngles({15, -20, 0});
  auto* cam = n->addComponent<Camera>();
  const Vec3 points[] = {{0, 0, 0}, {2, -1, 5}, {-3, 4, 2}, {1, 3, 20}};
  for (const Vec3& p : points) {
    Vec3 s = cam->worldToScreenPoint(p);
    Ray r = cam->screenPointToRay(Vec2(s));
    Vec3 toP = p - r.origin;
    float along = dot(toP, r.direction);
    EXPECT_LT(length(toP - r.direction * along), 1e-3f * length(toP)) << "ray misses the point";
    EXPECT_NEAR(s.z, dot(p - n->position(), n->forward()), 1e-3f) << "depth along forward";
    Vec3 back = cam->screenToWorldPoint(s);
    EXPECT_LT(distance(back, p), 1e-3f);
  }
  // The screen centre looks straight ahead; a point straight ahead is at the centre.
  Ray centre = cam->screenPointToRay(GetParam() * 0.5f);
  EXPECT_GT(dot(centre.direction, n->forward()), 0.99999f);
  Vec3 ahead = cam->worldToScreenPoint(n->position() + n->forward() * 10.0f);
  EXPECT_NEAR(ahead.x, GetParam().x / 2, 1e-2f);
  EXPECT_NEAR(ahead.y, GetParam().y / 2, 1e-2f);
  EXPECT_NEAR(ahead.z, 10, 1e-4f);
  // The top edge of the vertical field of view is the top of the screen.
  Vec3 top = n->position() + n->rotation() * Vec3(0, std::tan(30 * kDeg2Rad), 1) * 5.0f;
  EXPECT_NEAR(cam->worldToScreenPoint(top).y, GetParam().y, 0.05f);
  // Viewport variants are the same mapping over 0..1.
  Vec3 v = cam->worldToViewportPoint(points[1]);
  Vec3 s = cam->worldToScreenPoint(points[1]);
  EXPECT_NEAR(v.x * GetParam().x, s.x, 1e-2f);
  EXPECT_NEAR(v.y * GetParam().y, s.y, 1e-2f);
  // A point behind the camera reports negative depth.
  EXPECT_LT(cam->worldToScreenPoint(n->position() - n->forward()).z, 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, CameraMapping,
                         ::testing::Values(Vec2(1080, 1920), Vec2(540, 960), Vec2(1440, 1920)));

TEST(CameraMain, IsTheFirstActiveEnabledCameraTaggedMainCamera) {
  Engine e;
  Scene& s = e.scene();
  EXPECT_EQ(Camera::main(), nullptr);
  s.createNode("Untagged")->addComponent<Camera>();
  EXPECT_EQ(Camera::main(), nullptr);
  Node* off = s.createNode("Off");
  off->tag = "MainCamera";
  off->addComponent<Camera>();
  off->setActive(false);
  Node* disabled = s.createNode("Disabled");
  disabled->tag = "MainCamera";
  disabled->addComponent<Camera>()->setEnabled(false);
  Node* good = s.createNode("Good");
  good->tag = "MainCamera";
  auto* cam = good->addComponent<Camera>();
  EXPECT_EQ(Camera::main(), cam);
  off->setActive(true);
  EXPECT_EQ(Camera::main(), off->getComponent<Camera>());
}

}  // namespace
}  // namespace arc
