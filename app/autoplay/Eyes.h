#pragma once
// What the autoplayer sees on one frame, and nothing more: the things a player could touch
// (enemies, drones, barrels, props) projected to the screen by the main camera, only those in
// view and not hidden behind the level's ground or walls, with the motion it has watched them
// make; where its own character stands; and which UI controls are on screen. A press on a
// control (the pause button among them) is the UI's, so those spots are no playfield.
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/math/Math.h"
#include "platform/render/DrawList2D.h"

namespace arc {
class Engine;
class Node;
class Camera;
class Collider;
}  // namespace arc

namespace arc::autoplay {

enum class TargetKind { Enemy, Drone, Barrel, Prop, Axe };  // Axe: one flying at the player

struct Target {
  TargetKind kind = TargetKind::Enemy;
  Ref<Node> root;      // the enemy, drone, barrel or prop as a whole
  Vec3 aim{0};         // the point a player touches: an enemy's chest, an object's middle
  Vec3 top{0};         // an enemy's head; an object's top
  Vec3 bottom{0};      // an enemy's hips; an object's bottom
  Vec3 bare{0};        // an enemy's chest, head or hips, the first with no armour plate on it
  Vec2 screen{0};      // `aim` on the screen, pixels from the lower left
  float range = 0;     // horizontal distance from the player's character, metres
  Vec3 velocity{0};    // watched motion, metres per second of game time
  bool armed = false;  // an enemy with an axe in its hand
};

struct Sight {
  bool camera = false;  // a main camera is on: without one nothing can be seen
  Vec2 screenSize{0};
  Vec3 eye{0};            // the camera's position
  Vec3 player{0};         // the player's character (the camera's parent)
  Vec3 playerForward{0};  // the way the character faces
  bool playerMoving = false;
  std::vector<Target> targets;  // in view, nearest to the player first
  std::vector<Vec3> preview;    // the aim's preview line while it shows, world points
  int balloonsShown = 0;        // balloons on the HUD's gauge (balloon mode's budget)
  std::vector<Rect> controls;   // screen rects of the UI that takes touches now

  // The on-screen point of a world point, or false when it is behind the camera or off the
  // part of the screen that takes play (the HUD bar at the top, the banner at the bottom, a
  // control on the screen).
  bool onPlayfield(const Vec3& world, Vec2& screen) const;
  // A screen point that a press would play on, not on the bars or a control.
  bool playable(Vec2 screen) const;
  const Target* find(const Node* root) const;

  Camera* cam = nullptr;  // valid for this frame only
};

class Eyes {
 public:
  // Looks at the running scene; the result stays valid until the next call.
  const Sight& look(Engine& engine);
  const Sight& sight() const { return sight_; }
  // The centre of a UI control (a button of that name) that is shown and takes touches now.
  bool controlShown(Engine& engine, const std::string& name, Vec2& centre);
  // The upgrade control's centre when it is on screen and the gold shown covers the price shown
  // (no "NEED n MORE GOLD" under it, no "MAX" on it), with that price.
  bool upgradeAffordable(Engine& engine, Vec2& centre, int& price);
  // A new scene: nothing seen before counts.
  void forget() {
    watched_.clear();
    controls_.clear();
    uiRoots_.clear();
    gauge_ = {};
    sceneKnown_ = false;
    colliders_.clear();
    collidersAge_ = 0;
  }

 private:
  struct Watched {
    Ref<Node> root;
    Vec3 position{0};
    Vec3 velocity{0};
    double time = 0;
  };
  Vec3 watch(Node* root, const Vec3& position, double time);
  std::vector<Watched> watched_;
  struct Control {
    std::string name;
    Ref<Node> node;  // none: the scene has no such button
  };
  std::vector<Control> controls_;  // UI buttons looked up in this scene
  void learnScene(Engine& engine);
  void readControls(Sight& s) const;
  bool sceneKnown_ = false;               // the scene's UI roots and gauge are looked up
  std::vector<Ref<Node>> uiRoots_;        // the scene's roots that hold UI
  Ref<Node> gauge_;                       // the balloon gauge of the HUD
  std::vector<Ref<Collider>> colliders_;  // on the layers of things worth seeing
  int collidersAge_ = 0;                  // looks since the last walk of the scene
  Vec3 lastPlayer_{0};
  Sight sight_;
};

}  // namespace arc::autoplay
