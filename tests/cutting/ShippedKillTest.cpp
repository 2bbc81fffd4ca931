// Kills by a cut of the shipped enemy and animal prefabs leave the whole body in the scene as
// falling ragdoll pieces, and no piece sinks through the ground.
#include "HitFixture.h"
#include "platform/core/Assets.h"
#include "platform/render/MeshRenderer.h"

namespace arc::test {
namespace {

// The fixture stands one shipped body on a ground slab, and the test sends a single throw through
// the mesh node each case names. What was drawn before the throw is then checked against what
// remains: a node must either still be there under a moving rigid body or have two live halves of
// its name. A longer run afterwards lets the pieces land before their heights are checked.
struct KillCase {
  const char* prefab;
  const char* part;  // the mesh node the throw passes through
  Vec3 along;        // throw direction
};

class ShippedKill : public HitFixture, public ::testing::WithParamInterface<KillCase> {
 protected:
  Node* body = nullptr;
  Ref<EnemyController> ec;

  void SetUp() override {
    HitFixture::SetUp();
    Node* ground = scene->createNode("Ground");
    // The slab is 1 high and centred at -0.5, so its top lies at y = 0.
    ground->setPosition(Vec3(0, -0.5f, 0));
    ground->addComponent<BoxCollider>()->size = Vec3(40, 1, 40);
    std::string error;
    Node* tpl = Assets::instance().loadTemplate(GetParam().prefab, error);
    ASSERT_NE(tpl, nullptr) << error;
    body = scene->instantiate(*tpl);
    ec = body->getComponent<EnemyController>();
    frames(1);
    ec->PC = player;
  }

  // The throw starts 6 before `at` and its aim distance is 12, so `at` is the midpoint of the
  // straight path.
  void throwThrough(const Vec3& at, const Vec3& along) {
    const Quat facing = fromToRotation(Vec3(0, 0, 1), normalize(along));
    ASSERT_NE(shoot(Throw{0, 0, 12, 12, 4}, at - normalize(along) * 6.0f, facing), nullptr);
    frames(40);
  }

  std::vector<Ref<Node>> drawnNodes() const {
    std::vector<Ref<Node>> out;
    for (MeshRenderer* r : scene->findAll<MeshRenderer>())
      if (r->node().root() == body) out.emplace_back(&r->node());
    return out;
  }
  // Searches the whole scene, since cut pieces need not remain under `body`.
  int livePieces(const std::string& name) const {
    int n = 0;
    for (Sliceable* s : scene->findAll<Sliceable>(true))
      if (s->node().name == name && s->hasBeenCut() && !s->node().destroyPending()) ++n;
    return n;
  }
};

TEST_P(ShippedKill, EveryPartOfTheBodyFallsOnAsARagdollPiece) {
  const KillCase& c = GetParam();
  const std::vector<Ref<Node>> before = drawnNodes();
  ASSERT_GT(before.size(), 8u);
  // Names are copied now because an emptied Ref can no longer supply one.
  std::vector<std::string> names;
  for (const Ref<Node>& n : before)
    names.push_back(n->name);
  throwThrough(part(body, c.part)->position(), c.along);
  EXPECT_TRUE(isDead(ec));
  EXPECT_EQ(livePieces(c.part), 2) << "the cut part is in two halves";
  for (size_t i = 0; i < before.size(); ++i) {
    const Ref<Node>& n = before[i];
    // A part cut in two lives on as its halves; anything else must still be there.
    if (!n) {
      EXPECT_EQ(livePieces(names[i]), 2) << names[i] << " was removed with the enemy";
      continue;
    }
    EXPECT_FALSE(n->destroyPending()) << n->name << " was removed with the enemy";
    // The rigid body may sit on an ancestor of the drawn node, so the search goes upward.
    auto* piecesBody = n->getComponentInParent<RigidBody>();
    ASSERT_NE(piecesBody, nullptr) << n->name;
    EXPECT_FALSE(piecesBody->isKinematic()) << n->name << " does not fall";
  }
  frames(150);
  // Renderers are collected afresh so that halves created by the cut are checked too.
  for (MeshRenderer* r : scene->findAll<MeshRenderer>()) {
    if (r->node().name == "Ground") continue;
    EXPECT_GT(r->node().position().y, -0.2f) << r->node().name << " fell through the ground";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, ShippedKill,
    ::testing::Values(KillCase{"prefabs/enemy.json", "HipsMesh", Vec3(0, 0, 1)},
                      KillCase{"prefabs/enemy.json", "ChestMesh", Vec3(0, 0, 1)},
                      KillCase{"prefabs/enemy.json", "HeadMesh", Vec3(0, 0, 1)},
                      KillCase{"prefabs/enemy.json", "LowerLeg.LMesh", Vec3(1, 0, 0)},
                      KillCase{"prefabs/animal.json", "HipsMesh", Vec3(1, 0, 0)},
                      KillCase{"prefabs/animal.json", "ChestMesh", Vec3(1, 0, 0)}),
    [](const auto& info) {
      // Dropping the 8 characters of "prefabs/" and replacing punctuation gives, for example,
      // "enemy_json_LowerLeg_LMesh"; GoogleTest accepts only letters, digits and underscores here.
      std::string name = std::string(info.param.prefab).substr(8) + "_" + info.param.part;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

}  // namespace
}  // namespace arc::test
