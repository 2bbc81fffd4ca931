#pragma once
// A trap part held frozen in place until more balloons are tied to it than it can hold down;
// then it and its linked parts are released as light free bodies, and a little later their
// "Detector" child is switched off.
#include <vector>

#include "platform/core/Component.h"

namespace arc {

class Node;
class RigidBody;

class TrapMassFixer : public Behaviour {
  ARC_COMPONENT(TrapMassFixer)

  int balloonN = 1;  // balloons the part holds down; one more releases it
  Ref<TrapMassFixer> otherPart, otherPart2;
  float normalMass = 1;
  float floatingMass = 1;
  bool triggered = false;
  std::vector<Ref<Node>> attachedBalloons;
  Ref<RigidBody> RB;
  int initialConstraints = 0;  // the body's constraints as the template set them

  void reflect(Reflector& r) override;
  void awake() override;

  void AddObject(Node* tr);
  void RemoveObject(Node* tr);
  Sequence UnDetect();

 private:
  bool overloaded() const { return int(attachedBalloons.size()) > balloonN; }
  // Frees a linked part together with this one, at the given mass.
  void releaseLinked(TrapMassFixer& part, float mass);
  void setConstraints(int constraints);
  void setMass(float mass);
};

}  // namespace arc
