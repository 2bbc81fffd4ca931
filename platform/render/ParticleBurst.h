#pragma once
// A one-shot burst of small coloured particles in world space. Plays when its node is
// activated (playOnEnable) or on play(); playing again reuses the same storage, so pooled
// effects allocate nothing after their first burst. Effects use their own random source so
// that what the screen shows never shifts the game's random draws.
//
// Kinds: confetti (fluttering paper, many colours), explosion (fast puffs, also fireballs and
// smoke with endSize/endColor), pop (a small ring of puffs), sparks (fast streaks that fall),
// sheet (a flash of glints spread over the node's xz plane, e.g. a cut face) and ring (puffs
// racing outward in the node's xz plane).
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Random.h"
#include "platform/render/RenderRegistry.h"
#include "platform/render/Ribbons.h"

namespace arc {

class ParticleBurst : public Component {
  ARC_COMPONENT(ParticleBurst)
  enum class Kind { Confetti, Explosion, Pop, Sparks, Sheet, Ring };
  Kind kind = Kind::Confetti;
  int count = 60;
  float speed = 6;
  float lifetime = 1.5f;
  float size = 0.12f;
  float gravity = 9.81f;
  Color color{1, 1, 1, 1};  // tint; confetti draws from its own palette
  bool playOnEnable = true;
  bool loop = false;
  Vec3 direction{0, 1, 0};     // main direction in the node's frame (confetti, sparks)
  float spread = 1;            // 0 all along `direction`, 1 a wide cone around it
  float endSize = 1;           // size multiplier reached at the end of a particle's life
  Color endColor{1, 1, 1, 1};  // colour multiplier reached at the end of a life
  float fadeStart = 0;         // fraction of a life after which the alpha starts to fall
  float radius = 0;            // spawn disc radius in the node's xz plane (sheet, ring)
  float stretch = 0.03f;       // sparks: streak length per m/s of speed, in seconds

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
    r.field("direction", direction);
    r.field("spread", spread);
    r.field("endSize", endSize);
    r.field("endColor", endColor);
    r.field("fadeStart", fadeStart);
    r.field("radius", radius);
    r.field("stretch", stretch);
    r.op("Play", this, &ParticleBurst::play);
  }

  struct Particle {
    Vec3 position, velocity;
    Color color;
    float age = 0, life = 1, size = 0.1f;
    float spin = 0, spinRate = 0;  // confetti flutter, radians
  };
  void play();
  bool playing() const { return !particles_.empty(); }
  const std::vector<Particle>& particles() const { return particles_; }
  // Fraction of its life a particle has left, as its drawn alpha.
  static float fade(const Particle& p) { return clamp01(1 - p.age / p.life); }
  // The particle's drawn alpha factor and size with this burst's fade and growth.
  float alphaOf(const Particle& p) const;
  float sizeOf(const Particle& p) const;
  // Camera-facing quads (streaks for sparks) of every live particle.
  void appendVertices(const Vec3& cameraRight, const Vec3& cameraUp, const Vec3& cameraPosition,
                      std::vector<WorldVertex>& out) const;

  void onEnable() override;
  void onDisable() override { registerDrawable(this, false); }
  void update() override;

 private:
  Particle spawn();
  Vec3 coneDirection();
  Vec3 onPlane(float minRadius);
  std::vector<Particle> particles_;
  Random random_{0x5eed};
};

}  // namespace arc
