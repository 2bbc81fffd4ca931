#include "platform/render/ParticleBurst.h"

#include <algorithm>

#include "platform/core/Node.h"
#include "platform/core/Time.h"

namespace arc {
namespace {

const Color kConfettiPalette[] = {{0.95f, 0.25f, 0.3f, 1}, {0.2f, 0.7f, 0.95f, 1},
                                  {1.0f, 0.85f, 0.2f, 1},  {0.35f, 0.9f, 0.4f, 1},
                                  {0.8f, 0.4f, 0.95f, 1},  {1, 1, 1, 1}};

Color tint(const Color& a, const Color& b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace

void ParticleBurst::onEnable() {
  registerDrawable(this, true);
  if (playOnEnable) play();
}

void ParticleBurst::play() {
  particles_.clear();
  int n = std::clamp(count, 0, 10000);
  particles_.reserve(size_t(n));
  for (int i = 0; i < n; ++i)
    particles_.push_back(spawn());
}

ParticleBurst::Particle ParticleBurst::spawn() {
  Particle p;
  p.position = node().position();
  p.life = lifetime * random_.range(0.7f, 1.0f);
  p.size = size * random_.range(0.7f, 1.3f);
  switch (kind) {
    case Kind::Confetti: {
      // Up and outward from the emitter, like a party popper.
      Vec3 dir = normalizeSafe(node().up() * 1.5f + random_.insideUnitSphere());
      p.velocity = dir * speed * random_.range(0.6f, 1.0f);
      p.color = tint(kConfettiPalette[random_.range(0, 6)], color);
      break;
    }
    case Kind::Explosion: {
      p.velocity = random_.onUnitSphere() * speed * random_.range(0.4f, 1.0f);
      float heat = random_.value();
      p.color = tint({1.0f, 0.35f + 0.5f * heat, 0.1f * heat, 1}, color);
      break;
    }
    case Kind::Pop: {
      p.velocity = random_.onUnitSphere() * speed * 0.4f;
      p.color = color;
      break;
    }
  }
  return p;
}

void ParticleBurst::update() {
  if (particles_.empty()) return;
  float dt = arc::time().deltaTime;
  // Confetti flutters down slowly; explosions and pops slow quickly.
  float drag = kind == Kind::Confetti ? 2.5f : 4.0f;
  float fall = kind == Kind::Confetti ? gravity * 0.25f : gravity * 0.3f;
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity *= std::max(0.0f, 1.0f - drag * dt);
    p.velocity.y -= fall * dt;
    p.position += p.velocity * dt;
  }
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                  [](const Particle& p) { return p.age >= p.life; }),
                   particles_.end());
  if (particles_.empty() && loop) play();
}

}  // namespace arc
