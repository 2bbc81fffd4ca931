/*
 * Adds up scaled frame time, so slow motion lengthens the object's life.
 */
#include "game/ropes/destroyMe.h"

#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace arc {

void destroyMe::update() {
  timer += arc::time().deltaTime;
  if (timer >= deathtimer) scene()->destroy(&node());
}

}  // namespace arc
