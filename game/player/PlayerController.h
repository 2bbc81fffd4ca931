#pragma once
// The player character: walks the level's path through its follower, stops at waypoints while
// enemies are in range, faces its target, eases the game's time scale and decides the level's
// end. The three control modes (trajectory, drawing, balloon) plug in through their handlers.
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace arc {

class Node;
class LineRenderer;
class SplineFollow;
class SceneController;

class PlayerController : public Behaviour {
  ARC_COMPONENT(PlayerController)

  // --- aiming and throwing (trajectory mode) -----------------------------------------------
  Ref<LineRenderer> line;      // preview line; its node is the throw origin
  Ref<Node> shuriken;          // template of one shuriken carrier
  Ref<Node> previewShuriken;   // model shown at the start of the preview arc
  Ref<Node> hand;              // throwing hand, tilted while aiming
  Vec2 startPos{0, 0};         // where the drag began; (0, 0) means none
  Vec2 curPos{0, 0};           // latest pointer position of the drag
  Vec3 targetPoint{0};         // world position of the aim marker
  Ref<Node> targetObject;      // the aim marker "Target", created on first use
  float shuriken_xOffset = 0;  // sideways bulge of the next arc
  float shuriken_yOffset = 0;  // vertical bulge of the next arc
  float shuriken_dis = 0;      // throw origin to aim point
  float shuriken_arcLength = 0;
  float shuriken_maxOffset = 0;
  float shuriken_angle = 0;         // target roll of the next shuriken
  float shuriken_currentAngle = 0;  // preview roll, eased toward shuriken_angle

  // --- target tracking ---------------------------------------------------------------------
  Ref<Node> closestEnemy;
  std::vector<Ref<Node>> enemiesInRange;  // once per detection volume inside the range trigger
  std::vector<Ref<Node>> allEnemies;      // every enemy alive at level start
  Vec3 targetlookPoint{0};
  bool hasTargetToLookAt = false;

  // --- locomotion --------------------------------------------------------------------------
  Ref<SplineFollow> follower;
  float timeTarget = 1;   // time scale the tick eases toward
  bool stopped = false;   // standing at a waypoint
  float timer = 0.25f;    // countdown before the walk resumes
  Ref<Node> heli;         // helicopter to face when nothing else is
  float rotSpeed = 0.1f;  // turning ramp, 0..1
  float shotDelay = 0.25f;
  float shotTime = 0;
  bool readyToShoot = true;
  bool aiming = false;
  Ref<Node> poolHolder;  // parent of the pooled shuriken carriers
  Ref<SceneController> SC;
  bool dead = false;

  // --- control modes -----------------------------------------------------------------------
  bool trajectoryControls = true;
  bool drawingControls = false;
  bool balloonControls = false;

  // --- drawing mode ------------------------------------------------------------------------
  Vec2 drawingPreviousPos{0, 0};  // screen fractions
  Vec2 drawingCurrentPos{0, 0};   // screen fractions
  float disFromLastRaycast = 0;
  float screenK = 1;  // (height / width) / (16 / 9)
  std::vector<Ref<Node>> drawingModeTargets;
  std::vector<Ref<Node>> drawingModeRoots;  // parallel to drawingModeTargets
  std::vector<Ref<Node>> drawingModeBodyParts;
  Ref<Node> trail;
  Ref<Node> trailHelper;
  int raycastsSinceLastShot = 50;
  bool ignoreFirst = false;
  bool shooting = false;

  // --- tutorial, height, facing groups -----------------------------------------------------
  bool showedTut = false;
  bool tutOnScreen = false;
  float targetY = 1.5f;  // height the player settles to while standing
  bool hasTrapClose = false;
  bool hasAxeClose = false;

  // --- balloon mode ------------------------------------------------------------------------
  Ref<Node> balloon;  // balloon projectile template
  int waypointN = 0;  // waypoints passed this level
  int maxBalloons = 5;
  int balloonsLeft = 5;
  float baloonRecoverySpeed = 2;  // real seconds per balloon regained
  float baloonRecoveryTimer = 2;

  void reflect(Reflector& r) override;

  // Level start: collects the enemies, binds the follower to the level's path, starts tracking.
  void Init();
  void ReachWaypoint();  // bound to the follower's waypoint event
  void Die();
  void MoveAndLook();
  void SmoothLook(Vec3 lookPos, float k);
  void FindGround();

  // Target tracking.
  Sequence FindClosest();
  Sequence FindNew();
  void FindTarget();
  void LookAtClosest();
  void KilledEnemy(Node* en);

  // Control modes: each handler runs from the per-frame tick while its flag is on. The
  // trajectory handler, the pool and Shoot live in PlayerControls.cpp.
  void TrajectoryInput();
  void DrawingInput();
  void BalloonInput();
  // The world point under the pointer that a balloon launch flies toward (BalloonMode.cpp).
  Vec3 ReturnClickedObject();
  void GetTimeTarget();  // slow motion while aiming
  void CreatePool();     // shuriken carriers, filled before the first frame

  // Aiming and throwing (AimTarget.cpp, TrajectoryPreview.cpp, PlayerControls.cpp).
  void GetTargetPoint();       // ring of rays under the pointer; places the aim marker
  void GetTrajectoryValues();  // the drag, in screen fractions, bends the arc
  void AlignHand(float xOffset, float yOffset, float maxOffset);
  void CalculateTrajectoryNew(float xOffset, float yOffset, float dis, float maxOffset);
  void Shoot();  // throws the first pooled carrier with the stored flight values

  // Drawing mode (DrawingMode.cpp): one stroke marks what it crosses; the release throws at
  // each marker in stroke order.
  void UpdateDrawingTrailPos();          // the trail node under the finger
  void RaycastForDrawingMode(Vec2 pos);  // one sample of the stroke, pointer pixels
  int ContainsN(Node* obj) const;        // entries of drawingModeRoots that are obj
  void CleanUpList();                    // thins the markers to ten before throwing
  Sequence ShootAtTargetsDrawingMode();

  void start() override;
  void update() override;
  void lateUpdate() override;
  void onTriggerEnter(Collider& other) override;
  void onTriggerExit(Collider& other) override;

 private:
  void easeTimeScale(float dt);
  Node* aimMarker();  // the "Target" marker, made anew when missing
  void endAim();      // hides the preview and leaves slow motion
  void tutorialHint();
  bool followerRunning() const;
  // LookAtClosest's overlap lists, kept so that each look costs no heap.
  std::vector<Collider*> nearParts_, nearAxes_, nearBarrels_;
};

}  // namespace arc
