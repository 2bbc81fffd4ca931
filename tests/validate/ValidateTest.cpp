// `arcblade --validate` on the shipped assets and on copies of them with one rule broken: each
// break is reported as one line naming the file, the JSON path and the rule.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "tests/app/RunProcess.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace arc::test {
namespace {

// Each test works on its own full copy of the assets, so a break made in one cannot reach another
// test or the shipped files.
class ValidateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Parameterised tests have a slash in their name, as in IsReportedWithFileAndRule/EnemyFloats,
    // which would otherwise make a nested folder.
    std::replace(name.begin(), name.end(), '/', '-');
    // The process id keeps runs of the suite from other checkouts of the machine apart.
    folder = fs::temp_directory_path() /
             ("arcblade-validate-" + std::to_string(::getpid()) + "-" + name);
    // A killed run can leave its folder behind, and process ids come round again; copying onto
    // existing files would fail.
    fs::remove_all(folder);
    fs::copy(ARC_ASSET_DIR, folder, fs::copy_options::recursive);
  }
  void TearDown() override { fs::remove_all(folder); }

  json read(const std::string& file) { return json::parse(std::ifstream(folder / file)); }
  // The temporary stream closes at the end of the statement, so the file is complete before a
  // process is started to read it.
  void write(const std::string& file, const json& doc) { std::ofstream(folder / file) << doc; }
  // Reads, changes and writes the whole document. If `change` throws, the file stays as it was and
  // the test fails with that exception.
  void edit(const std::string& file, const std::function<void(json&)>& change) {
    json doc = read(file);
    change(doc);
    write(file, doc);
  }
  // Runs the real program. The tests below expect exit code 0 for no problems, 1 for reported
  // problems and 2 for a file that cannot be read.
  ProcessResult validate() { return runArcblade("--validate --assets " + folder.string()); }

  fs::path folder;
};

TEST_F(ValidateTest, ShippedAssetsAreClean) {
  ProcessResult r = validate();
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("0 problems"), std::string::npos) << r.output;
}

// The node object at a JSON pointer of a level file.
json& at(json& doc, const std::string& pointer) {
  // The reference points into `doc`, so edits through it change the document, and it is good only
  // while `doc` lives and the arrays around it do not grow.
  return doc[json::json_pointer(pointer)];
}

// Finds the first child of `parent` (a node object) with this name.
json& child(json& parent, const std::string& name) {
  for (json& c : parent["children"])
    if (c.value("name", "") == name) return c;
  // Throwing keeps a break from silently doing nothing when the assets are rearranged.
  throw std::runtime_error("no child " + name);
}

// Renames the first operation `from` that a UI control or a path event of the tree names.
void renameOperation(json& node, const std::string& from, const std::string& to) {
  // Depth first, and true ends the search at once, so a single value changes even when the name
  // occurs more than once. It compares string values and not keys, whatever field they are in.
  const std::function<bool(json&)> visit = [&](json& v) {
    if (v.is_string() && v == from) {
      v = to;
      return true;
    }
    if (v.is_object() || v.is_array())
      for (json& inner : v)
        if (visit(inner)) return true;
    return false;
  };
  if (!visit(node)) throw std::runtime_error("no operation " + from);
}

// Takes out of a level's terrain every block whose name starts with `prefix`.
void dropTerrain(json& doc, const std::string& prefix) {
  // Works on level files, whose root object is under "node" with a "Terrain" child.
  json& terrain = child(at(doc, "/node"), "Terrain")["children"];
  // The kept blocks go into a new array, because erasing during the loop would upset the
  // iteration. The match is by prefix: "Kerb1" takes "Kerb1Left" and would take "Kerb10" too.
  json kept = json::array();
  for (json& block : terrain)
    if (block.value("name", "").rfind(prefix, 0) != 0) kept.push_back(block);
  // Equal sizes mean that nothing matched, so the level would not be broken at all.
  if (kept.size() == terrain.size()) throw std::runtime_error("no terrain block " + prefix);
  terrain = kept;
}

// One broken rule: `change` edits `file`, given relative to the asset folder, and the validator
// must then name `rule` at a path starting with `where`.
struct Break {
  // Becomes the last part of the test's name, so it must be unique and made of letters, digits and
  // underscores.
  const char* name;
  const char* file;
  const char* rule;
  const char* where;  // expected start of the JSON path in the line
  std::function<void(json&)> change;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of Break; without
// it a failure would print the raw bytes of the struct.
void PrintTo(const Break& b, std::ostream* os) {
  *os << b.name;
}

class ValidateBreakTest : public ValidateTest, public ::testing::WithParamInterface<Break> {};

TEST_P(ValidateBreakTest, IsReportedWithFileAndRule) {
  const Break& b = GetParam();
  edit(b.file, b.change);
  ProcessResult r = validate();
  EXPECT_EQ(r.code, 1) << r.output;
  // A report line reads file, path, rule, message, parted by ": ". For EnemyUntagged the line must
  // start with "prefabs/enemy.json: /node" and hold ": tags: ".
  const std::string expected = std::string(b.file) + ": " + b.where;
  // One matching line is enough. Others may stand beside it, since a single edit can break more
  // than one rule.
  bool found = false;
  std::istringstream lines(r.output);
  for (std::string line; std::getline(lines, line);)
    found = found || (line.rfind(expected, 0) == 0 &&
                      line.find(std::string(": ") + b.rule + ": ") != std::string::npos);
  EXPECT_TRUE(found) << "no \"" << b.rule << "\" line for " << expected << " in:\n" << r.output;
}

// Every entry becomes a test of its own on a fresh copy. Where the index of the reported node is
// left open, the path ends in a slash, as in "/node/children/".
INSTANTIATE_TEST_SUITE_P(
    Rules, ValidateBreakTest,
    ::testing::Values(
        Break{"BarrelLayerWithoutBarrel", "levels/level03.json", "layers", "/node/children/1",
              [](json& d) { child(at(d, "/node"), "Terrain")["children"][1]["layer"] = 14; }},
        Break{"BodyPartWithoutTag", "prefabs/enemy.json", "body-parts", "/node/children/0",
              [](json& d) { d["node"]["children"][0]["children"][0].erase("tag"); }},
        Break{"BodyPartWithoutBalloonHold", "prefabs/enemy.json", "body-parts", "/node/children/0",
              [](json& d) {
                // Only the head holds balloons: every other jointed part is missing its hold.
                const std::function<void(json&)> strip = [&](json& n) {
                  // Rebuilds the component list without the holds, then goes down into the
                  // children, so the whole prefab is stripped.
                  json kept = json::array();
                  for (json& c : n["components"])
                    if (c.value("type", "") != "LimbLerpFollow") kept.push_back(c);
                  if (n.contains("components")) n["components"] = kept;
                  if (n.contains("children"))
                    for (json& c : n["children"])
                      strip(c);
                };
                // Has to come before the head gets its hold back, or that one would be stripped as
                // well.
                strip(d["node"]);
                json& hips = d["node"]["children"][0];
                json& head = child(child(child(hips, "Spine"), "Chest"), "Head");
                head["components"].push_back({{"type", "LimbLerpFollow"}});
              }},
        Break{"DetectionNotADirectChild", "prefabs/enemy.json", "layers", "/node",
              [](json& d) {
                // push_back copies the node, so the copy deeper in the body keeps its layer, while
                // the reference still names the direct child, which is then moved to layer 0.
                json& detection = child(d["node"], "Detection");
                d["node"]["children"][0]["children"].push_back(detection);
                detection["layer"] = 0;
              }},
        Break{"EnemyUntagged", "prefabs/enemy.json", "tags", "/node",
              [](json& d) { d["node"]["tag"] = "Untagged"; }},
        Break{"PointOutsideAnInsert", "levels/level02.json", "tags", "/node/children/2",
              [](json& d) {
                child(at(d, "/node"), "Waypoints")["children"][0]["tag"] = "EnemyPoint";
              }},
        Break{"BarrelInsertWithoutTag", "prefabs/inserts/barrel_wall.json", "inserts", "/node",
              [](json& d) { d["node"].erase("tag"); }},
        Break{"AnimalInsertWithoutPoints", "prefabs/inserts/animal_herd.json", "inserts", "/node",
              [](json& d) {
                // All direct children with the tag are changed, since a single remaining point
                // could still satisfy the rule.
                for (json& c : d["node"]["children"])
                  if (c.value("tag", "") == "AnimalPoint") c["tag"] = "Untagged";
              }},
        Break{"OnlyBarrelCandidatesEarly", "levels/level03.json", "slots", "/node/children/",
              [](json& d) {
                // The slot's settings are in its first component. Emptying the building and trap
                // lists as well keeps them from offering anything beside the barrel camp.
                json& slot = child(at(d, "/node"), "InsertSlots")["children"][0]["components"][0];
                slot["allInserts"] = {"@prefabs/inserts/barrel_camp.json"};
                slot["buildingInserts"] = json::array();
                slot["trapInserts"] = json::array();
              }},
        Break{"ThirdSlotWithoutSpecials", "levels/level09.json", "slots", "/node/children/",
              [](json& d) {
                // Index 2 is the third slot. The chained assignment empties all three lists of
                // specials together.
                json& slot = child(at(d, "/node"), "InsertSlots")["children"][2]["components"][0];
                slot["trapInserts"] = slot["buildingInserts"] = slot["animalInserts"] =
                    json::array();
              }},
        Break{"SlotStraddlesALedge", "levels/level07.json", "on-ground", "/node/children/",
              [](json& d) {
                // Moves the slot 2.5 along x and leaves its height alone, so part of it no longer
                // has the same ground beneath.
                json& slot = child(at(d, "/node"), "InsertSlots")["children"][0];
                slot["position"][0] = slot["position"][0].get<float>() + 2.5f;
              }},
        Break{
            "EnemyFloats", "levels/level01.json", "on-ground", "/node/children/3/children/0",
            [](json& d) { child(at(d, "/node"), "Enemies")["children"][0]["position"][1] = 0.4; }},
        Break{"PathThroughABlock", "levels/level05.json", "path-clear", "/node/children/1",
              [](json& d) {
                // The path stays as it is and a block with a collider is added at z = 20. The
                // report is expected at the path, not at the slab.
                child(at(d, "/node"), "Terrain")["children"].push_back(
                    {{"name", "Slab"},
                     {"position", {0, 1, 20}},
                     {"scale", {3, 2, 1}},
                     {"components", {{{"type", "BoxCollider"}}}}});
              }},
        Break{"PathSunkIntoTheRoad", "levels/level04.json", "path-on-ground", "/node/children/0",
              [](json& d) {
                // Index 1 of a point is its height; two neighbouring points get the same 0.6.
                json& pts = child(at(d, "/node"), "Path")["components"][0]["points"];
                pts[1][1] = 0.6;
                pts[2][1] = 0.6;
              }},
        Break{"GuardHiddenByAWall", "levels/level01.json", "guards-visible",
              "/node/children/3/children/0",
              [](json& d) {
                // The wall is the new object, but the problem is expected at the first enemy, the
                // guard it hides.
                child(at(d, "/node"), "Scenery")["children"].push_back(
                    {{"name", "Wall"},
                     {"position", {-1.5, 2, 15}},
                     {"scale", {3, 4, 0.4}},
                     {"components", {{{"type", "BoxCollider"}}}}});
              }},
        // Without the kerb the tool lays round it, a guard on a raised ledge or slot steps off
        // into the ground below the stop and never comes back up.
        Break{"GuardWalksOffARaisedLedge", "levels/level24.json", "walk-reaches",
              "/node/children/3/children/4", [](json& d) { dropTerrain(d, "KerbEnemy5"); }},
        Break{"InsertGuardWalksOffARaisedSlot", "levels/level10.json", "walk-reaches",
              "/node/children/4/children/0", [](json& d) { dropTerrain(d, "Kerb1"); }},
        // A crate left under the level: a balloon carrying it off would take the level along.
        Break{"PropStaysUnderTheLevel", "levels/level02.json", "prop-roots",
              "/node/children/6/children/2",
              [](json& d) {
                json& crate = child(at(d, "/node"), "Props")["children"][2];
                json kept = json::array();
                for (json& c : crate["components"])
                  if (c.value("type", "") != "Unparent") kept.push_back(c);
                // Guards the break itself: if the crate had no such component, the level would be
                // unchanged and the missing report would be misleading.
                if (kept.size() == crate["components"].size())
                  throw std::runtime_error("the crate has no Unparent");
                crate["components"] = kept;
              }},
        Break{"TooFewLevels", "scenes/game.json", "level-list", "/nodes/",
              [](json& d) {
                // Scene files hold a list under "nodes", unlike the single "node" of levels and
                // prefabs, so the node is found by name and the expected path leaves its index
                // open.
                for (json& n : d["nodes"])
                  if (n.value("name", "") == "Game")
                    n["components"][0]["allLevels"] = {"levels/level01.json"};
              }},
        Break{"MissingLevelFile", "scenes/game.json", "level-list", "/nodes/",
              [](json& d) {
                // Replaces the fourth entry and keeps the list's length, so the missing file is
                // what is wrong and not the number of levels.
                for (json& n : d["nodes"])
                  if (n.value("name", "") == "Game")
                    n["components"][0]["allLevels"][3] = "levels/nowhere.json";
              }},
        Break{"UnknownControlOperation", "scenes/game.json", "loads", "/nodes/4/children/",
              [](json& d) { renameOperation(d, "Upgrade", "Upgrad"); }},
        Break{"UnknownPathEvent", "prefabs/player.json", "loads", "/node/children/",
              [](json& d) { renameOperation(d, "ReachWaypoint", "ReachWaypoints"); }},
        Break{"BadFieldValue", "prefabs/inserts/trap_cage.json", "loads",
              "/node/components/0/maxAxes",
              [](json& d) { d["node"]["components"][0]["maxAxes"] = "two"; }}),
    [](const ::testing::TestParamInfo<Break>& info) { return std::string(info.param.name); });

// The same kind of mistake gives code 1 under --validate, where it is one reported problem; a game
// run cannot go on without its scene and ends with 2. One headless frame is enough, as the load
// comes first.
TEST_F(ValidateTest, AnUnknownOperationStopsTheGameWithCodeTwo) {
  edit("scenes/game.json", [](json& d) { renameOperation(d, "StartLevel", "StartLvl"); });
  ProcessResult r = runArcblade("--headless --frames 1 --assets " + folder.string());
  EXPECT_EQ(r.code, 2) << r.output;
  EXPECT_NE(r.output.find("scenes/game.json: at /nodes/"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("SceneController has no operation \"StartLvl\""), std::string::npos)
      << r.output;
}

TEST_F(ValidateTest, AFileThatCannotBeReadStopsWithCodeTwo) {
  // Opening the stream empties the file, so what remains is JSON cut off inside the "node" object.
  std::ofstream(folder / "prefabs/inserts/trap_cage.json") << "{\"node\": {";
  ProcessResult r = validate();
  EXPECT_EQ(r.code, 2) << r.output;
  // Nothing inside the file can be pointed at, so the path is the root "/" and the rule is
  // "readable".
  EXPECT_NE(r.output.find("prefabs/inserts/trap_cage.json: /: readable: "), std::string::npos)
      << r.output;
}

}  // namespace
}  // namespace arc::test
