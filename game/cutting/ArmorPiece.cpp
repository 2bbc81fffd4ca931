/*
 * Ages the plate in scaled time, then shrinks its node and destroys it.
 */
#include "game/cutting/ArmorPiece.h"

#include "platform/core/Engine.h"
#include "platform/core/Node.h"

namespace arc {
namespace {

constexpr float kShrinkFrom = 4;  // seconds
constexpr float kLifetime = 5;

}  // namespace

void ArmorPiece::reflect(Reflector& r) {
  r.field("passedTime", passedTime);
  r.field("startScale", startScale);
}

void ArmorPiece::start() {
  startScale = node().localScale();
}

void ArmorPiece::update() {
  passedTime += engine().time.deltaTime;
  // The factor runs from 0 to 1 over the last second: at 4.25 s it is 0.25, leaving three quarters
  // of startScale.
  if (passedTime > kShrinkFrom)
    node().setLocalScale(lerp(startScale, Vec3(0), passedTime - kShrinkFrom));
  if (passedTime > kLifetime)
    if (Scene* s = scene()) s->destroy(&node());
}

}  // namespace arc
