// The on-screen marker: placed below its target on the reference canvas, shown while the
// target counts, fading in real time once it does not.
#include "game/cutting/CenterToChest.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/ui/UIGroup.h"
#include "platform/ui/UIRect.h"
#include "tests/cutting/HazardsFixture.h"

namespace arc::test {
namespace {

class CenterToChestTest : public HazardsFixture {
 protected:
  void SetUp() override {
    // The base set-up comes first because it starts the level whose scene receives the camera.
    HazardsFixture::SetUp();
    Node* cam = scene->createNode("Main Camera");
    cam->tag = "MainCamera";
    cam->addComponent<Camera>();
  }
  CenterToChest* marker(const char* tag, bool enemy, bool building) {
    Node* n = scene->createNode("Marker");
    n->addComponent<UIRect>();
    n->addComponent<UIGroup>();
    auto* m = n->addComponent<CenterToChest>();
    // The search tag and the mode flags are filled in before the marker's first frame, so a target
    // must also be created before that frame to be found.
    m->tag = tag;
    m->enemyTarget = enemy;
    m->buildingTarget = building;
    return m;
  }
  Node* target(const char* tag, Vec3 at) {
    Node* n = scene->createNode("Target");
    n->tag = tag;
    n->setPosition(at);
    return n;
  }
  float alpha(CenterToChest* m) { return m->getComponent<UIGroup>()->alpha; }
};

TEST_F(CenterToChestTest, SitsBelowTheTargetOnTheReferenceCanvasAtAnyScreenSize) {
  struct Case {
    int width, height;
  };
  // The reference size, half of it, and a wider aspect ratio that scales x and y differently.
  for (Case c : {Case{1080, 1920}, Case{540, 960}, Case{1440, 2000}}) {
    SetUp();
    engine.screenWidth = c.width;
    engine.screenHeight = c.height;
    Node* t = target("Goal", Vec3(0, 0, 10));
    CenterToChest* m = marker("Goal", false, false);
    frames(1);
    // A target straight ahead projects to mid-screen: x = 0.5 * 1080 - 540 = 0 and y = 0.5 * 1920
    // - 1410 = -450, whatever the screen size.
    EXPECT_NEAR(glm::distance(m->node().localPosition(), Vec3(0, -450, 0)), 0, 1e-2f)
        << c.width << "x" << c.height;
    // Off centre: the marker follows the target's screen point.
    t->setPosition(Vec3(2, 1, 10));
    frames(1);
    const Vec3 s = Camera::main()->worldToScreenPoint(t->position());
    // The 1410 is half the canvas height, 960, which moves the origin to the centre, plus the 450
    // by which the marker hangs below its target.
    const Vec3 expected(s.x / float(c.width) * 1080 - 540, s.y / float(c.height) * 1920 - 1410, 0);
    EXPECT_NEAR(glm::distance(m->node().localPosition(), expected), 0, 1e-2f);
    // Guards against a marker that never left the centre line.
    EXPECT_GT(m->node().localPosition().x, 10);
    EXPECT_FLOAT_EQ(alpha(m), 1);
  }
}

TEST_F(CenterToChestTest, EnemyMarkerFadesWhenTheEnemyLosesItsTagOrIsGone) {
  Node* root = target("Enemy", Vec3(0, 0, 10));
  Node* chest = scene->createNode("Chest", root);
  // The marker finds the chest by this tag, but whether it shows depends on the "Enemy" tag of the
  // root above it.
  chest->tag = "Chest";
  CenterToChest* m = marker("Chest", true, false);
  frames(2);
  EXPECT_FLOAT_EQ(alpha(m), 1);
  root->tag = "Untagged";  // died
  frames(1);
  EXPECT_NEAR(alpha(m), 0.9f, 1e-4f);  // lerp toward 0 by 6 × 1/60
  // The fade counts real time: it runs on while the game is paused.
  engine.time.timeScale = 0;
  frames(1);
  // A second step of the same fade: 0.9 * 0.9 = 0.81, although scaled time stands still.
  EXPECT_NEAR(alpha(m), 0.81f, 1e-4f);
  engine.time.timeScale = 1;
  root->tag = "Enemy";
  frames(1);
  EXPECT_FLOAT_EQ(alpha(m), 1) << "shown again at once";
  scene->destroy(root);
  frames(2);
  // Two frames have run but only one fade step shows, 0.9 and not 0.81.
  EXPECT_NEAR(alpha(m), 0.9f, 1e-4f);
}

TEST_F(CenterToChestTest, BuildingMarkerShowsWhileTheBodyIsKinematic) {
  Node* building = target("Tower", Vec3(0, 0, 10));
  auto* body = building->addComponent<RigidBody>();
  body->setKinematic(true);
  body->setUseGravity(false);
  CenterToChest* m = marker("Tower", false, true);
  frames(1);
  EXPECT_EQ(m->rb.get(), body);
  EXPECT_FLOAT_EQ(alpha(m), 1);
  // The tag stays as it was, so the body's kinematic state alone starts the fade.
  body->setKinematic(false);  // released
  frames(3);
  // Three fade steps: 0.9 * 0.9 * 0.9 = 0.729.
  EXPECT_NEAR(alpha(m), 0.729f, 1e-3f);
}

TEST_F(CenterToChestTest, MarkerWithoutATargetIsInvisibleFromTheStart) {
  CenterToChest* m = marker("Nothing", false, false);
  // The search happens by this frame and finds nothing, so alpha drops straight to 0 instead of
  // fading.
  frames(1);
  EXPECT_FLOAT_EQ(alpha(m), 0);
  target("Nothing", Vec3(0, 0, 10));  // appears later: the marker never re-targets
  frames(10);
  EXPECT_FLOAT_EQ(alpha(m), 0);
  EXPECT_FALSE(m->target);
}

}  // namespace
}  // namespace arc::test
