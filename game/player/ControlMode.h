#pragma once
// The player's control mode as one value: trajectory throw, drawing a stroke, or balloons.
// The mode lives in the player's designer flags; this pair turns a chosen mode into those
// flags and the scene pieces the mode needs, so one game scene plays any of the three.
#include <optional>
#include <string>
#include <string_view>

namespace arc {

class Scene;
class PlayerController;

enum class ControlMode { Trajectory, Drawing, Balloon };

inline constexpr ControlMode kControlModes[] = {ControlMode::Trajectory, ControlMode::Drawing,
                                                ControlMode::Balloon};

// "trajectory", "drawing", "balloon".
const char* controlModeName(ControlMode mode);
// The mode of that name, or nothing.
std::optional<ControlMode> parseControlMode(std::string_view name);
// The mode the player's flags select (the first flag set, trajectory when none is).
ControlMode controlModeOf(const PlayerController& player);

// Sets the scene up to play `mode`: the first PlayerController's three mode flags (exactly one
// on), its balloon projectile template (balloon mode) and the root node "Balloons" with the
// BalloonNController cap (added in balloon mode when the scene has none). Call it after the
// scene is built and
// before its first frame (enemies read the mode in their first-frame hook). Returns "" or an
// error naming what is missing.
std::string applyControlMode(Scene& scene, ControlMode mode);

// The mode this run plays whatever the scene or the stored choice say (--mode), set for the
// life of the process; a choice the player makes in the game replaces it.
std::optional<ControlMode>& controlModeOverride();

}  // namespace arc
