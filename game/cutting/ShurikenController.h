#pragma once
// One thrown shuriken. Shurikens are pooled: each shuriken node sits under a carrier node, and
// the carriers wait, inactive, under the player's pool holder. The thrower places the carrier at
// the throw origin facing the aim point, writes the flight values and calls Init; the shuriken
// then flies a half-sine arc in its carrier's frame, banks, spins its blade, grows and shrinks,
// and finally goes back to the pool.
//
// What a shuriken does when its trigger volume touches something (sticking, recording enemy
// parts, cutting) is handled by the hit logic, which reads `flying`, `PC` and the per-throw
// enemy lists below and calls ReturnToPool and disableTrails.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace arc {

class Node;
class PlayerController;
class Sliceable;

class ShurikenController : public Behaviour {
  ARC_COMPONENT(ShurikenController)

  // Running id of the cuts shurikens make; only grows, across levels.
  static inline int32_t sliceId = 0;

  // --- per throw: enemies passed through in trajectory mode (entry k of each list belongs to
  // enemies[k]); new lists at each Init.
  std::vector<Ref<Node>> enemies;
  std::vector<std::vector<Ref<Node>>> enemyParts;
  std::vector<std::vector<Vec3>> positions;   // shuriken world position at each touch
  std::vector<std::vector<Vec3>> directions;  // shuriken up axis (blade normal) at each touch

  // --- designer values ---------------------------------------------------------------------
  float speed = 20;          // metres per second along the arc and in straight flight
  float rotationSpeed = 15;  // blade spin, degrees per second at full start-up factor

  // --- flight values written by the thrower ------------------------------------------------
  bool thrown = false;     // from the throw until the return; the tick does nothing while false
  float xOffset = 0;       // sideways bulge of the arc; its sign also picks spin and bank side
  float yOffset = 0;       // upward bulge of the arc
  float dis = 0;           // carrier origin to aim point along the carrier's forward axis
  float arcLength = 0;     // sets the flight time
  float maxOffset = 0;     // the largest bulge the aim allows; normalises the bank
  float angle = 0;         // target roll about the flight direction, degrees
  float currentAngle = 0;  // current roll, eased toward angle
  Vec3 vel{0};             // the player's velocity at the throw
  Ref<Node> pool;          // pool holder the carrier returns to
  Ref<PlayerController> PC;

  // --- flight state ------------------------------------------------------------------------
  float timeOfFlight = 0;  // flight-clock length of the arc: arcLength / speed
  float passedTime = 0;    // the flight clock (advanced by kStart and speedK, not plain seconds)
  Vec3 offsetExtra{0};     // last arc step in carrier space; the straight-flight direction
  float kStart = 0.33f;    // start-up factor on clock advance and spin
  Vec3 targetScale{0.6f};
  Vec3 startScale{0.25f};
  Ref<Node> mesh;      // the spinning blade, the direct child "Mesh"
  float speedK = 1;    // speed-up from the player's own motion along the throw
  bool flying = true;  // false once stuck into something
  Ref<Node> trail1;
  Ref<Node> trail2;

  void reflect(Reflector& r) override;

  // Prepares one flight; the thrower has placed the carrier and the shuriken and written the
  // flight values.
  void Init();
  // One step along the arc (or straight on past the aim point).
  void MoveAlongTrajectory();
  // Ends the flight: the carrier goes back under the pool holder, last in line, inactive.
  void ReturnToPool();
  // Turns both trails off after a short scaled wait (started when the shuriken sticks).
  Sequence disableTrails();

  void update() override;

  // Contacts of the trigger volume (ShurikenHits.cpp): sticking into scenery and traps,
  // recording enemy body parts, cutting props and drones at once, setting barrels off.
  void onTriggerEnter(Collider& other) override;
  // Leaving an enemy's body zone cuts the parts recorded in it.
  void onTriggerExit(Collider& other) override;
  // The trajectory-mode cut of enemies[n]: its recorded parts in body-part order.
  void Cut(int n);

 private:
  void stick(Node& surface);
  Node* anchorOn(Node& surface);
  void touchBodyPart(Collider& part);
  // Breaks the armour over a body part and spends the shuriken; false when it has none.
  bool breakArmour(Sliceable& s, Node& root);
  void recordForThisThrow(Collider& part);
  void cutAtOnce(Sliceable* s, const Collider& touched);
  // Where the blade was when it touched `other`: the point of this frame's step nearest the
  // collider's centre. Contacts are reported after the whole step, by which time a fast blade
  // may have left a small object behind.
  Vec3 touchPoint(const Collider& other) const;
  Plane bladePlane(const Collider& touched) const;

  Node* carrier() const;
  float bankFactor() const;
  void clearAndShowTrail(Node* trail);
  void updateScale();
  void spinBlade(float dt);
  // Faces the carrier-space point p (as a world point), rolls by currentAngle, moves there.
  void flyTo(const Vec3& p);

  Ref<Node> anchor_;  // the node it is stuck under, removed when it goes back to the pool
  Vec3 stepFrom_{0};  // world position before and after this frame's step
  Vec3 stepTo_{0};
};

}  // namespace arc
