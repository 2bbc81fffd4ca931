#pragma once
// The main camera's framing, on the camera node (a child of the player). At a stop it eases a
// little toward the group of targets in range (a slight dolly and a turn toward their middle)
// and back to its rest pose when the walk resumes. When a target stands straight ahead behind
// the player's body, the camera slides to one side for the rest of the stop, and the body fades
// while a target is still behind it. It also plays the short shakes of impacts.
#include <vector>

#include "platform/core/Node.h"
#include "platform/math/Random.h"

namespace arc {

class PlayerController;
class MeshRenderer;

class CameraFraming : public Behaviour {
  ARC_COMPONENT(CameraFraming)
  Ref<PlayerController> player;
  Ref<Node> model;                  // the player's body, faded while it hides a target
  float ease = 2.5f;                // per real second, toward the framed or the rest pose
  float lookWeight = 0.3f;          // share of the turn toward the targets' middle
  Vec3 stopOffset{0, 0.3f, 0.35f};  // local move at a stop (up and a little in)
  float sideShift = 1.2f;           // local sideways move when the body hides a target
  float bodyHalfWidth = 0.4f;       // metres either side of the player's centre line
  float bodyHeight = 1.9f;          // metres from the feet
  float fadeAlpha = 0.35f;          // body alpha while a target is behind it
  float fadeSpeed = 8;              // per real second

  void reflect(Reflector& r) override;
  void start() override;
  void lateUpdate() override;

  // Shakes the scene's main framing camera for `seconds` of real time; the strongest wins.
  static void shake(float amplitude, float seconds);

  // Whether a world point shows inside the player's body on screen, behind it.
  bool hidesBehindBody(const Vec3& world) const;
  float side() const { return side_; }
  float bodyAlpha() const { return alpha_; }

 private:
  bool groupMiddle(Vec3& middle) const;
  bool anyTargetHidden() const;
  void frame(float dt);
  void fadeBody(float dt);

  Vec3 restPosition_{0};
  Quat restRotation_{kIdentity};
  Vec3 easedPosition_{0};
  Quat easedRotation_{kIdentity};
  float side_ = 0;  // -1 left, 1 right, 0 centred; chosen once per stop
  float alpha_ = 1;
  float shakeAmplitude_ = 0, shakeTime_ = 0, shakeLength_ = 0;
  std::vector<Ref<MeshRenderer>> body_;
  Random random_{0xca3e7a};
};

}  // namespace arc
