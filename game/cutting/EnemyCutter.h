#pragma once
// On each enemy's root, for drawing mode: gathers the body parts that the shurikens of one stroke
// pass through and cuts them together `startDelay` seconds after the first touch, so that a
// stroke across an enemy takes it apart in one go.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace arc {

class Node;

class EnemyCutter : public Behaviour {
  ARC_COMPONENT(EnemyCutter)

  // Running id of the cuts enemy cutters make; separate from the shurikens' and only grows.
  static inline int32_t sliceId = 0;

  // Entry i of the three part lists belongs to shurikens[i].
  std::vector<Ref<Node>> shurikens;
  std::vector<Ref<Node>> invincible;  // parts whose armour broke in this batch
  std::vector<std::vector<Ref<Node>>> enemyParts;
  std::vector<std::vector<Vec3>> positions;   // shuriken world position at each touch
  std::vector<std::vector<Vec3>> directions;  // shuriken blade normal at each touch
  bool aboutToCut = false;
  float delay = 0.1f;  // countdown to the cut, seconds
  float startDelay = 0;

  void reflect(Reflector& r) override;
  void start() override;
  void update() override;

  // Records one touch of a shuriken on a body part; touches of an already recorded pair count
  // once.
  void recordTouch(Node& shuriken, Node& part, const Vec3& position, const Vec3& direction);
  // Cuts the batch (nothing while the level is not active: the batch stays recorded).
  void Cut();

 private:
  void resetBatch();
};

}  // namespace arc
