#pragma once
// A one-shot burst of small coloured particles in world space: confetti (slow, fluttering,
// many colours), explosion (fast, fiery, short) or pop (a small ring of puffs). Plays when its
// node is activated (playOnEnable) or on play(). Effects use their own random source so that
// what the screen shows never shifts the game's random draws.
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Random.h"
#include "platform/render/RenderRegistry.h"

namespace arc {

class ParticleBurst : public Component {
  ARC_COMPONENT(ParticleBurst)
  enum class Kind { Confetti, Explosion, Pop };
  Kind kind = Kind::Confetti;
  int count = 60;
  float speed = 6;
  float lifetime = 1.5f;
  float size = 0.12f;
  float gravity = 9.81f;
  Color color{1, 1, 1, 1};  // tint; confetti draws from its own palette
  bool playOnEnable = true;
  bool loop = false;

  void reflect(Reflector& r) override {
    r.field("kind", kind);
    r.field("count", count);
    r.field("speed", speed);
    r.field("lifetime", lifetime);
    r.field("size", size);
    r.field("gravity", gravity);
    r.field("color", color);
    r.field("playOnEnable", playOnEnable);
    r.field("loop", loop);
    r.op("Play", this, &ParticleBurst::play);
  }

  struct Particle {
    Vec3 position, velocity;
    Color color;
    float age = 0, life = 1, size = 0.1f;
  };
  void play();
  bool playing() const { return !particles_.empty(); }
  const std::vector<Particle>& particles() const { return particles_; }
  // Fraction of its life a particle has left, as its drawn alpha.
  static float fade(const Particle& p) { return clamp01(1 - p.age / p.life); }

  void onEnable() override;
  void onDisable() override { registerDrawable(this, false); }
  void update() override;

 private:
  Particle spawn();
  std::vector<Particle> particles_;
  Random random_{0x5eed};
};

}  // namespace arc
