// The control modes' shared pieces. The trajectory, drawing and balloon handlers and the shuriken
// pool are each their own feature; until one is built, its hook leaves the player untouched, so
// a level can be walked, stopped and won without any of them.
#include "game/player/PlayerController.h"
#include "game/player/SplineFollow.h"

namespace arc {

void PlayerController::GetTimeTarget() {
  if (dead) return;
  float tt = 1;
  if (!allEnemies.empty() && aiming)
    tt = followerRunning() ? lerp(0.25f, 0.05f, length(follower->GetVel()) / 30) : 0.25f;
  timeTarget = tt;
}

void PlayerController::TrajectoryInput() {}
void PlayerController::DrawingInput() {}
void PlayerController::BalloonInput() {}
void PlayerController::CreatePool() {}

}  // namespace arc
