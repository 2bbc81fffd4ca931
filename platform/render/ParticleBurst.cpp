/*
 * Simulates a burst of short-lived particles and turns them into coloured quads. play() fills the
 * list through spawn(), where `kind` picks the starting motion and colour; update() ages, moves
 * and removes particles; appendVertices() reads the same list to build geometry for a given view.
 * When the last particle dies, `loop` starts a new burst.
 */
#include "platform/render/ParticleBurst.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Node.h"
#include "platform/core/Time.h"

namespace arc {
namespace {

const Color kConfettiPalette[] = {{1.0f, 0.22f, 0.35f, 1}, {0.15f, 0.65f, 1.0f, 1},
                                  {1.0f, 0.85f, 0.1f, 1},  {0.25f, 0.95f, 0.35f, 1},
                                  {0.75f, 0.3f, 1.0f, 1},  {1.0f, 0.5f, 0.1f, 1},
                                  {0.1f, 0.95f, 0.9f, 1},  {1, 1, 1, 1}};
constexpr int kPaletteSize = int(sizeof(kConfettiPalette) / sizeof(kConfettiPalette[0]));
constexpr float kTwoPi = 6.2831853f;

Color tint(const Color& a, const Color& b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

Color mix(const Color& a, const Color& b, float t) {
  return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}

}  // namespace

void ParticleBurst::onEnable() {
  registerDrawable(this, true);
  if (playOnEnable) play();
}

void ParticleBurst::play() {
  // A replay drops the particles still alive, so bursts never overlap.
  particles_.clear();
  int n = std::clamp(count, 0, 10000);
  particles_.reserve(size_t(n));
  for (int i = 0; i < n; ++i)
    particles_.push_back(spawn());
}

// Adds a random point of a ball to the main axis and normalises the sum. The factor 1.5 is on both
// parts and cancels out, so only `spread` sets the cone: at 0 all go straight along the axis, at
// 0.5 they stray up to 30 degrees.
Vec3 ParticleBurst::coneDirection() {
  Vec3 main = normalizeSafe(node().rotation() * direction);
  return normalizeSafe(main * 1.5f + random_.insideUnitSphere() * (spread * 1.5f));
}

// A random point of the node's xz plane at minRadius..radius from its centre, in world space.
Vec3 ParticleBurst::onPlane(float minRadius) {
  float a = random_.range(0.0f, kTwoPi);
  // The max keeps the range in order when radius is below minRadius. Distance is picked evenly,
  // not by area, so points lie denser towards the centre.
  float r = random_.range(minRadius, std::max(minRadius, radius));
  return node().right() * (std::cos(a) * r) + node().forward() * (std::sin(a) * r);
}

ParticleBurst::Particle ParticleBurst::spawn() {
  Particle p;
  p.position = node().position();
  // Varied lifetimes keep the particles from vanishing all at once.
  p.life = lifetime * random_.range(0.7f, 1.0f);
  p.size = size * random_.range(0.7f, 1.3f);
  switch (kind) {
    case Kind::Confetti: {
      p.velocity = coneDirection() * speed * random_.range(0.5f, 1.0f);
      p.color = tint(kConfettiPalette[random_.range(0, kPaletteSize)], color);
      p.spin = random_.range(0.0f, kTwoPi);
      p.spinRate = random_.range(4.0f, 12.0f);
      break;
    }
    case Kind::Explosion: {
      p.velocity = random_.onUnitSphere() * speed * random_.range(0.4f, 1.0f);
      // Heat 0 gives a red-orange (1, 0.35, 0) and heat 1 a yellow (1, 0.85, 0.1), before the
      // tint.
      float heat = random_.value();
      p.color = tint({1.0f, 0.35f + 0.5f * heat, 0.1f * heat, 1}, color);
      break;
    }
    case Kind::Pop: {
      p.velocity = random_.onUnitSphere() * speed * 0.4f;
      p.color = color;
      break;
    }
    case Kind::Sparks: {
      p.velocity = coneDirection() * speed * random_.range(0.4f, 1.0f);
      p.color = tint({1, random_.range(0.75f, 1.0f), random_.range(0.4f, 0.9f), 1}, color);
      break;
    }
    case Kind::Sheet: {
      Vec3 offset = onPlane(0);
      p.position += offset;
      // Speed grows with distance from the centre, so the sheet widens evenly and its middle stays
      // put.
      p.velocity = offset * speed;
      p.color = color;
      break;
    }
    case Kind::Ring: {
      // Starts in the outer fifth: a radius of 2 puts particles 1.6 to 2 from the centre. The
      // offset is normalised below so that this distance does not affect their speed.
      Vec3 offset = onPlane(radius * 0.8f);
      p.position += offset;
      p.velocity = normalizeSafe(offset) * speed * random_.range(0.8f, 1.0f);
      p.color = color;
      break;
    }
  }
  return p;
}

float ParticleBurst::alphaOf(const Particle& p) const {
  float t = clamp01(p.age / p.life);
  if (t <= fadeStart) return 1;
  // Falls in a straight line from 1 at fadeStart to 0 at the end of life: with fadeStart 0.6, an
  // age of 80% gives 0.2 / 0.4 = 0.5.
  return clamp01((1 - t) / std::max(1e-3f, 1 - fadeStart));
}

float ParticleBurst::sizeOf(const Particle& p) const {
  // endSize is a factor, not a size: a 0.2 particle with endSize 0.5 measures 0.15 at half its
  // life.
  return p.size * lerp(1.0f, endSize, clamp01(p.age / p.life));
}

void ParticleBurst::appendVertices(const Vec3& right, const Vec3& up, const Vec3& eye,
                                   std::vector<WorldVertex>& out) const {
  for (const Particle& p : particles_) {
    float t = clamp01(p.age / p.life);
    // endColor multiplies the particle's own colour, so confetti pieces keep their different hues,
    // and a white endColor changes nothing.
    Color c = mix(p.color, tint(p.color, endColor), t);
    c.a *= alphaOf(p);
    float half = sizeOf(p) * 0.5f;
    if (kind == Kind::Sparks) {
      // A streak along the motion, as wide as the spark.
      Vec3 tail = p.position - p.velocity * stretch;
      Vec3 along = p.position - tail;
      // Perpendicular to both the motion and the line to the eye, which turns the streak's flat
      // side to the camera.
      Vec3 side = normalizeSafe(cross(along, eye - p.position)) * half;
      appendQuad((p.position + tail) * 0.5f, side, along * 0.5f, c, out);
    } else if (kind == Kind::Confetti) {
      // A paper square turning in the wind: one axis shrinks and grows with its spin.
      float s = std::sin(p.spin), k = std::cos(p.spin);
      Vec3 r = (right * k + up * s) * half;
      // The height swings between 0.15 and 1.15 of `half`, so a piece seen edge-on never
      // disappears. The 1.7 keeps this flip out of step with the turn in the view plane.
      Vec3 u = (up * k - right * s) * (half * std::fabs(std::cos(p.spin * 1.7f)) + half * 0.15f);
      appendQuad(p.position, r, u, c, out);
    } else {
      appendQuad(p.position, right * half, up * half, c, out);
    }
  }
}

void ParticleBurst::update() {
  // With nothing alive `loop` is not looked at, so a burst that has run out needs play() to start
  // again.
  if (particles_.empty()) return;
  float dt = arc::time().deltaTime;
  // Confetti flutters down slowly; the others slow quickly.
  float drag = kind == Kind::Confetti ? 2.5f : (kind == Kind::Sparks ? 1.5f : 4.0f);
  float fall = kind == Kind::Confetti ? gravity * 0.25f : gravity * 0.3f;
  if (kind == Kind::Sparks) fall = gravity;
  for (Particle& p : particles_) {
    p.age += dt;
    // The floor matters on long frames: with drag 4 and a step of 0.3 s the factor would be -0.2
    // and throw particles backwards.
    p.velocity *= std::max(0.0f, 1.0f - drag * dt);
    p.velocity.y -= fall * dt;
    if (kind == Kind::Confetti) p.velocity.x += std::sin(p.spin) * 1.5f * dt;
    p.position += p.velocity * dt;
    p.spin += p.spinRate * dt;
  }
  // Removal comes after ageing, so particles past their life are gone before the vertices are next
  // built.
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                  [](const Particle& p) { return p.age >= p.life; }),
                   particles_.end());
  if (particles_.empty() && loop) play();
}

}  // namespace arc
