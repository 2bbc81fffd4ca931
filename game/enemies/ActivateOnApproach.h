#pragma once
// Wakes a list of nodes once, when the player first comes near: within `distance` metres
// (measured flat, ignoring height) of this node, or on passing its `waypoint`-th waypoint,
// whichever happens first. A condition left at 0 is off. Levels use it to wake their drones.
#include <vector>

#include "platform/core/Component.h"

namespace arc {

class Node;
class PlayerController;

class ActivateOnApproach : public Behaviour {
  ARC_COMPONENT(ActivateOnApproach)

  std::vector<Ref<Node>> targets;  // nodes to activate
  float distance = 0;              // metres from this node; 0 = off
  int waypoint = 0;                // the player's waypoint count that wakes them; 0 = off
  Ref<PlayerController> PC;        // found when first needed
  bool activated = false;          // the condition has been met

  void reflect(Reflector& r) override;
  void update() override;

  // Wakes the targets now, whatever the player is doing (scene data may bind to it).
  void Activate();

 private:
  bool playerApproached();
  void wakePending();
  std::vector<Ref<Node>> pending_;  // woken, but their own setup has not run yet
};

}  // namespace arc
