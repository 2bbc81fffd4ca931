// The tube around a rope: its shape and counts, closed ends, how it follows the particles and
// what a settings change or bad value does.
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderModule.h"
#include "platform/rope/RopeModule.h"
#include "platform/rope/RopeSection.h"
#include "platform/rope/TubeBuilder.h"
#include "tests/rope/RopeRendererFixture.h"

namespace arc::test {
namespace {

// Sets only what these tests vary; the UV settings keep the defaults of TubeStyle.
TubeStyle roundStyle(int sides, int subdivisions, bool caps, float radius = 0.1f) {
  TubeStyle s;
  s.radius = radius;
  s.profile = RopeSection::circle(sides);
  s.subdivisions = subdivisions;
  s.caps = caps;
  return s;
}

// Points along x at y = 1. The length is (n - 1) * spacing, so 6 points at 0.2 make 1 m.
std::vector<Vec3> straight(int n, float spacing) {
  std::vector<Vec3> p;
  for (int i = 0; i < n; ++i)
    p.emplace_back(spacing * float(i), 1, 0);
  return p;
}

// Signed volume enclosed by the triangles; positive when they face outward.
float signedVolume(const Mesh& m) {
  // Adds up the tetrahedra between each triangle and the origin. For a closed surface the parts
  // outside it cancel, so the tube need not contain the origin; for an open one the result depends
  // on where it lies. Summing in double keeps that cancelling accurate.
  double v = 0;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const Vec3 &a = m.positions[m.indices[i]], &b = m.positions[m.indices[i + 1]],
               &c = m.positions[m.indices[i + 2]];
    v += glm::dot(a, glm::cross(b, c));
  }
  return float(v / 6);
}

// Directed edges between welded positions: a closed, consistently wound surface uses each one
// exactly once and its reverse exactly once. Returns how many edges break that.
int openOrFlippedEdges(const Mesh& m) {
  // Vertices at one place are stored more than once, at the seam and where caps meet the tube.
  // Rounding to 0.1 mm gives them one key, so 0.1 becomes 1000, and edges are matched by place and
  // not by index.
  auto key = [&](uint32_t i) {
    const Vec3& p = m.positions[i];
    return std::make_tuple(std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4));
  };
  std::map<std::pair<decltype(key(0)), decltype(key(0))>, int> directed;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3)
    for (int e = 0; e < 3; ++e)
      ++directed[{key(m.indices[i + size_t(e)]), key(m.indices[i + size_t(e + 1) % 3])}];
  int bad = 0;
  for (const auto& [edge, count] : directed) {
    // A count above one means two triangles run along the edge the same way, so one is flipped or
    // doubled. A missing reverse means there is no neighbour, as at an open rim.
    auto reverse = directed.find({edge.second, edge.first});
    if (count != 1 || reverse == directed.end() || reverse->second != 1) ++bad;
  }
  return bad;
}

// With (points - 1) * subdivisions + 1 rings, each ring has sides + 1 vertices and each gap
// between rings has 2 * sides triangles. Each cap adds sides + 1 vertices of its own and one
// triangle per side.
TEST(TubeBuilder, CountsFollowParticlesSidesRingsAndCaps) {
  struct Case {
    int points, sides, subdivisions;
    bool caps;
    size_t vertices, triangles;
  };
  const Case cases[] = {
      {2, 3, 1, false, 8, 6},      // two rings of 3 + seam
      {5, 6, 2, true, 77, 108},    // 9 rings of 7, caps of 7 each; 8·6·2 + 2·6
      {11, 8, 3, true, 297, 496},  // 31 rings of 9, caps of 9; 30·8·2 + 16
      {1, 8, 3, true, 0, 0},       // one particle: nothing to draw
  };
  // Builder and mesh are shared by all cases, so the last one also shows that building from a
  // single point empties a mesh that held 297 vertices.
  TubeBuilder builder;
  Mesh mesh;
  for (const Case& c : cases) {
    builder.build(straight(c.points, 0.2f), roundStyle(c.sides, c.subdivisions, c.caps), Mat4(1),
                  mesh);
    SCOPED_TRACE(testing::Message() << c.points << " points, " << c.sides << " sides");
    EXPECT_EQ(mesh.vertexCount(), c.vertices);
    EXPECT_EQ(mesh.triangleCount(), c.triangles);
    EXPECT_EQ(mesh.validate(), "");
    EXPECT_EQ(mesh.colors.size(), mesh.vertexCount());
  }
}

TEST(TubeBuilder, CappedTubeIsClosedFacesOutAndHoldsItsProfileArea) {
  TubeBuilder builder;
  Mesh mesh;
  const float radius = 0.1f;
  builder.build(straight(6, 0.2f), roundStyle(6, 2, true, radius), Mat4(1), mesh);
  EXPECT_EQ(openOrFlippedEdges(mesh), 0);
  // Area of a regular hexagon by its corner radius, about 0.026 for 0.1. Six points at 0.2 m give
  // a length of 1 m, the factor in the next check, so the volume equals the area.
  const float hexagonArea = 1.5f * std::sqrt(3.0f) * radius * radius;
  EXPECT_NEAR(signedVolume(mesh), hexagonArea * 1.0f, hexagonArea * 1e-3f);

  builder.build(straight(6, 0.2f), roundStyle(6, 2, false, radius), Mat4(1), mesh);
  EXPECT_EQ(openOrFlippedEdges(mesh), 2 * 6) << "an open tube has its two rims open";
}

TEST(TubeBuilder, SmoothsBetweenParticlesAndKeepsRingsOnThem) {
  // Particles on a quarter circle: the curve between them bulges toward the arc, not the chord.
  const float bend = 2;
  std::vector<Vec3> arc;
  for (int i = 0; i <= 6; ++i) {
    float a = glm::half_pi<float>() * float(i) / 6;
    arc.emplace_back(bend * std::cos(a), bend * std::sin(a), 0);
  }
  TubeBuilder builder;
  Mesh mesh;
  builder.build(arc, roundStyle(8, 4, true), Mat4(1), mesh);
  // Six gaps of 4 subdivisions plus the closing ring make 25, and ring k * 4 belongs to particle
  // k.
  const auto& centres = builder.ringCentres();
  ASSERT_EQ(centres.size(), 25u);
  for (size_t k = 0; k < arc.size(); ++k)
    EXPECT_LT(glm::distance(centres[k * 4], arc[k]), 1e-5f);
  // How far the middle of a straight chord would lie inside the arc: half of a 15° gap is 7.5°,
  // which gives about 0.017 at radius 2. The curve may miss by a tenth of that, so plain linear
  // interpolation fails.
  const float sagitta = bend * (1 - std::cos(glm::half_pi<float>() / 12));
  for (size_t k = 1; k + 2 < arc.size(); ++k)  // inner gaps (the end gaps run straighter)
    EXPECT_LT(std::abs(glm::length(centres[k * 4 + 2]) - bend), sagitta * 0.1f) << "gap " << k;
  // The arc is about 3.1416 long and the six chords together about 3.1326, so the tolerance also
  // rejects a length measured straight from particle to particle.
  EXPECT_NEAR(builder.length(), bend * glm::half_pi<float>(), 0.005f);
}

// The anchor is the fraction of the tube where v is zero. With a scale of 5, anchor 0 runs from 0
// to 5 and anchor 1 from -5 to 0.
TEST(TubeBuilder, VRunsAlongTheTubeFromItsAnchor) {
  struct Case {
    bool normalizeV;
    float anchor, firstV, lastV;
  };
  // 1 m of tube, uvScale (1, 5).
  const Case cases[] = {{true, 0, 0, 5}, {true, 1, -5, 0}, {false, 0, 0, 5}, {false, 1, -5, 0}};
  TubeBuilder builder;
  Mesh mesh;
  for (const Case& c : cases) {
    TubeStyle s = roundStyle(4, 1, false);
    s.uvScale = {1, 5};
    s.normalizeV = c.normalizeV;
    s.uvAnchor = c.anchor;
    builder.build(straight(3, 0.5f), s, Mat4(1), mesh);
    EXPECT_NEAR(mesh.uvs.front().y, c.firstV, 1e-4f);
    EXPECT_NEAR(mesh.uvs.back().y, c.lastV, 1e-4f);
    // Four sides make five vertices per ring, so index 4 is the duplicate of the first vertex that
    // ends the first ring.
    EXPECT_NEAR(mesh.uvs[4].x, 1, 1e-6f) << "u closes the ring at the seam";
  }
  // On the 1 m tube above, metres and fractions give the same v. Only another length, here 2 m,
  // tells the two modes apart.
  TubeStyle metres = roundStyle(4, 1, false);
  metres.normalizeV = false;
  builder.build(straight(3, 1.0f), metres, Mat4(1), mesh);
  EXPECT_NEAR(mesh.uvs.back().y, 2, 1e-4f) << "2 m of tube without normalising";
}

// Inheriting RopeScene gives each test its own engine, solver host and ropes.
class RopeRendererTest : public ::testing::Test, public RopeScene {
 protected:
  // World positions of ring `r`'s vertices (seam duplicate left out).
  std::vector<Vec3> ring(RopeRenderer& rr, size_t r) {
    // Uses the current number of sides, so a frame must have rebuilt the mesh since sides last
    // changed, and no section may be set.
    size_t stride = size_t(rr.sides) + 1;
    std::vector<Vec3> out;
    for (size_t j = 0; j + 1 < stride; ++j)
      out.push_back(rr.node().transformPoint(rr.mesh().positions[r * stride + j]));
    return out;
  }
};

TEST_F(RopeRendererTest, RingsSitAroundTheParticlesOfAHangingRope) {
  // The rope node sits under a turned, scaled parent: the mesh is in its frame, the rings are
  // still round and on the particles in the world.
  Node* holder = engine.scene().createNode("holder", host);
  holder->setPosition({3, 0, 1});
  holder->setRotation(glm::angleAxis(0.7f, glm::normalize(Vec3(1, 2, 0))));
  // Stretching x alone would turn the rings into ellipses in the world if the mesh did not make up
  // for it.
  holder->setLocalScale(Vec3(2, 1, 1));
  Rope* rope = hang({{-1, 3, 0}, {0, 2, 0.3f}, {1, 3, 0}}, pin("a", {-1, 3, 0}),
                    pin("b", {1, 3, 0}), holder);
  auto& rr = *rope->getComponent<RopeRenderer>();
  rr.radius = 0.04f;
  frames(30);
  std::vector<Vec3> particles = rope->particlePositions();
  ASSERT_GT(particles.size(), 5u);
  EXPECT_LT(particles[particles.size() / 2].y, 2.3f) << "the rope hangs";
  // Each gap between particles is cut into resolution steps, so every resolution-th ring sits on a
  // particle. The loop below relies on that to pair them.
  ASSERT_EQ(rr.ringCentres().size(), (particles.size() - 1) * size_t(rr.resolution) + 1);
  for (size_t k = 0; k < particles.size(); ++k) {
    size_t r = k * size_t(rr.resolution);
    EXPECT_LT(glm::distance(rr.ringCentres()[r], particles[k]), 1e-4f);
    // The distance check alone would pass if the vertices were bunched on one side; a centroid on
    // the particle shows they are spread evenly around it.
    Vec3 centroid{0};
    for (const Vec3& v : ring(rr, r)) {
      EXPECT_NEAR(glm::distance(v, particles[k]), rr.radius, 1e-4f) << "particle " << k;
      centroid += v / float(rr.sides);
    }
    EXPECT_LT(glm::distance(centroid, particles[k]), 1e-4f);
  }
}

TEST_F(RopeRendererTest, TubeFollowsMovingParticlesAndRestsWhenTheyRest) {
  // Pin b stands half a metre off the end of the path, so the rope has somewhere to go once the
  // solver runs.
  Rope* rope = hang({{-1, 3, 0}, {1, 3, 0}}, pin("a", {-1, 3, 0}), pin("b", {1, 3, 0.5f}));
  auto& rr = *rope->getComponent<RopeRenderer>();
  auto* filter = rr.getComponent<MeshFilter>();
  ASSERT_NE(rr.getComponent<MeshRenderer>(), nullptr);
  host->getComponent<RopeFixedUpdater>()->setEnabled(false);  // held still
  // Lets the first build happen before the counters are read, so the frames after it should add
  // none.
  frames(2);
  ASSERT_EQ(filter->mesh.get(), &rr.mesh());
  uint32_t shownVersion = filter->mesh->version;
  int builds = rr.rebuildCount();
  Vec3 middle = rr.ringCentres()[rr.ringCentres().size() / 2];
  frames(3);
  EXPECT_EQ(rr.rebuildCount(), builds) << "nothing moved: the mesh stands";

  // Only the updater is switched back on. The rebuilds that follow must therefore come from the
  // particles moving, as no setting has changed.
  host->getComponent<RopeFixedUpdater>()->setEnabled(true);
  frames(20);
  EXPECT_GT(rr.rebuildCount(), builds);
  EXPECT_GT(filter->mesh->version, shownVersion) << "marked changed, so GPU copies refresh";
  EXPECT_EQ(filter->mesh.get(), &rr.mesh()) << "same storage, rebuilt in place";
  Vec3 sagged = rr.ringCentres()[rr.ringCentres().size() / 2];
  EXPECT_LT(sagged.y, middle.y - 0.01f);
  std::vector<Vec3> particles = rope->particlePositions();
  // The middle ring falls on the middle particle because their number is odd: 11 particles at
  // resolution 3 give 31 rings, and ring 15 is particle 5.
  EXPECT_LT(
      glm::distance(rr.ringCentres()[rr.ringCentres().size() / 2], particles[particles.size() / 2]),
      1e-4f);
}

TEST_F(RopeRendererTest, SettingsAndSectionReshapeTheTube) {
  Rope* rope = hang({{0, 3, 0}, {0, 2, 0}}, pin("a", {0, 3, 0}), pin("b", {0, 2, 0}));
  // With the particles held still, only the changed settings can cause the rebuilds checked below.
  host->getComponent<RopeFixedUpdater>()->setEnabled(false);
  auto& rr = *rope->getComponent<RopeRenderer>();
  frames(1);
  size_t particles = size_t(rope->activeParticleCount());
  rr.sides = 5;
  rr.resolution = 2;
  rr.caps = false;
  frames(1);
  // Five sides plus the seam make 6 vertices per ring, and with caps off there is nothing beyond
  // the rings.
  EXPECT_EQ(rr.mesh().vertexCount(), ((particles - 1) * 2 + 1) * 6);

  Node* shape = engine.scene().createNode("flat");
  auto* section = shape->addComponent<RopeSection>();
  section->points = {{1, 0}, {0, 0.5f}, {-1, 0}, {0, -0.5f}};
  rr.section = section;
  frames(1);
  // The section's four points plus the seam make 5 per ring although sides is still 5, so the
  // section takes the place of the round profile.
  EXPECT_EQ(rr.mesh().vertexCount(), ((particles - 1) * 2 + 1) * 5);
  float widest = 0;
  // The rope hangs along y through its node's origin, so the distance in x and z is the offset of
  // the profile. Its widest points, at 1 and -1, should land one radius out.
  for (const Vec3& v : rr.mesh().positions)
    widest = std::max(widest, glm::length(Vec2(v.x, v.z)));
  EXPECT_NEAR(widest, rr.radius, 1e-4f) << "the section is in units of the radius";
}

TEST_F(RopeRendererTest, BadValuesAreNamedAndHeldInRange) {
  Rope* rope = hang({{0, 3, 0}, {0, 2, 0}}, pin("a", {0, 3, 0}), pin("b", {0, 2, 0}));
  auto& rr = *rope->getComponent<RopeRenderer>();
  // Keeps the expected warnings out of the test output; lastLine() still returns them. The setting
  // outlives this test, so it is turned back on below.
  log::setStderr(false);
  rr.sides = 2;
  // A value is checked when the renderer runs, not when it is assigned, so each bad one needs a
  // frame. The log is read at once, before the next complaint replaces the last line.
  frames(1);
  EXPECT_NE(log::lastLine().find("'rope'"), std::string::npos) << log::lastLine();
  EXPECT_NE(log::lastLine().find("'sides'"), std::string::npos) << log::lastLine();
  EXPECT_EQ(rr.sides, 3);
  rr.resolution = 0;
  frames(1);
  EXPECT_NE(log::lastLine().find("'resolution'"), std::string::npos) << log::lastLine();
  auto* section = engine.scene().createNode("thin")->addComponent<RopeSection>();
  // Two points enclose no area, so this section is refused and the tube goes back to its round
  // profile.
  section->points = {{1, 0}, {-1, 0}};
  rr.section = section;
  frames(1);
  EXPECT_NE(log::lastLine().find("'section'"), std::string::npos) << log::lastLine();
  log::setStderr(true);
  EXPECT_EQ(rr.mesh().validate(), "");
  EXPECT_GT(rr.mesh().triangleCount(), 0u) << "still drawn, round";
}

TEST_F(RopeRendererTest, SceneFilesSetEveryFieldAndNameABadOne) {
  // The component types are registered before loading, since the scene file names components from
  // all three modules.
  registerCoreComponents();
  registerRenderComponents();
  registerRopeComponents();
  ASSERT_EQ(loadSceneFile(std::string(ARC_TEST_DATA) + "/rope_assembly.json", engine.scene()), "");
  auto* rr = engine.scene().findByName("Rope")->getComponent<RopeRenderer>();
  ASSERT_NE(rr, nullptr);
  EXPECT_FLOAT_EQ(rr->radius, 0.05f);
  EXPECT_EQ(rr->sides, 6);
  EXPECT_EQ(rr->resolution, 2);
  // The section belongs to another node, so this checks that a reference between nodes in the file
  // is resolved to the very same component.
  EXPECT_EQ(rr->section.get(), engine.scene().findByName("Profiles")->getComponent<RopeSection>());
  EXPECT_EQ(rr->section->points.size(), 4u);
  EXPECT_EQ(rr->uvScale, Vec2(1, 5));
  EXPECT_FALSE(rr->normalizeV);
  EXPECT_FLOAT_EQ(rr->uvAnchor, 1);
  EXPECT_FALSE(rr->caps);
  std::vector<MeshRenderer*> renderers;
  rr->node().getComponents(renderers);
  ASSERT_EQ(renderers.size(), 1u) << "the file's own renderer is used, not a second one";
  EXPECT_NEAR(rr->meshRenderer()->color.r, 0.75f, 0.01f);

  // The loader returns its error as text, empty on success. The message has to name both the file
  // and the field, so that a scene's author can find the mistake.
  std::string error =
      loadSceneFile(std::string(ARC_TEST_DATA) + "/rope_broken.json", engine.scene());
  EXPECT_NE(error.find("rope_broken.json"), std::string::npos) << error;
  EXPECT_NE(error.find("sides"), std::string::npos) << error;
}

TEST_F(RopeRendererTest, NoRopeOrNoParticlesDrawsNothing) {
  Node* n = engine.scene().createNode("bare");
  // The renderer has to cope with no Rope beside it, and then with one that has no particles. In
  // both cases mesh() still returns a mesh, only an empty one.
  auto* rr = n->addComponent<RopeRenderer>();
  frames(1);
  EXPECT_EQ(rr->mesh().triangleCount(), 0u);
  n->addComponent<Rope>();  // no blueprint yet
  frames(1);
  EXPECT_EQ(rr->mesh().triangleCount(), 0u);
}

}  // namespace
}  // namespace arc::test
