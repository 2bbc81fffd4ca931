#pragma once
// Short effects at the moments that should feel heavy: a cut (a flash along the cut face and
// sparks), armour breaking (a ring and metal sparks), a barrel blast (fireball, smoke, a camera
// shake). Each effect is a prefab of particle bursts; a few copies of each are cloned at the
// start and reused in turn, so spawning allocates nothing. Pieces of a killed enemy also get a
// little extra spin so they tumble.
#include <vector>

#include "platform/core/Node.h"
#include "platform/math/Random.h"

namespace arc {

class ParticleBurst;

class ImpactEffects : public Behaviour {
  ARC_COMPONENT(ImpactEffects)
  Ref<Node> cutEffect;          // at each cut: oriented with its up axis along the cut's normal
  Ref<Node> armourEffect;       // where armour breaks
  Ref<Node> blastEffect;        // on the ground under a blast
  int poolSize = 6;             // copies of each effect
  float killSpin = 9;           // extra spin of a killed enemy's pieces, radians per second
  float blastShake = 0.22f;     // camera shake amplitude in metres
  float blastShakeTime = 0.4f;  // real seconds
  float cutShake = 0.03f;
  float cutShakeTime = 0.12f;

  void reflect(Reflector& r) override;
  void awake() override;
  void start() override;
  void onDestroy() override;

  // The scene's effects, if it has any; every call below is a no-op without them.
  static ImpactEffects* current();
  static void cutAt(const Vec3& point, const Vec3& normal, bool lethal);
  static void armourBrokeAt(const Vec3& point);
  static void blastAt(const Vec3& point);

  // The copies of one effect and which one goes next.
  struct Pool {
    std::vector<Ref<Node>> copies;
    std::vector<std::vector<Ref<ParticleBurst>>> bursts;
    size_t next = 0;
  };
  const Pool& cutPool() const { return cut_; }

 private:
  int cutListenerId_ = 0;  // this scene's listener to every cut
  void fill(Pool& pool, const Ref<Node>& effect);
  void play(Pool& pool, const Vec3& point, const Quat& rotation);
  void spin(Node& piece);
  static void onCut(const Plane& plane, Node& negative, Node& positive);

  Pool cut_, armour_, blast_;
  Random random_{0xb1a57};
};

}  // namespace arc
