/*
 * Translates a control mode between its enum value, its name and the player's three flags, and
 * prepares a scene to play it. applyControlMode writes the flags that controlModeOf later reads
 * back, and first loads the projectile template that balloon mode needs. The override is only a
 * stored value here: applyControlMode does not consult it, so the caller has to pass the mode it
 * wants.
 */
#include "game/player/ControlMode.h"

#include "game/player/BalloonNController.h"
#include "game/player/PlayerController.h"
#include "platform/core/Assets.h"
#include "platform/core/Scene.h"

namespace arc {
namespace {

constexpr const char* kBalloonProjectile = "prefabs/balloon_shot.json";
constexpr const char* kBalloonCapNode = "Balloons";

// Balloon mode needs one cap on the live balloons; a scene that brings its own keeps it.
void ensureBalloonCap(Scene& scene) {
  if (scene.findFirst<BalloonNController>(true)) return;
  scene.createNode(kBalloonCapNode)->addComponent<BalloonNController>();
}

}  // namespace

const char* controlModeName(ControlMode mode) {
  switch (mode) {
    case ControlMode::Trajectory:
      return "trajectory";
    case ControlMode::Drawing:
      return "drawing";
    case ControlMode::Balloon:
      return "balloon";
  }
  return "trajectory";
}

std::optional<ControlMode> parseControlMode(std::string_view name) {
  // Comparing against controlModeName keeps one table for both directions. The match is exact, so
  // "Balloon" with a capital gives nothing.
  for (ControlMode mode : kControlModes)
    if (name == controlModeName(mode)) return mode;
  return std::nullopt;
}

ControlMode controlModeOf(const PlayerController& player) {
  if (player.trajectoryControls) return ControlMode::Trajectory;
  if (player.drawingControls) return ControlMode::Drawing;
  if (player.balloonControls) return ControlMode::Balloon;
  return ControlMode::Trajectory;
}

std::optional<ControlMode>& controlModeOverride() {
  static std::optional<ControlMode> mode;
  return mode;
}

std::string applyControlMode(Scene& scene, ControlMode mode) {
  PlayerController* player = scene.findFirst<PlayerController>(true);
  if (!player) return "the scene has no PlayerController to set the control mode on";
  const bool balloon = mode == ControlMode::Balloon;
  // Loading comes before any flag is written, so a failed load returns with the player's old mode
  // intact. A template the scene already assigned is kept.
  if (balloon && !player->balloon) {
    std::string error;
    Node* projectile = Assets::instance().loadTemplate(kBalloonProjectile, error);
    if (!projectile) return "balloon mode: " + error;
    player->balloon = projectile;
  }
  player->trajectoryControls = mode == ControlMode::Trajectory;
  player->drawingControls = mode == ControlMode::Drawing;
  player->balloonControls = balloon;
  if (balloon) ensureBalloonCap(scene);
  return "";
}

}  // namespace arc
