#pragma once
// The control-mode choice on the start screen: three buttons (throw, draw, balloons), the
// chosen one lit. The choice is kept in the progress store under "ControlMode" (1 throw,
// 2 draw, 3 balloons; never written until the player chooses, so older saves read as before)
// and plays from then on. Which mode a scene plays: --mode for the run, else the stored
// choice, else the scene's own designer setting. Setting a mode also shows the tutorial texts
// and panels of that mode (ModeOnly) and hides the balloon gauge outside balloon mode.
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace arc {

enum class ControlMode;
class UIImage;

class ModeChoice : public Behaviour {
  ARC_COMPONENT(ModeChoice)
  std::vector<Ref<UIImage>> buttons;  // in mode order: trajectory, drawing, balloon
  Color chosenColor{0.25f, 0.81f, 0.48f, 1};
  Color idleColor{0.11f, 0.15f, 0.25f, 0.8f};

  void reflect(Reflector& r) override;
  void awake() override;
  void start() override;

  // Bound to the buttons with "trajectory", "drawing" or "balloon". Before the level starts the
  // mode changes at once (and the level loads again when balloons come or go, which the
  // enemies' armour follows); during a level it restarts the level in the new mode.
  void Choose(const std::string& modeName);

  // The stored choice, if the player made one.
  static std::optional<ControlMode> storedMode();
  static void storeMode(ControlMode mode);

 private:
  void setMode(ControlMode mode);
  bool isBalloonScene() const;
  void showChosen(ControlMode mode);
};

}  // namespace arc
