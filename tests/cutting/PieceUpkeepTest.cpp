// Fallen pieces leave the level; a severed skin finds its new skeleton by bone name.
#include <memory>

#include "game/cutting/DestroyIfFallen.h"
#include "game/cutting/SkinnedMeshRendererUpdate.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "tests/cutting/HazardsFixture.h"

namespace arc::test {
namespace {

using PieceUpkeepTest = HazardsFixture;

TEST_F(PieceUpkeepTest, FallenPiecesAreRemovedOnTheirNextFrame) {
  struct Case {
    const char* what;
    bool checkChild;
    float ownY;
    int children;  // under the holder, the first one at childY
    float childY;
    bool removed;
  };
  // The limit lies at height -20. With checkChild the holder's own height is ignored: at -30 it
  // stays while its child is at 0. The first child decides, so the fourth row goes although its
  // second child is still up, and a holder without children goes at once.
  const Case cases[] = {
      {"just above the floor", false, -19.9f, 0, 0, false},
      {"below the floor", false, -20.1f, 0, 0, true},
      {"holder whose piece is still up", true, -30, 1, 0, false},
      {"holder whose piece fell", true, 0, 2, -20.5f, true},
      {"empty holder", true, 0, 0, 0, true},
  };
  for (const Case& c : cases) {
    SetUp();
    Node* n = scene->createNode("Piece");
    n->setPosition(Vec3(0, c.ownY, 0));
    // setPosition places the child in world space, so childY is its real height whatever the
    // holder's own height is.
    for (int i = 0; i < c.children; ++i)
      scene->createNode("Child", n)->setPosition(Vec3(0, i == 0 ? c.childY : 0, 0));
    n->addComponent<DestroyIfFallen>()->checkChild = c.checkChild;
    // A Ref turns empty when its node is destroyed, so it can be tested after the frame, where the
    // raw pointer could not.
    Ref<Node> piece = n;
    frames(1);
    EXPECT_EQ(!piece, c.removed) << c.what;
  }
}

TEST_F(PieceUpkeepTest, HolderGoesOnTheFrameAfterItsLastChildIsRemoved) {
  Node* holder = scene->createNode("Holder");
  Node* child = scene->createNode("Child", holder);
  holder->addComponent<DestroyIfFallen>()->checkChild = true;
  Ref<Node> ref = holder;
  frames(3);
  ASSERT_TRUE(ref);
  scene->destroy(child);
  frames(1);  // the child goes at the end of this frame
  // The holder still had its child when it was updated in this frame, so it finds itself empty one
  // frame later.
  EXPECT_TRUE(ref);
  frames(1);
  EXPECT_FALSE(ref);
}

class SkinRebindTest : public HazardsFixture {
 protected:
  // A chain of bones hip > knee > foot under `parent`, one metre apart downward.
  Node* skeleton(const char* rootName, Vec3 at) {
    // For a root at (0, 2, 0) the joints stand at heights 2, 1 and 0, which the vertex checks
    // below rely on.
    Node* root = scene->createNode(rootName);
    root->setPosition(at);
    Node* hip = scene->createNode("Hip", root);
    Node* knee = scene->createNode("Knee", hip);
    knee->setLocalPosition(Vec3(0, -1, 0));
    Node* foot = scene->createNode("Foot", knee);
    foot->setLocalPosition(Vec3(0, -1, 0));
    return root;
  }
  // One triangle per bone, each vertex fully weighted to it.
  SkinnedMeshRenderer* skinOn(Node* oldRoot) {
    Node* n = scene->createNode("Skin");
    auto* skin = n->addComponent<SkinnedMeshRenderer>();
    auto mesh = std::make_shared<Mesh>();
    const char* names[] = {"Hip", "Knee", "Foot"};
    for (uint16_t b = 0; b < 3; ++b) {
      Node* bone = oldRoot->findDeep(names[b]);
      // The slot number in bones is what the vertex weights refer to, so a rebind must keep the
      // order Hip, Knee, Foot.
      skin->bones.emplace_back(bone);
      for (int k = 0; k < 3; ++k) {
        // The first vertex of each triangle sits exactly on its bone, so vertices 0, 3 and 6 trace
        // the hip, knee and foot.
        mesh->positions.push_back(bone->position() + Vec3(0.1f * float(k), 0, 0));
        mesh->normals.push_back(kForward);
        BoneWeights w;
        w.bone[0] = b;
        w.weight[0] = 1;
        mesh->weights.push_back(w);
        mesh->indices.push_back(uint32_t(mesh->positions.size() - 1));
      }
    }
    skin->mesh = mesh;
    // Must come after the bones and mesh are set and before a joint is moved, as the current pose
    // becomes the rest pose.
    skin->bindToCurrentPose();
    return skin;
  }
};

TEST_F(SkinRebindTest, SkinFollowsTheSkeletonUnderTheNewRootBone) {
  Node* oldRoot = skeleton("Old", Vec3(0, 2, 0));
  SkinnedMeshRenderer* skin = skinOn(oldRoot);
  Node* newRoot = skeleton("New", Vec3(5, 2, 0));
  auto* update = skin->node().addComponent<SkinnedMeshRendererUpdate>();
  update->targetSkin = skin;
  update->rootBone = newRoot;
  // The rebind happens in this frame, once both the target skin and the new root are set.
  frames(1);
  ASSERT_EQ(skin->bones.size(), 3u);
  EXPECT_EQ(skin->bones[0].get(), newRoot->findDeep("Hip"));
  EXPECT_EQ(skin->bones[1].get(), newRoot->findDeep("Knee"));
  EXPECT_EQ(skin->bones[2].get(), newRoot->findDeep("Foot"));

  // The vertices now ride on the new bones: bend the new knee, leave the old one.
  newRoot->findDeep("Knee")->setLocalRotation(fromEuler(Vec3(0, 0, 90)));
  std::vector<Vec3> positions, normals;
  skin->skin(positions, normals);
  ASSERT_EQ(positions.size(), 9u);
  EXPECT_NEAR(glm::distance(positions[0], Vec3(5, 2, 0)), 0, 1e-4f);  // hip, moved over
  EXPECT_NEAR(glm::distance(positions[3], Vec3(5, 1, 0)), 0, 1e-4f);  // knee
  // Turning the knee by 90 degrees swings the foot from straight below to beside it, about 1.41 m
  // from (5, 0, 0). Had the vertex stayed unbent, the distance would be near 0.
  EXPECT_GT(glm::distance(positions[6], Vec3(5, 0, 0)), 0.5f) << "foot swings with the knee";
  EXPECT_NEAR(glm::distance(positions[6], newRoot->findDeep("Foot")->position()), 0, 1e-4f);
}

TEST_F(SkinRebindTest, LastActiveNameMatchWinsAndMissingBonesStayEmpty) {
  Node* oldRoot = skeleton("Old", Vec3(0, 2, 0));
  SkinnedMeshRenderer* skin = skinOn(oldRoot);
  Node* newRoot = scene->createNode("New");
  Node* hip = scene->createNode("Hip", newRoot);
  Node* firstKnee = scene->createNode("Knee", hip);
  Node* secondKnee = scene->createNode("Knee", newRoot);
  Node* hiddenKnee = scene->createNode("Knee", newRoot);
  // It comes last among the knees and would win by order alone; being inactive takes it out, which
  // leaves secondKnee as the last match, after the one below the hip.
  hiddenKnee->setActive(false);
  (void)firstKnee;
  auto* update = skin->node().addComponent<SkinnedMeshRendererUpdate>();
  update->targetSkin = skin;
  update->rootBone = newRoot;
  frames(1);
  ASSERT_EQ(skin->bones.size(), 3u);
  EXPECT_EQ(skin->bones[0].get(), hip);
  EXPECT_EQ(skin->bones[1].get(), secondKnee);
  // The slot stays in the list, empty, so the count is still three and the weights keep pointing
  // at the right entries.
  EXPECT_FALSE(skin->bones[2]) << "no foot in the new skeleton";
}

}  // namespace
}  // namespace arc::test
