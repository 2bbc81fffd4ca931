// Damaged, hostile and odd files given to the readers: each gives one error line that names the
// file at fault and the JSON path of the value (or the OBJ line), and nothing crashes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "TestComponents.h"
#include "platform/core/Assets.h"
#include "platform/core/FileRead.h"
#include "platform/core/JsonRead.h"
#include "platform/core/MeshFilter.h"
#include "platform/core/SceneLoader.h"
#include "tests/support/TempFolder.h"

namespace arc {
namespace {

// Each level opens an object holding a children array and the second loop closes them in turn, so
// a depth of 2 gives {"nodes": [{"children": [{"children": []}]}]}. The text is valid JSON at any
// depth, so a refusal can only come from the nesting itself.
std::string nested(int depth) {
  std::string s = R"({"nodes": [)";
  for (int i = 0; i < depth; ++i)
    s += R"({"children": [)";
  for (int i = 0; i < depth; ++i)
    s += "]}";
  return s + "]}";
}

struct BadFiles : ::testing::Test {
  Engine engine;
  test::TempFolder dir;
  void SetUp() override {
    test::registerTestComponents();
    registerCoreComponents();
    // Names such as "p.json" in a scene resolve against this root, so files written through `dir`
    // are the ones the loader finds.
    Assets::instance().setRoot(dir.path());
    Assets::instance().clearTemplates();
  }
  // Assets is one shared instance. Without putting the root back and dropping the templates, tests
  // that run later in the same process would look in this test's folder or meet prefabs loaded
  // from it.
  void TearDown() override {
    Assets::instance().setRoot(ARC_ASSET_DIR);
    Assets::instance().clearTemplates();
  }
  // Wraps raw JSON field text in a scene with one Holder. The text follows the comma after the
  // type, so it must not be empty. Passing "count": 1 makes the field's path
  // /nodes/0/components/0/count, which is the path the cases expect.
  std::string holder(const std::string& fields) {
    return R"({"nodes": [{"components": [{"type": "Holder", )" + fields + "}]}]}";
  }
};

TEST_F(BadFiles, EveryFaultIsOneLineNamingTheFileAndThePath) {
  struct Case {
    const char* what;
    std::string scene;                                       // scene.json
    std::vector<std::pair<std::string, std::string>> files;  // other files it uses
    // Only the start of the error is given, since the parser's own wording or a "(used by ...)"
    // note may follow. A value with a leading '/' is a full path and gets no folder in front.
    std::string expect;                                      // after the folder and a '/'
  } cases[] = {
      {"number too large for a double",
       R"({"nodes": [{"position": [1e400, 0, 0]}]})",
       {},
       "scene.json: at /nodes/0/position/0: number overflow"},
      {"float field past the float range",
       holder(R"("speed": 1e300)"),
       {},
       "scene.json: at /nodes/0/components/0/speed: number out of range for float"},
      {"layer of 2^32",
       R"({"nodes": [{"layer": 4294967296}]})",
       {},
       "scene.json: at /nodes/0/layer: expected a layer number 0..31"},
      {"int of 2^32",
       holder(R"("count": 4294967296)"),
       {},
       "scene.json: at /nodes/0/components/0/count: integer out of range"},
      {"int of 2^64 - 1",
       holder(R"("count": 18446744073709551615)"),
       {},
       "scene.json: at /nodes/0/components/0/count: integer out of range"},
      {"list element of 2^32",
       holder(R"("numbers": [1, 4294967296])"),
       {},
       "scene.json: at /nodes/0/components/0/numbers/1: integer out of range"},
      {"syntax error",
       R"({"nodes": [{"name": "A",}]})",
       {},
       "scene.json: at /nodes/0: not valid JSON"},
      {"nested 20000 deep", nested(20000), {}, "scene.json: at /nodes/0/children/0/children/0"},
      {"overflow inside a prefab",
       R"({"nodes": [{"prefab": "p.json"}]})",
       {{"p.json", R"({"node": {"children": [{"scale": 1e999}]}})"}},
       "p.json: at /node/children/0/scale: number overflow"},
      {"bad field inside a prefab of a prefab",
       R"({"nodes": [{"prefab": "a.json"}]})",
       {{"a.json", R"({"node": {"children": [{"prefab": "b.json"}]}})"},
        {"b.json", R"({"node": {"layer": 99}})"}},
       "b.json: at /node/layer: expected a layer number 0..31 (used by "},
      {"template reference to a broken file",
       holder(R"("target": "@t.json")"),
       {{"t.json", R"({"node": {"name": [}})"}},
       "t.json: at /node/name/0: not valid JSON"},
      {"prefab naming a device",
       R"({"nodes": [{"prefab": "/dev/zero"}]})",
       {},
       "/dev/zero: not a regular file"},
      {"garbage OBJ",
       R"({"nodes": [{"components": [{"type": "MeshFilter", "mesh": "obj:g.obj"}]}]})",
       {{"g.obj",
         "\x7f"
         "ELF\x02\x01 binary junk\n"}},
       "g.obj: line 1: unknown line"},
      {"empty OBJ",
       R"({"nodes": [{"components": [{"type": "MeshFilter", "mesh": "obj:e.obj"}]}]})",
       {{"e.obj", ""}},
       "e.obj: no faces"},
      {"OBJ index past 2^31",
       R"({"nodes": [{"components": [{"type": "MeshFilter", "mesh": "obj:i.obj"}]}]})",
       {{"i.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 99999999999\n"}},
       "i.obj: line 4: index out of range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one engine and one Assets, so templates and nodes left by one case are
    // dropped before the next. Otherwise the check for an empty scene could fail on another case's
    // leftovers.
    Assets::instance().clearTemplates();
    engine.resetScene();
    for (const auto& [name, text] : c.files)
      dir.write(name, text);
    std::string scene = dir.write("scene.json", c.scene);
    std::string err = loadSceneFile(scene, engine.scene());
    const std::string expected = c.expect[0] == '/' ? c.expect : dir.path() + "/" + c.expect;
    // rfind with position 0 can match only at the very start, so this is a "starts with" test. The
    // printed error is cut to 300 characters to keep a failure readable.
    EXPECT_EQ(err.rfind(expected, 0), 0u) << err.substr(0, 300);
    EXPECT_EQ(err.find('\n'), std::string::npos);
    // The bound matters for the 20000-deep scene: a full path with "/children/0" for each level
    // would take about 220000 characters, so the reader has to shorten it.
    EXPECT_LT(err.size(), 1000u);
    // A fault anywhere, even inside a prefab of a prefab, must leave the scene as empty as it was
    // before the load.
    EXPECT_TRUE(engine.scene().roots().empty());
  }
}

// Opening a FIFO for reading normally blocks until a writer appears, so a reader that opened it
// like an ordinary file would hang this test rather than fail it. A directory, an oversized file
// and a missing file must likewise end in an error line that starts with their path.
TEST_F(BadFiles, OnlyRegularFilesWithinTheLimitAreRead) {
  std::string fifo = dir.file("fifo.json");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string big = dir.write("big.json", "");
  // One byte past the limit, so a check that is off by one would let the file through.
  ASSERT_EQ(::truncate(big.c_str(), off_t(kMaxAssetFileBytes) + 1), 0);  // sparse: no disk used
  struct Case {
    std::string path, expect;
  } cases[] = {
      {fifo, fifo + ": not a regular file"},
      {dir.path(), dir.path() + ": not a regular file"},
      {big, big + ": larger than"},
      {dir.file("missing.json"), dir.file("missing.json") + ": cannot be read"},
  };
  for (const Case& c : cases) {
    std::string err = loadSceneFile(c.path, engine.scene());
    EXPECT_EQ(err.rfind(c.expect, 0), 0u) << err;
  }
  std::string text, err;
  // The counterpart to the refusals: two bytes under a limit of 16 are read whole, so the cases
  // above don't pass merely because every read fails.
  EXPECT_TRUE(readRegularFile(dir.write("ok.json", "{}"), 16, text, err)) << err;
  EXPECT_EQ(text, "{}");
}

// The range has to be checked before narrowing. Cut to 32 bits, 4294967296 would become 0, and
// 18446744073709551615 taken as a signed 64-bit value would become -1, both inside the int range.
// The bounds are inclusive, as INT32_MIN shows, and the JSON type counts too: 2.0 is refused
// although it is whole, and so is the string "3".
TEST(JsonNumbers, IntegersAndFloatsOutsideTheirTypeAreRefused) {
  using nlohmann::json;
  struct Case {
    json value;
    int64_t lo, hi;
    bool ok;
  } ints[] = {
      {json(5), 0, 31, true},
      {json(-1), 0, 31, false},
      {json(uint64_t(4294967296ull)), INT32_MIN, INT32_MAX, false},
      {json(uint64_t(18446744073709551615ull)), INT32_MIN, INT32_MAX, false},
      {json(int64_t(INT32_MIN)), INT32_MIN, INT32_MAX, true},
      {json(2.0), 0, 31, false},
      {json("3"), 0, 31, false},
  };
  for (const Case& c : ints) {
    int64_t out = -7;
    EXPECT_EQ(jsonInt(c.value, c.lo, c.hi, out), c.ok) << c.value.dump();
  }
  float f = 0;
  // 3.5e38 is an ordinary double but lies above the largest float, about 3.4e38, so a plain cast
  // could not hold it.
  EXPECT_TRUE(jsonFloat(json(3.5e38), f) == false);
  EXPECT_TRUE(jsonFloat(json(-2.5), f));
  EXPECT_EQ(f, -2.5f);
  EXPECT_FALSE(jsonFloat(json(nullptr), f));
}

}  // namespace
}  // namespace arc
