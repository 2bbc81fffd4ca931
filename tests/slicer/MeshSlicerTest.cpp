/*
 * Tests the mesh slicer on fixed and random planes, then its handling of attributes, shared
 * vertices, repeated cuts and bad input, and finally the volume calculation. A cut fills a
 * negative and a positive piece and returns a report; the tests check the report first and then
 * the pieces. One helper holds the checks that a clean cut of a closed mesh must pass, and both
 * the table test and the random test call it. It relies on the edge and distance checks from
 * MeshChecks and on meshVolume.
 */
#include <gtest/gtest.h>

#include <functional>

#include "MeshChecks.h"
#include "platform/core/MeshPrimitives.h"
#include "platform/math/Random.h"
#include "platform/slicer/MeshSlicer.h"
#include "platform/slicer/MeshVolume.h"

namespace arc {
namespace {

using Outcome = SliceReport::Outcome;

// An unknown name records a failure but still returns, with whatever is in the mesh at that point.
Mesh meshByName(const std::string& name) {
  if (name == "lshape") return test::lShape();
  Mesh m;
  EXPECT_TRUE(primitives::byName(name, m)) << name;
  return m;
}

// Checks every promise of a cut: closed pieces, volumes that add up, each piece on its side,
// caps in slot 1 facing out of their piece.
void expectGoodCut(const Mesh& mesh, const Plane& plane, const Mesh& neg, const Mesh& pos,
                   const std::string& label) {
  SCOPED_TRACE(label);
  EXPECT_EQ(neg.validate(), "");
  EXPECT_EQ(pos.validate(), "");
  // Seams of the primitives are a few 1e-8 apart; the slicer welds cut points much further.
  float weld = glm::length(mesh.bounds().size()) * 2e-6f;
  EXPECT_EQ(test::openEdges(neg, weld), "");
  EXPECT_EQ(test::openEdges(pos, weld), "");
  float whole = meshVolume(mesh).volume;
  float parts = meshVolume(neg).volume + meshVolume(pos).volume;
  // The allowed error grows with the volume, one part in ten thousand, so small and large meshes
  // are judged alike.
  EXPECT_NEAR(parts, whole, whole * 1e-4f);
  // Vertices may stay slightly on the wrong side, up to the slicer's own tolerance scaled by the
  // diagonal of the bounds. The extra one percent leaves room for rounding in this check.
  float tol = glm::length(mesh.bounds().size()) * MeshSlicer::kRelativeTolerance * 1.01f;
  EXPECT_LE(test::wrongSideDistance(neg, plane, -1), tol);
  EXPECT_LE(test::wrongSideDistance(pos, plane, +1), tol);
  for (const Mesh* piece : {&neg, &pos}) {
    ASSERT_EQ(piece->submeshes.size(), 2u);
    const SubMesh& cap = piece->submeshes[kCapSubmesh];
    EXPECT_GT(cap.count, 0u);
    // The negative piece lies behind the plane, so its cap looks along the normal; the cap of the
    // positive piece looks the opposite way.
    Vec3 outward = piece == &neg ? plane.normal : -plane.normal;
    for (uint32_t i = cap.first; i < cap.first + cap.count; i += 3) {
      const Vec3& a = piece->positions[piece->indices[i]];
      const Vec3& b = piece->positions[piece->indices[i + 1]];
      const Vec3& c = piece->positions[piece->indices[i + 2]];
      // Straight corners are cut as zero-area triangles whose sign is rounding noise.
      EXPECT_GE(glm::dot(glm::cross(b - a, c - a), outward), -1e-6f);
      EXPECT_LT(glm::length(piece->normals[piece->indices[i]] - outward), 1e-6f);
    }
  }
}

// One row of the table: a mesh, a plane and the expected result. The outline and hole counts are
// compared only when `cuts` is true.
struct PlaneCase {
  const char* mesh;
  const char* label;
  Plane plane;
  bool cuts;
  uint32_t outlines;
  uint32_t holes;
};

const Vec3 kOblique = glm::normalize(Vec3(0.3f, 1.0f, 0.2f));

// A plane is a normal and its offset along that normal, so {kUp, 0.5} touches the top of a box
// reaching from -0.5 to 0.5. In the L, the inner corner has x + y = 2 and the leg tips reach 3.
// Offset 1.75 means x + y of about 2.47, which crosses the legs separately and gives two outlines.
// Offset sqrt(2) means exactly 2, where both parts meet at the inner corner and count as one.
std::vector<PlaneCase> planeTable() {
  return {
      {"box", "middle", {kOblique, 0.05f}, true, 1, 0},
      {"box", "through corners", {glm::normalize(Vec3(1, 1, 0)), 0}, true, 1, 0},
      {"box", "grazing a corner", Plane::fromPointNormal(Vec3(0.5f), Vec3(1)), false, 0, 0},
      {"box", "along a face", {kUp, 0.5f}, false, 0, 0},
      {"box", "missing", {kUp, 2}, false, 0, 0},
      {"sphere", "middle", {kOblique, 0.1f}, true, 1, 0},
      {"sphere", "through the equator ring", {kUp, 0}, true, 1, 0},
      {"sphere", "grazing the pole", {kUp, 0.5f}, false, 0, 0},
      {"sphere", "missing", {-kUp, 3}, false, 0, 0},
      {"capsule", "middle", {kOblique, -0.2f}, true, 1, 0},
      {"capsule", "along the axis", {kRight, 0}, true, 1, 0},
      {"capsule", "grazing the pole", {-kUp, 1}, false, 0, 0},
      {"lshape", "across both legs", {glm::normalize(Vec3(1, 1, 0)), 1.75f}, true, 2, 0},
      {"lshape", "along the step", {kUp, 1}, true, 1, 0},
      {"lshape", "along the inner wall", {kRight, 1}, true, 1, 0},
      {"lshape",
       "through the inner corner",
       {glm::normalize(Vec3(1, 1, 0)), std::sqrt(2.0f)},
       true,
       1,
       0},
      {"lshape", "grazing the outer corner", {glm::normalize(Vec3(-1, -1, 0)), 0}, false, 0, 0},
      {"lshape", "missing", {kRight, 5}, false, 0, 0},
      {"torus", "flat through the middle", {kUp, 0}, true, 1, 1},
      {"torus", "flat off the middle", {kUp, 0.08f}, true, 1, 1},
      {"torus", "upright through the hole", {kRight, 0}, true, 2, 0},
      {"torus", "grazing the top", {kUp, 0.2f}, false, 0, 0},
  };
}

TEST(MeshSlicer, TableOfMeshesAndPlanes) {
  // One slicer serves all rows, so anything left over from an earlier cut or miss would disturb a
  // later row.
  MeshSlicer slicer;
  for (const PlaneCase& c : planeTable()) {
    std::string label = std::string(c.mesh) + " / " + c.label;
    SCOPED_TRACE(label);
    Mesh mesh = meshByName(c.mesh);
    Mesh neg, pos;
    SliceReport r = slicer.cut(mesh, c.plane, neg, pos);
    ASSERT_NE(r.outcome, Outcome::Invalid) << r.error;
    EXPECT_EQ(r.cut(), c.cuts);
    if (!c.cuts) {
      // A plane that does not cut must leave both outputs empty, and the report has to name the
      // side instead.
      EXPECT_TRUE(neg.positions.empty() && pos.positions.empty());
      EXPECT_NE(r.side, 0);
      continue;
    }
    EXPECT_TRUE(r.clean());
    EXPECT_EQ(r.cap.outlines, c.outlines);
    EXPECT_EQ(r.cap.holes, c.holes);
    expectGoodCut(mesh, c.plane, neg, pos, label);
  }
}

TEST(MeshSlicer, MissReportsTheSideTheMeshLiesOn) {
  Mesh box = primitives::box(), neg, pos;
  // The top of the box is at 0.5, well below the plane at 3, so it lies on the negative side; with
  // the plane at -3 it lies on the positive side.
  EXPECT_EQ(sliceMesh(box, {kUp, 3}, neg, pos).side, -1);
  EXPECT_EQ(sliceMesh(box, {kUp, -3}, neg, pos).side, 1);
  // A flat quad lying in the plane is on neither side.
  Mesh quad = primitives::quad();
  SliceReport r = sliceMesh(quad, {{0, 0, 1}, 0}, neg, pos);
  EXPECT_FALSE(r.cut());
  EXPECT_EQ(r.side, 0);
}

TEST(MeshSlicer, RandomPlanesKeepPiecesClosed) {
  // The fixed seed repeats the same planes on each run, so a failing number in the label can be
  // reproduced.
  Random random(7);
  MeshSlicer slicer;
  const char* names[] = {"box", "sphere", "capsule", "lshape", "torus", "cylinder", "cone"};
  int cuts = 0;
  for (int i = 0; i < 400; ++i) {
    // There are seven names and the kind of plane alternates with i. As seven is odd, each mesh
    // meets both kinds.
    Mesh mesh = meshByName(names[i % 7]);
    Vec3 n = random.onUnitSphere();
    // Half of the planes pass exactly through a vertex, where snapping matters most.
    Vec3 through = i % 2 ? mesh.positions[size_t(random.range(0, int(mesh.positions.size())))]
                         : random.insideUnitSphere() * 0.6f;
    Plane plane = Plane::fromPointNormal(through, n);
    Mesh neg, pos;
    SliceReport r = slicer.cut(mesh, plane, neg, pos);
    ASSERT_NE(r.outcome, Outcome::Invalid) << r.error;
    if (!r.cut()) continue;
    ++cuts;
    EXPECT_TRUE(r.clean()) << names[i % 7] << " plane " << i;
    expectGoodCut(mesh, plane, neg, pos, std::string(names[i % 7]) + " #" + std::to_string(i));
  }
  // Misses are skipped above, so this makes sure that more than half of the 400 planes were really
  // checked.
  EXPECT_GT(cuts, 200);
}

TEST(MeshSlicer, CapUvsMatchOnBothHalvesAndSpanTheCut) {
  Mesh sphere = primitives::sphere(), neg, pos;
  ASSERT_TRUE(sliceMesh(sphere, {kOblique, 0.1f}, neg, pos).cut());
  // Collects position and UV for each cap index, so a vertex used by several triangles appears
  // several times.
  auto capUvs = [](const Mesh& m) {
    std::vector<std::pair<Vec3, Vec2>> out;
    const SubMesh& cap = m.submeshes[kCapSubmesh];
    for (uint32_t i = cap.first; i < cap.first + cap.count; ++i)
      out.push_back({m.positions[m.indices[i]], m.uvs[m.indices[i]]});
    return out;
  };
  auto a = capUvs(neg), b = capUvs(pos);
  ASSERT_FALSE(a.empty());
  Vec2 lo(1e9f), hi(-1e9f);
  for (auto& [p, uv] : a) {
    lo = glm::min(lo, uv);
    hi = glm::max(hi, uv);
    // Positions are compared exactly, so both halves must hold identical cut points. One position
    // may occur more than once in the other cap, and a single entry with the same UV is enough.
    bool matched = false;
    for (auto& [q, uv2] : b)
      if (q == p) matched = matched || uv2 == uv;
    EXPECT_TRUE(matched);
  }
  // Only the smallest and largest value over both axes are checked, so a cut that is longer one
  // way than the other may leave part of the shorter axis unused.
  EXPECT_NEAR(std::min(lo.x, lo.y), 0.0f, 1e-6f);
  EXPECT_NEAR(std::max(hi.x, hi.y), 1.0f, 1e-6f);
}

TEST(MeshSlicer, EdgeAttributesUseTheEdgeParameter) {
  Mesh box = primitives::box();
  box.colors.assign(box.positions.size(), Color{});
  box.weights.resize(box.positions.size());
  for (size_t i = 0; i < box.positions.size(); ++i) {
    // The two ends differ in both colour and bone, so a blend in the wrong direction gives 0.25
    // where 0.75 is expected.
    bool right = box.positions[i].x > 0;
    box.colors[i] = right ? Color{1, 0, 0, 1} : Color{0, 0, 1, 1};
    box.weights[i].bone = {uint16_t(right ? 3 : 5), 0, 0, 0};
    box.weights[i].weight = {1, 0, 0, 0};
  }
  Mesh neg, pos;
  ASSERT_TRUE(sliceMesh(box, {kRight, 0.25f}, neg, pos).cut());
  int checked = 0;
  for (const Mesh* m : {&neg, &pos})
    for (size_t i = 0; i < m->positions.size(); ++i) {
      // Keeps only the vertices on the cut, both those on the walls and those of the cap.
      if (std::fabs(m->positions[i].x - 0.25f) > 1e-6f) continue;
      // Three quarters of the way from the left (bone 5) to the right (bone 3).
      const BoneWeights& w = m->weights[i];
      // The heavier bone must come first, so bone 3 with 0.75 takes slot 0 ahead of bone 5 with
      // 0.25.
      EXPECT_EQ(w.bone[0], 3);
      EXPECT_NEAR(w.weight[0], 0.75f, 1e-5f);
      EXPECT_EQ(w.bone[1], 5);
      EXPECT_NEAR(w.weight[1], 0.25f, 1e-5f);
      EXPECT_NEAR(m->colors[i].r, 0.75f, 1e-5f);
      EXPECT_NEAR(m->colors[i].b, 0.25f, 1e-5f);
      ++checked;
    }
  // Without this the test would pass even if no vertex lay on the cut.
  EXPECT_GT(checked, 8);
}

TEST(MeshSlicer, NeighbouringTrianglesShareOneCutVertex) {
  // A shared-index cylinder wall: each crossing edge is cut once, so the negative piece has
  // one new vertex per crossing edge (the cap adds its own ring with flat normals).
  Mesh mesh = primitives::cylinder(0.5f, 2, 16), neg, pos;
  SliceReport r = sliceMesh(mesh, {kUp, 0.1f}, neg, pos);
  ASSERT_TRUE(r.cut());
  // Counts the input vertices below the plane. The negative piece keeps them, so the rest of its
  // vertices are the ones the cut added.
  size_t below = 0;
  for (const Vec3& p : mesh.positions)
    below += p.y < 0.1f;
  // 17 columns (the seam doubled) and 16 diagonals cross: 33 cut vertices where a slicer
  // without the edge cache makes 64; the cap ring welds the seam into 32 points.
  EXPECT_EQ(neg.vertexCount() - below, 33u + 32u);
  // A simple outline of n points splits into n - 2 triangles, here 32 - 2 = 30.
  EXPECT_EQ(r.capTriangles, 30u);
}

TEST(MeshSlicer, RecuttingAPieceKeepsCutFacesInSlotOne) {
  Mesh box = primitives::box(), neg, pos, neg2, pos2;
  ASSERT_TRUE(sliceMesh(box, {kUp, 0}, neg, pos).cut());
  // This counts indices, not triangles, which is why it is divided by 3 below.
  uint32_t oldCap = neg.submeshes[kCapSubmesh].count;
  ASSERT_TRUE(sliceMesh(neg, {kRight, 0}, neg2, pos2).cut());
  ASSERT_EQ(neg2.submeshes.size(), 2u);
  // Half of the old cut face plus the new one, all in slot 1.
  uint32_t capTris = neg2.submeshes[kCapSubmesh].count / 3;
  // The second cut passes through the middle of the old cap, so at least half of its triangles are
  // expected on this side. The new cut face is a rectangle and adds two or more.
  EXPECT_GE(capTris, oldCap / 3 / 2 + 2);
  for (uint32_t i = neg2.submeshes[kCapSubmesh].first;
       i < neg2.submeshes[kCapSubmesh].first + neg2.submeshes[kCapSubmesh].count; ++i) {
    Vec3 n = neg2.normals[neg2.indices[i]];
    // Both cuts keep the negative piece, so the old cap faces up and the new one faces right. The
    // exact comparison also shows that recutting leaves the flat normals unchanged.
    EXPECT_TRUE(n == kUp || n == kRight) << n.x << ' ' << n.y << ' ' << n.z;
  }
  EXPECT_EQ(test::openEdges(neg2, 1e-6f), "");
}

TEST(MeshSlicer, BrokenInputIsReportedNotFatal) {
  Mesh neg, pos;
  struct Broken {
    const char* what;
    // Each case spoils a fresh box in one way, and the error must contain the given text, down to
    // the vertex number for the NaN.
    std::function<void(Mesh&)> damage;
    const char* error;
  };
  std::vector<Broken> cases = {
      {"index out of range", [](Mesh& m) { m.indices[4] = 9999; }, "index out of range"},
      {"normals missing", [](Mesh& m) { m.normals.pop_back(); }, "normals"},
      {"nan position", [](Mesh& m) { m.positions[3].y = std::nanf(""); }, "vertex 3"},
  };
  for (const Broken& b : cases) {
    Mesh m = primitives::box();
    b.damage(m);
    SliceReport r = sliceMesh(m, {kUp, 0}, neg, pos);
    EXPECT_EQ(r.outcome, Outcome::Invalid) << b.what;
    EXPECT_NE(r.error.find(b.error), std::string::npos) << r.error;
  }
  Mesh box = primitives::box();
  // A zero normal gives the plane no direction, so a sound mesh is refused as well.
  EXPECT_EQ(sliceMesh(box, {Vec3(0), 0}, neg, pos).outcome, Outcome::Invalid);
}

TEST(MeshSlicer, OpenAndDegenerateInputStillCuts) {
  // A box without its top face: the cut outline is an open U and cannot be capped.
  Mesh open = primitives::box();
  // Removes six indices, which are two triangles. The triangle added next repeats a corner and
  // must be counted as degenerate without stopping the cut.
  open.indices.erase(open.indices.begin() + 12, open.indices.begin() + 18);  // the +y face
  open.indices.insert(open.indices.end(), {0, 0, 1});                        // repeated corner
  Mesh neg, pos;
  SliceReport r = sliceMesh(open, {kRight, 0.1f}, neg, pos);
  ASSERT_TRUE(r.cut());
  EXPECT_FALSE(r.clean());
  EXPECT_EQ(r.cap.openChains, 1u);
  EXPECT_EQ(r.degenerateTriangles, 1u);
  // An open chain encloses no area, so no cap is built, yet both pieces are still produced.
  EXPECT_EQ(r.capTriangles, 0u);
  EXPECT_LE(test::wrongSideDistance(pos, {kRight, 0.1f}, 1), 1e-6f);
  // An open sheet cuts into two sheets.
  Mesh sheet = primitives::plane();
  r = sliceMesh(sheet, {glm::normalize(Vec3(1, 0, 1)), 0}, neg, pos);
  EXPECT_TRUE(r.cut());
  EXPECT_EQ(r.cap.openChains, 1u);
  // The sheet is flat and gets no cap, so its piece encloses nothing.
  EXPECT_NEAR(meshVolume(neg).volume, 0, 1e-6f);
}

TEST(MeshVolume, TetrahedraSumGivesVolumeAndCentre) {
  Mesh box = primitives::box(Vec3(2, 1, 3));
  // The shift puts the origin outside the box, so the signed tetrahedra partly cancel. The volume
  // must stay 2 * 1 * 3 = 6 and the centre must follow the shift.
  for (Vec3& p : box.positions)
    p += Vec3(1, -2, 0.5f);
  VolumeInfo v = meshVolume(box);
  EXPECT_NEAR(v.volume, 6.0f, 1e-5f);
  EXPECT_NEAR(v.centre.x, 1.0f, 1e-5f);
  EXPECT_NEAR(v.centre.y, -2.0f, 1e-5f);
  EXPECT_NEAR(v.centre.z, 0.5f, 1e-5f);
  // Inside-out winding still gives a positive volume.
  for (size_t i = 0; i < box.indices.size(); i += 3)
    std::swap(box.indices[i], box.indices[i + 1]);
  // Swapping two corners of each triangle turns the signed sum negative, and the result must not
  // show it.
  EXPECT_NEAR(meshVolume(box).volume, 6.0f, 1e-5f);
  // The L's centre lies off its bounding box centre, toward the corner.
  VolumeInfo l = meshVolume(test::lShape());
  // The L is a 2 by 1 block centred at (1, 0.5) plus a unit square centred at (0.5, 1.5), 1 deep.
  // The volume is 3 and the centre is (2 * 1 + 0.5) / 3 = 5/6 in x, and the same in y.
  EXPECT_NEAR(l.volume, 3.0f, 1e-5f);
  EXPECT_NEAR(l.centre.x, 5.0f / 6.0f, 1e-5f);
  EXPECT_NEAR(l.centre.y, 5.0f / 6.0f, 1e-5f);
  // Zero volume: the centre of the bounds.
  VolumeInfo flat = meshVolume(primitives::quad());
  // Dividing by this volume to get a centre would be a division by zero, hence the separate rule
  // for flat meshes.
  EXPECT_EQ(flat.volume, 0.0f);
  EXPECT_EQ(flat.centre, Vec3(0));
}

}  // namespace
}  // namespace arc
