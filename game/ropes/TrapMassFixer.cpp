/*
 * Freezes a trap part on awake and frees it according to the balloons tied to it. AddObject and
 * RemoveObject update the list, then set mass and constraints on this part and, through
 * releaseLinked, on its linked parts. The triggered flag records a release, and each release
 * starts UnDetect, which switches the detector off later.
 */
#include "game/ropes/TrapMassFixer.h"

#include <algorithm>

#include "platform/core/Node.h"
#include "platform/physics/RigidBody.h"

namespace arc {
namespace {

constexpr float kDetectorDelay = 1.25f;  // real seconds

}  // namespace

void TrapMassFixer::reflect(Reflector& r) {
  r.field("balloonN", balloonN);
  r.field("otherPart", otherPart);
  r.field("otherPart2", otherPart2);
  r.field("normalMass", normalMass);
  r.field("floatingMass", floatingMass);
  r.field("triggered", triggered);
  r.field("attachedBalloons", attachedBalloons);
  r.field("RB", RB);
  r.field("initialConstraints", initialConstraints);
  r.op("UnDetect", this, &TrapMassFixer::UnDetect);
}

void TrapMassFixer::awake() {
  RB = getComponent<RigidBody>();
  if (!RB) return;
  // Saved before the freeze, because RemoveObject puts these back.
  initialConstraints = RB->constraints();
  RB->setConstraints(kFreezeAll);
}

void TrapMassFixer::setConstraints(int constraints) {
  if (RB) RB->setConstraints(constraints);
}

void TrapMassFixer::setMass(float mass) {
  if (RB) RB->setMass(mass);
}

void TrapMassFixer::releaseLinked(TrapMassFixer& part, float mass) {
  part.triggered = true;
  part.startSequence(part.UnDetect());
  part.setMass(mass);
  part.setConstraints(kConstraintsNone);
}

void TrapMassFixer::AddObject(Node* tr) {
  if (!tr) return;
  if (std::find(attachedBalloons.begin(), attachedBalloons.end(), tr) == attachedBalloons.end())
    attachedBalloons.emplace_back(tr);
  setMass(floatingMass);
  // Linked parts are released before triggered is set below, since the flag would block them. With
  // balloonN at 1, the first balloon only changes the mass and the second frees the parts.
  for (Ref<TrapMassFixer>* link : {&otherPart, &otherPart2})
    if (*link && !triggered && overloaded()) releaseLinked(**link, (*link)->floatingMass);
  if (overloaded() || triggered) {
    setConstraints(kConstraintsNone);
    triggered = true;
    startSequence(UnDetect());
  }
}

void TrapMassFixer::RemoveObject(Node* tr) {
  // Balloons already gone hold nothing either.
  std::erase_if(attachedBalloons, [tr](const Ref<Node>& r) { return !r || r.get() == tr; });
  if (!attachedBalloons.empty()) {
    setConstraints(kConstraintsNone);
    return;
  }
  setMass(normalMass);
  for (Ref<TrapMassFixer>* link : {&otherPart, &otherPart2})
    if (*link && !triggered && (*link)->attachedBalloons.empty())
      releaseLinked(**link, (*link)->normalMass);
  // An untriggered part gets the constraints saved in awake(), not the full freeze. The flag is
  // set only after this line and the loop have read it.
  setConstraints(triggered ? kConstraintsNone : initialConstraints);
  triggered = true;
  startSequence(UnDetect());
}

Sequence TrapMassFixer::UnDetect() {
  // Real time, so slow motion does not stretch the delay.
  co_await waitRealSeconds(kDetectorDelay);
  if (Node* detector = node().find("Detector")) detector->setActive(false);
}

}  // namespace arc
