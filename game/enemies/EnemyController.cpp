#include "game/enemies/EnemyController.h"

#include "platform/core/Node.h"

namespace arc {

void EnemyController::reflect(Reflector& r) {
  r.field("dead", dead);
  r.field("animal", animal);
  r.field("detectionCol", detectionCol);
  r.field("minDis", minDis);
}

}  // namespace arc
