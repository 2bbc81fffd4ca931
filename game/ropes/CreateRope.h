#pragma once
// The rope of a balloon assembly. When the assembly is tied on, it builds a simulated rope from
// the balloon down to the hook (the balloon projectile), pins both ends and joints the hook to
// what it holds, so the balloon's lift reaches the load. It also takes the whole assembly down
// when the balloon pops, is blown up or leaves the view, and tells the load one balloon fewer
// holds it.
#include <memory>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace arc {

class Node;
class Rope;
class RopeBlueprint;
class RopeCollider;
class RopeRenderer;
class RopeSection;

class CreateRope : public Behaviour {
  ARC_COMPONENT(CreateRope)

  Ref<RopeCollider> character;               // on the assembly's "Balloon": the rope's first pin
  Color material{0.95f, 0.95f, 0.9f};        // the rope's look (its tube's colour)
  Ref<RopeSection> section;                  // the profile swept along the rope
  Ref<Rope> rope;                            // added when tied on
  std::shared_ptr<RopeBlueprint> blueprint;  // made when tied on, owned here
  Ref<RopeRenderer> ropeRenderer;            // added when tied on
  Ref<Node> attachObject;                    // what the rope holds, once the rope is complete
  Ref<Node> attachSphere;                    // the hook, handed over before AttachRope
  Ref<Node> particles;                       // the pop effect, inactive until the rope comes down

  void reflect(Reflector& r) override;
  void onDestroy() override;

  // Ties the balloon to `obj` at the world `point`.
  void AttachRope(Node* obj, Vec3 point);
  // Takes the balloon assembly down, leaving the pop effect behind. (This and DestroyAttached
  // are virtual so that tests can watch a leaving balloon call them.)
  virtual void DestroyMe();
  // A barrel blast reached this balloon: pops it when it holds a barrel.
  void DestroyMeOnBarrel();
  // The balloon carried its load out of the level: the load goes too.
  virtual void DestroyAttached();

 private:
  Sequence AttachHook(Ref<Node> obj, Vec3 point);
  void placeHook(Node& obj, const Vec3& point);
  void buildPath(const Vec3& localEnd);
  void pinEnds();
  RopeCollider* hookCollider();
};

}  // namespace arc
