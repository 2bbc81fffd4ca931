/*
 * Counts scaled time down, then resets the node's tag and removes only this component.
 */
#include "game/cutting/DelayUncut.h"

#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"

namespace arc {

void DelayUncut::update() {
  // Once removal is pending, the tag is not reset a second time.
  if (destroyPending()) return;
  t -= engine().time.deltaTime;
  if (t >= 0) return;
  node().tag = "Untagged";
  scene()->destroy(this);
}

}  // namespace arc
