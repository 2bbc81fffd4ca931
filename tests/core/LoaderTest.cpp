/*
 * Loads scenes from JSON and checks the nodes they give, the errors for faulty ones, and that
 * randomly damaged text does no harm. The fixture points the shared Assets at the test data, from
 * which level.json and the prefabs come, while the other scenes are inline strings passed through
 * `load`. An empty string from a load means success. The tests that load repeatedly reset the
 * engine's scene each time, so that no round sees the nodes of another.
 */
#include <gtest/gtest.h>

#include <random>

#include "TestComponents.h"
#include "platform/core/Assets.h"
#include "platform/core/MeshFilter.h"
#include "platform/core/SceneLoader.h"

namespace arc {
namespace {

using test::Holder;

struct LoaderFixture : ::testing::Test {
  Engine engine;
  void SetUp() override {
    test::registerTestComponents();
    registerCoreComponents();
    Assets::instance().setRoot(ARC_TEST_DATA);
    // Assets outlives each test, so templates loaded by an earlier one are dropped here.
    Assets::instance().clearTemplates();
  }
  // The last argument of parse turns exceptions off, so broken text yields a discarded value
  // instead of a throw. "parse" is returned for it because any text that isn't empty counts as a
  // failure. "inline.json" stands in for a file name, and the errors must repeat it.
  std::string load(const std::string& text) {
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) return "parse";
    return loadSceneJson(doc, "inline.json", engine.scene());
  }
};

TEST_F(LoaderFixture, LoadsNodesFieldsReferencesAndPrefabInstances) {
  ASSERT_EQ(loadSceneFile("level.json", engine.scene()), "");
  Scene& s = engine.scene();
  Node* spawner = s.findByName("Spawner");
  ASSERT_NE(spawner, nullptr);
  EXPECT_EQ(spawner->position(), Vec3(1, 2, 3));
  EXPECT_NEAR(spawner->eulerAngles().y, 90.0f, 1e-3f);
  EXPECT_EQ(spawner->localScale(), Vec3(2));
  auto* h = spawner->getComponent<Holder>();
  ASSERT_NE(h, nullptr);
  EXPECT_FLOAT_EQ(h->speed, 2.5f);
  EXPECT_TRUE(h->flag);
  EXPECT_EQ(h->text, "hi");
  EXPECT_EQ(h->offset, Vec3(1, 0, -1));
  // An alpha of 128 out of 255 is about 0.502, so the tolerance of 1e-6 tells it apart from one
  // half.
  EXPECT_NEAR(h->tint.a, 128.0f / 255.0f, 1e-6f);
  EXPECT_EQ(h->numbers, (std::vector<int>{1, 2, 3}));
  // A template reference: the loaded prefab root, outside the scene.
  ASSERT_TRUE(h->target);
  EXPECT_EQ(h->target->name, "Guard");
  EXPECT_EQ(h->target->scene(), nullptr);
  Node* guard = s.findByName("Guard1");
  ASSERT_NE(guard, nullptr);
  ASSERT_EQ(h->items.size(), 2u);
  // Looking the nodes up through the live Guard1 and Spawner shows that the list points at nodes
  // in the scene, not at like-named ones in a template.
  EXPECT_EQ(h->items[0].get(), guard->find("Head"));
  EXPECT_EQ(h->items[1].get(), spawner->find("Box"));
  EXPECT_EQ(h->peer.get(), guard->getComponent<Holder>());
  EXPECT_TRUE(spawner->find("Box")->getComponent<MeshFilter>()->mesh);
  // The instance: overrides applied, inner references point into the instance.
  auto* gh = guard->getComponent<Holder>();
  EXPECT_EQ(gh->count, 10);
  EXPECT_EQ(guard->tag, "Enemy");
  EXPECT_EQ(guard->layer(), 8);
  EXPECT_EQ(guard->position(), Vec3(5, 0, 0));
  // The names in a prefab and in its instance are the same, so only comparing pointers shows that
  // a reference was moved over to this instance. One still aimed at the template would fail here.
  EXPECT_EQ(gh->target.get(), guard->find("Head"));
  EXPECT_EQ(gh->peer.get(), guard->find("Head")->getComponent<Holder>());
  EXPECT_EQ(guard->find("Head")->getComponent<Holder>()->target.get(), guard);
  // The root's Holder has 10 and the Head's has 4, so two components of one type in the same
  // instance keep their own values.
  EXPECT_EQ(guard->find("Head")->getComponent<Holder>()->count, 4);
  EXPECT_FALSE(guard->find("Legs")->activeSelf());
}

// Unknown keys and fields are errors rather than ignored: a misspelt "sped" would otherwise leave
// speed at its default without a word. The expected text is looked for anywhere in the error, and
// the file name is checked apart from it.
TEST_F(LoaderFixture, ErrorsNameTheFileThePathAndWhatWasExpected) {
  struct Case {
    const char* text;
    const char* expect;
  } cases[] = {
      {R"({"nodes": 1})", "at /nodes: expected an array"},
      {R"({"nodes": [{"name": 3}]})", "at /nodes/0/name"},
      {R"({"nodes": [{"colour": 3}]})", "unknown node key \"colour\""},
      {R"({"nodes": [{"components": [{"type": "Nope"}]}]})", "unknown component type \"Nope\""},
      {R"({"nodes": [{"components": [{"type": "Holder", "sped": 1}]}]})",
       "at /nodes/0/components/0/sped: unknown field of Holder"},
      {R"({"nodes": [{"components": [{"type": "Holder", "speed": "fast"}]}]})",
       "at /nodes/0/components/0/speed: expected float, got a string"},
      {R"({"nodes": [{"components": [{"type": "Holder", "count": 1.5}]}]})", "expected int"},
      {R"({"nodes": [{"components": [{"type": "Holder", "offset": [1, 2]}]}]})",
       "/offset: expected [x, y, z]"},
      {R"({"nodes": [{"components": [{"type": "Holder", "target": "/Missing"}]}]})",
       "/target: no node at \"/Missing\""},
      {R"({"nodes": [{"name": "A", "components": [{"type": "Holder", "peer": "/A:MeshFilter"}]}]})",
       "/peer: node \"A\" has no component MeshFilter"},
      {R"({"nodes": [{"prefab": "prefabs/missing.json"}]})", "missing.json: cannot be read"},
      {R"({"nodes": [{"prefab": "prefabs/guard.json", "overrides": {"Arm:Holder": {}}}]})",
       "no node \"Arm\" in the prefab"},
      {R"({"nodes": [{"layer": 40}]})", "/layer: expected a layer number 0..31"},
      {R"({"nodes": [{"components": [{"type": "MeshFilter", "mesh": "blob"}]}]})",
       "unknown mesh \"blob\""},
  };
  for (const Case& c : cases) {
    engine.resetScene();
    std::string err = load(c.text);
    EXPECT_NE(err.find(c.expect), std::string::npos) << "input: " << c.text << "\nerror: " << err;
    EXPECT_NE(err.find("inline.json"), std::string::npos) << err;
    // This holds even when the fault is a reference, as with "/A:MeshFilter", where node A itself
    // is well formed and only the component is missing.
    EXPECT_TRUE(engine.scene().roots().empty()) << "a failed load must add nothing";
  }
}

// Truncated and mutated copies of a valid file: every outcome is either a scene or an error.
TEST_F(LoaderFixture, NeverCrashesOnTruncatedOrMutatedFiles) {
  // Small, but it uses plain fields, references to a node and to a component, a prefab and an
  // override, so the damage can reach each of those paths.
  std::string good = R"({"nodes": [{"name": "Spawner", "position": [1, 2, 3], "components": [
    {"type": "Holder", "speed": 2, "items": ["/Guard1/Head"], "peer": "/Guard1:Holder"}]},
    {"prefab": "prefabs/guard.json", "name": "Guard1", "overrides": {":Holder": {"count": 1}}}]})";
  // The fixed seed makes each run damage the text in the same way, so a crash can be repeated.
  std::mt19937 rng(1234);
  // Mostly characters that mean something in JSON or in references, so more of the edits get past
  // the tokenizer and reach the loader. The -1 below keeps the string's closing null out of the
  // choice.
  const char alphabet[] = "{}[]\":,0123456789.-abcnrtuelsf/@# ";
  int loaded = 0, rejected = 0;
  for (int i = 0; i < 1500; ++i) {
    std::string text = good;
    // Every third round cuts the text, 500 of the 1500. The new length is at most size - 1, so at
    // least the final brace is lost and the JSON can't be complete; it may even be empty.
    if (i % 3 == 0) {
      text = text.substr(0, rng() % text.size());
    } else {
      // One to four characters are replaced. An edit may hit the same place twice or write the
      // character already there, so some of these texts stay valid and load.
      int edits = 1 + int(rng() % 4);
      for (int k = 0; k < edits; ++k)
        text[rng() % text.size()] = alphabet[rng() % (sizeof(alphabet) - 1)];
    }
    engine.resetScene();
    std::string err = load(text);
    (err.empty() ? loaded : rejected)++;
  }
  EXPECT_GT(rejected, 0);
  EXPECT_GT(loaded + rejected, 1499);
}

}  // namespace
}  // namespace arc
