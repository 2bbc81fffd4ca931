#include "game/flow/ModeChoice.h"

#include "game/flow/ModeOnly.h"
#include "game/flow/SceneController.h"
#include "game/player/ControlMode.h"
#include "game/player/PlayerController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/UIGroup.h"
#include "platform/ui/UIImage.h"

namespace arc {

namespace {
constexpr const char* kStoreKey = "ControlMode";
}  // namespace

void ModeChoice::reflect(Reflector& r) {
  r.field("buttons", buttons);
  r.field("chosenColor", chosenColor);
  r.field("idleColor", idleColor);
  r.op("Choose", this, &ModeChoice::Choose);
}

std::optional<ControlMode> ModeChoice::storedMode() {
  const int stored = engine().store.getInt(kStoreKey);
  if (stored >= 1 && stored <= int(std::size(kControlModes))) return kControlModes[stored - 1];
  if (stored != 0)
    log::warn(engine().store.filePath(), ": \"", kStoreKey, "\" = ", stored,
              " is not a control mode (1 to 3); playing the scene's own");
  return std::nullopt;
}

void ModeChoice::storeMode(ControlMode mode) {
  Store& store = engine().store;
  store.setInt(kStoreKey, int(mode) + 1);
  store.save();
}

void ModeChoice::awake() {
  // Before any first frame: enemies and the player read the mode when they start.
  if (auto mode = storedMode()) setMode(*mode);
}

void ModeChoice::start() {
  // --mode is applied after the scene loads; show what the player really plays.
  if (const PlayerController* player = scene()->findFirst<PlayerController>(true))
    setMode(controlModeOf(*player));
}

void ModeChoice::Choose(const std::string& modeName) {
  const std::optional<ControlMode> mode = parseControlMode(modeName);
  if (!mode) {
    log::warn("ModeChoice on ", node().name, ": \"", modeName, "\" is not a control mode");
    return;
  }
  storeMode(*mode);
  if (controlModeOverride()) controlModeOverride() = *mode;
  SceneController* sc = scene()->findFirst<SceneController>(true);
  if (SceneController::levelActive && sc) {
    // A mode never changes under a throw or a stroke in progress: the level starts again.
    engine().paused = false;
    sc->RestartScene();
    return;
  }
  const bool wasBalloon = isBalloonScene();
  setMode(*mode);
  // Enemies dress for the mode once, when they start (no armour against balloons): a change
  // to or from balloons loads the level again so that they dress for the new one.
  if (sc && wasBalloon != (*mode == ControlMode::Balloon)) sc->RestartScene();
}

bool ModeChoice::isBalloonScene() const {
  const PlayerController* player = scene()->findFirst<PlayerController>(true);
  return player && controlModeOf(*player) == ControlMode::Balloon;
}

void ModeChoice::setMode(ControlMode mode) {
  if (std::string err = applyControlMode(*scene(), mode); !err.empty()) {
    log::error("ModeChoice: ", err);
    return;
  }
  showNodesFor(*scene(), mode);
  // The start screen and the pause panel each have a row of buttons: both show the mode.
  for (ModeChoice* choice : scene()->findAll<ModeChoice>(true))
    choice->showChosen(mode);
}

void ModeChoice::showChosen(ControlMode mode) {
  for (size_t i = 0; i < buttons.size(); ++i)
    if (UIImage* image = buttons[i].get())
      image->color = i == size_t(mode) ? chosenColor : idleColor;
}

}  // namespace arc
