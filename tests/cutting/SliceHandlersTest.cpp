// What the slice handlers make of the pieces: props and drones share their mass by volume and
// get fresh colliders; body parts sever limbs and split trunks into holders.
#include "HitFixture.h"
#include "platform/physics/MeshCollider.h"

namespace arc::test {
namespace {

// Cuts props and enemy body parts by known planes and checks the pieces left in the scene. Prop
// tests set handler options before the cut, then compare the mass, pivot, layer or speed of the
// pieces with values worked out from a unit cube. Body tests load an enemy, cut the mesh of a bone
// and look up what came off through holders named cutOff, cutOff1 or cutOff2. The pieces are there
// as soon as cut() returns, so frames are run only to let destroyed nodes go.
class SliceProp : public HitFixture {
 protected:
  // Cuts the prop by the plane x = at (normal +x); returns the negative and positive pieces.
  std::pair<Node*, Node*> cutAcrossX(Node* prop, float at, int id = 1) {
    const Plane plane{Vec3(1, 0, 0), at};
    prop->getComponent<CutHolder>()->lastCutPlane = plane;
    EXPECT_TRUE(prop->getComponent<Sliceable>()->cut(plane, id));
    Node* neg = nullptr;
    Node* pos = nullptr;
    // The pieces are new roots that share the prop's name, so pieces of an earlier cut must be
    // destroyed first or they would be picked up here. The side comes from the mesh centre plus
    // the node's position, which holds for pieces that are neither rotated nor scaled.
    for (auto& r : scene->roots())
      if (r->name == "Prop" && !r->destroyPending() && r.get() != prop)
        (r->getComponent<MeshFilter>()->mesh->bounds().center().x + r->position().x < at ? neg
                                                                                         : pos) =
            r.get();
    EXPECT_TRUE(neg && pos);
    return {neg, pos};
  }
  Node* materialHolder(float friction) {
    Node* n = scene->createNode("MaterialHolder");
    n->addComponent<BoxCollider>()->setMaterial({friction, 0.2f});
    // Far below the props, so the holder's own collider stays out of their way.
    n->setPosition(Vec3(0, -50, 0));
    return n;
  }
};

TEST_F(SliceProp, PiecesShareTheMassByVolume) {
  struct Case {
    float at;
    float negMass;
  };
  // The cube spans -0.5 to 0.5 and weighs 4: a cut at 0.25 leaves 0.75 of it on the negative side,
  // so 0.75 * 4 = 3, and the other piece gets the remaining 1.
  for (Case c : {Case{0, 2}, Case{0.25f, 3}, Case{-0.25f, 1}}) {
    Node* prop = makeProp(10, Vec3(0, 1, 0), Vec3(1), 4);
    auto [neg, pos] = cutAcrossX(prop, c.at);
    EXPECT_NEAR(neg->getComponent<RigidBody>()->mass(), c.negMass, 1e-4f) << c.at;
    EXPECT_NEAR(pos->getComponent<RigidBody>()->mass(), 4 - c.negMass, 1e-4f) << c.at;
    // Without re-centring, the body's centre of mass is moved to the piece's centre of volume.
    const float negCentre = (-0.5f + c.at) / 2;
    // For a cut at 0.25 the negative piece runs from -0.5 to 0.25, so its centre is -0.125.
    EXPECT_NEAR(neg->getComponent<RigidBody>()->centerOfMass().x, negCentre, 1e-4f);
    scene->destroy(neg);
    scene->destroy(pos);
    // The frame lets the destroyed pieces go before the next case searches the roots by name.
    frames(1);
  }
}

TEST_F(SliceProp, FixPivotRecentresKeepsTheLayerAndUsesTheHeldMaterial) {
  materialHolder(0.9f);
  Node* prop = makeProp(10, Vec3(2, 1, 0), Vec3(1), 4);
  prop->getComponent<KeshFixMassSmart>()->fixPivot = true;
  // The prop spans x 1.5 to 2.5, so the pieces run from 1.5 to 2.25 and from 2.25 to 2.5, with
  // centres 1.875 and 2.375.
  auto [neg, pos] = cutAcrossX(prop, 2.25f);
  for (auto [piece, centreX] : {std::pair{neg, 1.875f}, std::pair{pos, 2.375f}}) {
    EXPECT_NEAR(piece->getComponent<MeshFilter>()->mesh->bounds().center().x, 0, 1e-4f);
    EXPECT_NEAR(piece->position().x, centreX, 1e-4f) << "the node sits at the centre of volume";
    EXPECT_EQ(piece->getComponent<RigidBody>()->centerOfMass(), Vec3(0));
    auto* hull = piece->getComponent<Collider>();
    ASSERT_NE(dynamic_cast<MeshCollider*>(hull), nullptr) << "the old box collider is gone";
    EXPECT_FLOAT_EQ(hull->friction(), 0.9f);
    EXPECT_EQ(piece->layer(), 10);
    EXPECT_EQ(piece->getComponent<RigidBody>()->angularVelocity(), Vec3(0));
    EXPECT_FALSE(SlicePending::isPending(*piece)) << "ready to be cut again";
  }
}

TEST_F(SliceProp, ChangeLayerMovesAndSpinsThePieces) {
  materialHolder(0.5f);
  Node* prop = makeProp(10, Vec3(0, 1, 0), Vec3(1), 4);
  auto* handler = prop->getComponent<KeshFixMassSmart>();
  handler->fixPivot = true;
  handler->changeLayer = true;
  handler->newLayer = 17;
  handler->forceK = 2;
  auto [neg, pos] = cutAcrossX(prop, 0);
  for (Node* piece : {neg, pos}) {
    EXPECT_EQ(piece->layer(), 17);
    const float spin = length(piece->getComponent<RigidBody>()->angularVelocity());
    // The spin may lie anywhere between one and two times forceK, here 2 to 4, with a little slack
    // for rounding.
    EXPECT_GE(spin, 2 - 1e-4f);
    EXPECT_LE(spin, 4 + 1e-4f);
  }
}

TEST_F(SliceProp, AddForcePushesThePiecesApartAcrossThePlane) {
  Node* prop = makeProp(20, Vec3(0, 1, 0), Vec3(1), 4);
  auto* handler = prop->getComponent<KeshFixMassSmart>();
  handler->addForce = true;
  handler->forceK = 1.5f;
  auto [neg, pos] = cutAcrossX(prop, 0.1f);
  for (Node* piece : {neg, pos}) {
    const Vec3 v = piece->getComponent<RigidBody>()->velocity();
    // The speed may lie between two and four times forceK, here 1.5 * 2 = 3 to 1.5 * 4 = 6.
    EXPECT_GE(length(v), 3 - 1e-3f);
    EXPECT_LE(length(v), 6 + 1e-3f);
    EXPECT_NEAR(std::fabs(v.x), length(v), 1e-3f) << "perpendicular to the cut";
  }
}

TEST_F(SliceProp, ADronePieceFallsFreeOfItsBody) {
  Node* droneBody = scene->createNode("Drone");
  Node* prop = makeProp(16, Vec3(0, 3, 0), Vec3(1), 4);
  prop->setParent(droneBody, true);
  // A kinematic body does not fall, so the pieces must come out non-kinematic as well as detached
  // from the drone.
  prop->getComponent<RigidBody>()->setKinematic(true);
  prop->getComponent<KeshFixMassSmart>()->drone = true;
  const Plane plane{Vec3(1, 0, 0), 0};
  ASSERT_TRUE(prop->getComponent<Sliceable>()->cut(plane, 1));
  int freed = 0;
  // The source prop is a child of the drone, so only detached pieces can show up among the roots.
  for (auto& r : scene->roots())
    if (r->name == "Prop") {
      EXPECT_FALSE(r->getComponent<RigidBody>()->isKinematic());
      ++freed;
    }
  EXPECT_EQ(freed, 2) << "both pieces left the drone";
}

class SliceBody : public HitFixture {
 protected:
  Node* enemy = nullptr;
  void SetUp() override {
    HitFixture::SetUp();
    enemy = loadEnemy();
    frames(1);
  }
  // Moves the plane by offset along the normal from the part's own position, so 0 cuts through
  // that point and a positive offset leaves more on the negative side.
  Sliceable* cutPart(const std::string& bone, const Vec3& normal, float offset, int id) {
    Sliceable* s = sliceable(enemy, bone);
    const Vec3 at = s->node().position() + normal * offset;
    EXPECT_TRUE(s->cut(Plane::fromPointNormal(at, normal), id));
    return s;
  }
};

TEST_F(SliceBody, EquallyFarPiecesSeverThePositiveOne) {
  Node* bone = part(enemy, "LegL");
  // Read before the cut, because the cut lowers the bone's mass to the share of the piece that
  // stays.
  const float boneMass = bone->getComponent<RigidBody>()->mass();
  cutPart("LegL", kUp, 0, 1);
  ASSERT_EQ(holders("cutOff").size(), 1u);
  Node* holder = holders("cutOff")[0];
  ASSERT_EQ(holder->childCount(), 1u);
  EXPECT_GT(holder->child(0)->position().y, bone->position().y) << "the positive piece went";
  EXPECT_NEAR(holder->getComponent<RigidBody>()->mass(), boneMass / 2, 1e-3f);
  EXPECT_NEAR(bone->getComponent<RigidBody>()->mass(), boneMass / 2, 1e-3f);
  EXPECT_FALSE(bone->getComponent<Collider>()->enabled()) << "the bone's own collider is off";
  EXPECT_FALSE(enemy->getComponent<EnemyController>()->hasLeftLeg);
  // Each piece collides with a hull of its own mesh.
  EXPECT_NE(holder->child(0)->getComponent<MeshCollider>(), nullptr);
}

TEST_F(SliceBody, AnArmCutRebindsOnceAndNotOnAKillShot) {
  // Above the bone's centre, so the larger lower piece stays on the body.
  part(enemy, "ArmLMesh")->getComponent<KeshFixPivot>()->killshot = true;
  cutPart("ArmL", kUp, 0.05f, 1);
  for (auto* p : scene->findAll<KeshFixPivot>()) {
    if (p->node().name == "ArmLMesh" && !p->node().destroyPending()) {
      EXPECT_TRUE(p->arm) << "a kill shot leaves the arm flag";
    }
  }

  Node* otherEnemy = loadEnemy(Vec3(3, 0, 0));
  Sliceable* arm = otherEnemy->findDeep("ArmLMesh")->getComponent<Sliceable>();
  arm->cut(Plane::fromPointNormal(arm->node().position(), kUp), 2);
  int cleared = 0;
  // The severed piece has left otherEnemy and the source mesh is pending destruction, so the
  // filter leaves just the piece that stayed.
  for (auto* p : scene->findAll<KeshFixPivot>())
    if (p->node().name == "ArmLMesh" && p->node().isChildOf(otherEnemy) &&
        !p->node().destroyPending()) {
      EXPECT_FALSE(p->arm) << "the staying piece will not rebind again";
      ++cleared;
    }
  EXPECT_EQ(cleared, 1);
}

TEST_F(SliceBody, TrunkHalvesBecomeLimbsAndCuttingOneAgainKillsNothingMore) {
  // Fetched before the cut, which moves the leg under the cutOff1 holder.
  Node* legL = part(enemy, "LegL");
  cutPart("Hips", kRight, 0.02f, 1);
  ASSERT_EQ(holders("cutOff1").size(), 1u);
  ASSERT_EQ(holders("cutOff2").size(), 1u);
  Node* g1 = holders("cutOff1")[0];
  Node* g2 = holders("cutOff2")[0];
  EXPECT_EQ(legL->parent(), g1) << "the left leg is nearer the negative half";
  EXPECT_EQ(legL->getComponent<Joint>()->connectedBody.get(), g1->getComponent<RigidBody>());
  // The two holders together carry a mass of 10, so the old hips body keeps next to nothing.
  EXPECT_EQ(part(enemy, "Hips")->getComponent<RigidBody>()->mass(), 0.01f);
  EXPECT_NEAR(g1->getComponent<RigidBody>()->mass() + g2->getComponent<RigidBody>()->mass(), 10,
              1e-3f);
  auto* chestPivot = part(enemy, "ChestMesh")->getComponent<KeshFixPivot>();
  EXPECT_TRUE(chestPivot->limb && chestPivot->secondaryBodyCut && !chestPivot->body);
  EXPECT_EQ(chestPivot->secondaryBodyNeg.get(), g1);
  Node* half = g1->find("HipsMesh");
  ASSERT_NE(half, nullptr);
  auto* halfPivot = half->getComponent<KeshFixPivot>();
  EXPECT_TRUE(halfPivot->limb && !halfPivot->body);
  EXPECT_TRUE(enemy->destroyPending());
  // Lets the enemy's destruction finish, so the next cut shows that the half works without it.
  frames(1);

  // The half is cut as a limb now: a piece comes off into its own holder, nobody dies again.
  half->getComponent<Sliceable>()->cut(Plane::fromPointNormal(half->position(), kUp), 2);
  EXPECT_EQ(holders("cutOff").size(), 1u);
  // Still one cutOff1 holder: the half lost a piece like a limb, without a second trunk split.
  EXPECT_EQ(holders("cutOff1").size(), 1u);
}

TEST_F(SliceBody, TheUpperTrunkHalfHangsFromTheAttachPointAndToDeleteGoes) {
  Node* anchor = scene->createNode("Anchor");
  // One unit along the cut normal puts the anchor well past the plane at 0.02, which decides the
  // half that gets the joint.
  anchor->setPosition(part(enemy, "Hips")->position() + Vec3(1, 0, 0));
  auto* anchorBody = anchor->addComponent<RigidBody>();
  anchorBody->setKinematic(true);
  Ref<Node> spare = scene->createNode("Spare");
  auto* pivot = part(enemy, "HipsMesh")->getComponent<KeshFixPivot>();
  pivot->bodyTop = true;
  pivot->secondaryAttachPoint = anchor;
  pivot->toDelete = spare.get();
  cutPart("Hips", kRight, 0.02f, 1);
  ASSERT_EQ(holders("cutOff1").size(), 1u);
  ASSERT_EQ(holders("cutOff2").size(), 1u);
  EXPECT_EQ(holders("cutOff1")[0]->getComponent<CharacterJoint>(), nullptr);
  // The anchor lies on the positive side of the cut, so the positive half hangs from it.
  auto* joint = holders("cutOff2")[0]->getComponent<CharacterJoint>();
  ASSERT_NE(joint, nullptr);
  EXPECT_EQ(joint->connectedBody.get(), anchorBody);
  EXPECT_EQ(joint->swingAxis, Vec3(0, 0, 1));
  EXPECT_FLOAT_EQ(joint->highTwistLimit, 20);
  EXPECT_FLOAT_EQ(joint->swing1Limit, 10);
  EXPECT_FLOAT_EQ(joint->swing2Limit, 0);
  EXPECT_TRUE(spare->destroyPending());
}

}  // namespace
}  // namespace arc::test
