#pragma once
// The behaviour on the root node of every enemy and animal (tagged "Enemy"). It stands still
// until the player stops at a waypoint within 16 m, then turns toward the player and, after a
// short reaction countdown, throws its axe, walks at the player or hops at it on one leg. It
// dies into a free ragdoll when its head or both legs are gone, when enough balloons hold it,
// when it is moved off its platform, or when something kills it from outside (Die, Explode).
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace arc {

class Node;
class Animator;
class PlayerController;
class RigidBody;

class EnemyController : public Behaviour {
  ARC_COMPONENT(EnemyController)

  float walkSpeed = 1;  // m/s, given to the root body as its velocity
  bool hasHead = true;
  bool hasRightLeg = true;  // false while that leg is cut off or lifted by a balloon
  bool hasLeftLeg = true;
  bool dead = false;
  bool onPlatform = false;  // stands on a raised platform: never walks or hops
  bool tut = false;         // guards a trap: never walks or hops
  bool animal = false;      // never throws or hops, takes five balloons
  bool hasAxe = false;
  Ref<Node> axe;             // the axe in the hand (its node carries an AxeController)
  bool thrownAxe = false;    // the throw animation has ended
  bool releasedAxe = false;  // the throw has been started
  Ref<Node> bigCol;          // whole-body collider nodes (layer 13), gone on death
  Ref<Node> bigCol2;
  Ref<Node> detectionCol;  // the detection volume (layer 11), gone on death
  Ref<Node> platform;
  Ref<Animator> anim;
  Ref<PlayerController> PC;
  bool hopping = false;  // mirrors the animator's "hopping"
  bool walking = false;  // mirrors the animator's "walking"
  Ref<RigidBody> RB;
  std::vector<Ref<Node>> attachedBalloons;  // balloons tied to any of its body parts
  // The eleven armour groups: helmet, body, hips, thighs (2), calves (2), arms (2), forearms (2).
  std::vector<Ref<Node>> allArmor;
  bool arms = false;
  bool forearms = false;
  bool helmet = false;
  bool body = false;
  bool hips = false;
  bool thighs = false;
  bool calves = false;
  float t = 0.15f;  // reaction countdown, seconds
  float startY = 0;
  float minDis = 2;  // an animal's contact distance to the standing player

  void reflect(Reflector& r) override;
  void start() override;
  void update() override;

  // Animation events of the throw.
  void EndThrow();
  void Release();
  // A balloon took the axe arm while the axe is still in the hand.
  void ResetAxe();
  void Die();
  void Explode(Vec3 pos);
  // An arm was cut off without a kill: the animator finds the skeleton again.
  void Rebind();
  // The trunk was split: the enemy counts as killed and its remains go (the pieces stay).
  void DestroyItself();

 private:
  void SetArmor();
  void SmoothLook(Vec3 lookPos, float k);
  void act();
  bool bothLegs() const { return hasLeftLeg && hasRightLeg; }
  bool mayMove() const;
  bool axeInHand() const;
  void setWalking(bool on);
  void setHopping(bool on);
  void standOnPlatform();
  void walk();
  void boostBalloons();
};

}  // namespace arc
