// Operations that scene data names (UI controls, path events, animation events) are checked
// when the file loads: an unknown name fails the load with the file and the JSON path.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/GameModule.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneLoader.h"

namespace arc::test {
namespace {

class NamedOperationsTest : public ::testing::Test {
 protected:
  // The loader finds component types by name, so they are registered before the first load.
  static void SetUpTestSuite() { registerAllComponents(); }
  void SetUp() override {
    Assets::instance().setRoot(ARC_ASSET_DIR);
    // Templates are kept between loads; clearing them makes each test read prefabs from the asset
    // root set above.
    Assets::instance().clearTemplates();
  }
  // Starts from an empty scene, so no case sees the nodes of the one before. Returns the loader's
  // error, empty on success; malformed JSON throws from parse instead.
  std::string load(const std::string& text) {
    engine.resetScene();
    return loadSceneJson(nlohmann::json::parse(text), "inline.json", engine.scene());
  }
  Engine engine;
};

TEST_F(NamedOperationsTest, UnknownNamesFailTheLoadAtTheirPath) {
  // Indices in the expected paths count from 0. In the second control case a UIRect stands before
  // the button, so the misspelt operation is at components/1. In the path event case the first
  // operation is valid, and the error points at index 1 of the list. The two animator cases differ
  // in fireEvents alone, which shows that switched-off events are not checked.
  struct Case {
    const char* kind;
    const char* text;
    const char* error;  // "" when the file loads
  } cases[] = {
      {"control", R"({"nodes": [{"name": "Menu", "components": [{"type": "PauseMenu"}]},
         {"name": "Button", "components": [
           {"type": "UIButton", "target": "/Menu:PauseMenu", "operation": "Resume"}]}]})",
       ""},
      {"control", R"({"nodes": [{"name": "Menu", "components": [{"type": "PauseMenu"}]},
         {"name": "Button", "components": [{"type": "UIRect"},
           {"type": "UIButton", "target": "/Menu:PauseMenu", "operation": "Resmue"}]}]})",
       "inline.json: at /nodes/1/components/1/operation: PauseMenu has no operation \"Resmue\""},
      {"control without a target (code binds it later)",
       R"({"nodes": [{"components": [{"type": "UIButton", "operation": "Anything"}]}]})", ""},
      {"path event", R"({"nodes": [{"name": "P", "components": [{"type": "PlayerController"},
         {"type": "SplineFollow", "ReachedWaypointEvent": [".:PlayerController", "."],
          "ReachedWaypointEventOps": ["ReachWaypoint", "Jump"]}]}]})",
       "inline.json: at /nodes/0/components/1/ReachedWaypointEventOps/1: PlayerController has "
       "no operation \"Jump\""},
      {"animation event", R"({"nodes": [{"name": "Lone", "components": [
         {"type": "Animator", "controller": "anim/enemy.json"}]}]})",
       "inline.json: at /nodes/0/components/0/controller: no component of node \"Lone\" "
       "(Animator) has an operation \"Release\" (in anim/enemy.json, state \"Throw\")"},
      {"animation events switched off", R"({"nodes": [{"name": "Lone", "components": [
         {"type": "Animator", "controller": "anim/enemy.json", "fireEvents": false}]}]})",
       ""},
      {"prefab override", R"({"nodes": [{"prefab": "prefabs/player.json", "overrides": {
         "Follower:SplineFollow": {"ReachedWaypointEventOps": ["ReachWaypoints"]}}}]})",
       "inline.json: at /nodes/0/overrides/Follower:SplineFollow/ReachedWaypointEventOps/0: "
       "PlayerController has no operation \"ReachWaypoints\""},
  };
  for (const Case& c : cases) {
    const std::string error = load(c.text);
    if (*c.error == '\0') {
      EXPECT_EQ(error, "") << c.kind;
    } else {
      // Looks for the expected text anywhere in the error, so the loader may add more around it.
      EXPECT_NE(error.find(c.error), std::string::npos) << c.kind << "\nerror: " << error;
      // The scene was emptied before the load, so any root here would be left over from the failed
      // one.
      EXPECT_TRUE(engine.scene().roots().empty()) << c.kind << ": a failed load adds nothing";
    }
  }
}

}  // namespace
}  // namespace arc::test
