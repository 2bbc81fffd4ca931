/*
 * Each late update derives a target pose from the rest pose taken at start, the player's stop
 * state and the enemies in range, eases toward it, fades the player's body and writes the pose
 * with any shake on top. The static shake reaches the camera through a reference set in start, so
 * earlier calls do nothing. Timing uses unscaled time, so slow motion does not slow the camera.
 */
#include "game/effects/CameraFraming.h"

#include <algorithm>
#include <cmath>

#include "game/player/PlayerController.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"

namespace arc {

namespace {
Ref<CameraFraming> framing;

// An enemy in the player's range (the list holds the enemies themselves), if it still exists.
Node* enemyOf(const Ref<Node>& inRange) {
  return inRange.get();
}
}  // namespace

void CameraFraming::reflect(Reflector& r) {
  r.field("player", player);
  r.field("model", model);
  r.field("ease", ease);
  r.field("lookWeight", lookWeight);
  r.field("stopOffset", stopOffset);
  r.field("sideShift", sideShift);
  r.field("bodyHalfWidth", bodyHalfWidth);
  r.field("bodyHeight", bodyHeight);
  r.field("fadeAlpha", fadeAlpha);
  r.field("fadeSpeed", fadeSpeed);
}

void CameraFraming::start() {
  framing = Ref<CameraFraming>(this);
  restPosition_ = easedPosition_ = node().localPosition();
  restRotation_ = easedRotation_ = node().localRotation();
  if (!model) return;
  std::vector<MeshRenderer*> renderers;
  model->getComponentsInChildren(renderers, true);
  for (MeshRenderer* m : renderers)
    body_.emplace_back(m);
}

void CameraFraming::shake(float amplitude, float seconds) {
  CameraFraming* f = framing.get();
  if (!f || seconds <= 0) return;
  // The running shake fades linearly: amplitude 0.4 with 0.1 of 0.5 seconds left counts as 0.08,
  // so a new shake of 0.1 replaces it and one of 0.05 is dropped.
  float left = f->shakeLength_ > 0 ? f->shakeAmplitude_ * (f->shakeTime_ / f->shakeLength_) : 0;
  if (amplitude < left) return;
  f->shakeAmplitude_ = amplitude;
  f->shakeTime_ = f->shakeLength_ = seconds;
}

// Approximates the body by the screen rectangle around four corners of an upright card facing the
// camera. A point must be deeper than the farthest corner to count, and a corner behind the camera
// makes the test fail.
bool CameraFraming::hidesBehindBody(const Vec3& world) const {
  const Camera* camera = getComponent<Camera>();
  const PlayerController* p = player.get();
  if (!camera || !p) return false;
  Vec3 feet = model ? model->position() : p->node().position();
  Vec3 side = node().right() * bodyHalfWidth;
  Vec3 head = feet + kUp * bodyHeight;
  Vec2 lo{1e9f}, hi{-1e9f};
  float bodyDepth = 0;
  for (const Vec3& corner : {feet - side, feet + side, head - side, head + side}) {
    Vec3 s = camera->worldToScreenPoint(corner);
    if (s.z <= 0) return false;
    lo = glm::min(lo, Vec2(s.x, s.y));
    hi = glm::max(hi, Vec2(s.x, s.y));
    bodyDepth = std::max(bodyDepth, s.z);
  }
  Vec3 s = camera->worldToScreenPoint(world);
  return s.z > bodyDepth && s.x >= lo.x && s.x <= hi.x && s.y >= lo.y && s.y <= hi.y;
}

bool CameraFraming::groupMiddle(Vec3& middle) const {
  const PlayerController* p = player.get();
  if (!p) return false;
  Vec3 sum{0};
  int n = 0;
  for (const Ref<Node>& volume : p->enemiesInRange)
    if (Node* enemy = enemyOf(volume)) sum += enemy->position(), ++n;
  if (n == 0) return false;
  middle = sum / float(n) + kUp * 1.0f;
  return true;
}

bool CameraFraming::anyTargetHidden() const {
  for (const Ref<Node>& volume : player->enemiesInRange) {
    Node* enemy = enemyOf(volume);
    if (!enemy) continue;
    // Testing a low and a high point catches an enemy that is only partly covered.
    if (hidesBehindBody(enemy->position() + kUp * 0.6f) ||
        hidesBehindBody(enemy->position() + kUp * 1.3f))
      return true;
  }
  return false;
}

void CameraFraming::frame(float dt) {
  const PlayerController& p = *player;
  Vec3 middle;
  bool framed = p.stopped && groupMiddle(middle);
  if (!p.stopped) side_ = 0;
  // Requiring 0 keeps the chosen side until the player walks on; choosing anew each frame could
  // undo the slide as soon as it cleared the target.
  if (framed && side_ == 0 && anyTargetHidden()) {
    // Slide toward the side the hidden target leans to, so parallax clears it from the body.
    const Camera* camera = getComponent<Camera>();
    Vec3 s = camera ? camera->worldToScreenPoint(middle) : Vec3(0);
    side_ = s.x >= float(engine().screenWidth) * 0.5f ? 1.0f : -1.0f;
  }
  Vec3 targetPosition = restPosition_ + kRight * (side_ * sideShift);
  Quat targetRotation = restRotation_;
  if (framed) {
    targetPosition += stopOffset;
    Node* parent = node().parent();
    // The look direction is taken from where the camera will settle, so it does not swing while
    // the position is still easing.
    Vec3 eye = parent ? parent->transformPoint(targetPosition) : targetPosition;
    Vec3 d = middle - eye;
    if (parent) d = parent->inverseTransformDirection(d);
    if (glm::dot(d, d) > 1e-6f)
      targetRotation = slerp(restRotation_, lookRotation(d, kUp), clamp01(lookWeight));
  }
  // The exponential makes easing independent of frame rate: at ease 2.5, one step of 0.1 s closes
  // about 22% of the gap, the same as two steps of 0.05 s.
  float k = 1 - std::exp(-ease * dt);
  easedPosition_ = lerp(easedPosition_, targetPosition, k);
  easedRotation_ = glm::normalize(slerp(easedRotation_, targetRotation, k));
}

void CameraFraming::fadeBody(float dt) {
  // Whatever the slide could not clear shows through the body.
  bool fade = (player->aiming || player->stopped) && anyTargetHidden();
  float goal = fade ? fadeAlpha : 1.0f;
  float next = alpha_ + (goal - alpha_) * std::min(1.0f, fadeSpeed * dt);
  // Easing alone would only creep toward the goal; snapping ends the fade, and the next line then
  // skips the renderers.
  if (std::fabs(next - goal) < 0.01f) next = goal;
  if (next == alpha_) return;
  alpha_ = next;
  for (const Ref<MeshRenderer>& m : body_)
    if (m) m->alpha = alpha_;
}

void CameraFraming::lateUpdate() {
  // frame and fadeBody use player without testing it, so this check must come first.
  if (!player) return;
  float dt = time().unscaledDeltaTime;
  frame(dt);
  fadeBody(dt);
  Vec3 jitter{0};
  if (shakeTime_ > 0) {
    shakeTime_ = std::max(0.0f, shakeTime_ - dt);
    float a = shakeAmplitude_ * (shakeLength_ > 0 ? shakeTime_ / shakeLength_ : 0);
    jitter = random_.insideUnitSphere() * a;
  }
  // The jitter is left out of easedPosition_, so a shake does not shift the framing once it ends.
  node().setLocalPosition(easedPosition_ + jitter);
  node().setLocalRotation(easedRotation_);
}

}  // namespace arc
