#pragma once
// The flow fixture on the shipped game scene and assets, with scripted taps on UI controls.
#include <string>

#include "game/player/PlayerController.h"
#include "platform/input/InputScript.h"
#include "tests/flow/FlowFixture.h"

namespace arc::test {

class ShippedGameTest : public FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    Assets::instance().setRoot(ARC_ASSET_DIR);
    engine().buildScenes = {"scenes/game.json"};
    engine().onInput = [this](Engine& e) { script.feed(e); };
  }
  // Taps a UI control by name on the next frame, then runs `after` seconds.
  void tap(const std::string& control, float after = 0.3f) {
    ScriptedEvent e;
    e.frame = engine().time.frameCount + 1;
    e.action = ScriptedEvent::Action::Tap;
    e.control = control;
    script.add(e);
    seconds(after);
  }
  PlayerController& player() { return *engine().scene().findFirst<PlayerController>(); }

  InputScript script;
};

}  // namespace arc::test
