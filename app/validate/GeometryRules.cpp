// Rules on a level's shape: ground under the path, the enemies and every insert point; the
// path clear of solid scenery; what the player's camera shows at a guarded waypoint, also where
// a walking guard's way to the player ends.
#include <cmath>
#include <cstdio>
#include <functional>

#include "app/validate/Validate.h"
#include "game/enemies/EnemyController.h"
#include "game/enemies/InsertActivator.h"
#include "game/flow/SceneController.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/spline/BezierSpline.h"

namespace arc::validate {

namespace {

constexpr float kEye = 1.5f;             // the path runs this high over the ground
constexpr float kEyeTolerance = 0.12f;   // how far the player may float or sink while walking
constexpr float kFootTolerance = 0.06f;  // how far a point may float over or sink into the ground
constexpr float kProbe = 0.6f;           // ground rays start this far above a point
constexpr float kRange = 8.0f;           // player's range (7 m) plus an enemy's detection (1 m)
constexpr uint32_t kGround = (1u << 0) | (1u << 12);
constexpr uint32_t kStandOn = kGround | (1u << 18) | (1u << 19);
constexpr float kStepUp = 0.35f;  // a walking body climbs what is lower; it falls down more
constexpr float kWalkStep = 0.2f;
constexpr float kBodyRadius = 0.3f;
constexpr float kBalloonRadius = 0.3f;  // a balloon in flight is a ball this wide
// Over a guard's feet: its thighs (two balloons there lift it), chest and head (three
// anywhere carry it off).
constexpr float kBalloonParts[] = {0.75f, 1.2f, 1.7f};
constexpr float kPartDepth = 0.15f;       // from a body part's surface to its middle
constexpr float kPointOnPlatform = 0.5f;  // an insert point higher than this fills a platform
constexpr uint32_t kSolid =
    kGround | (1u << 10) | (1u << 14) | (1u << 18) | (1u << 19) | (1u << 20);

float flatDistance(const Vec3& a, const Vec3& b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

std::string fmt(const Vec3& p) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", p.x, p.y, p.z);
  return buf;
}

std::string fmt(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

void forEach(Node& n, const std::function<void(Node&)>& f) {
  f(n);
  for (const auto& c : n.children())
    forEach(*c, f);
}

// Height of the ground under p within `below` metres, or NaN.
float groundUnder(const Vec3& p, float below, uint32_t mask) {
  RaycastHit hit;
  if (!Physics::raycast(Ray{p, Vec3(0, -1, 0)}, hit, below, mask, QueryTriggers::Ignore))
    return NAN;
  return hit.point.y;
}

// "" when the feet at p stand on ground (a small footprint), else what is wrong.
std::string footing(const Vec3& p, float radius, uint32_t mask) {
  float worst = 0;
  for (const Vec3& o : {Vec3(0), Vec3(radius, 0, 0), Vec3(-radius, 0, 0), Vec3(0, 0, radius),
                        Vec3(0, 0, -radius)}) {
    const float g = groundUnder(p + o + Vec3(0, kProbe, 0), kProbe + 1.0f, mask);
    if (std::isnan(g)) return "floats more than 1 m over any ground";
    if (std::abs(g - p.y) > std::abs(worst)) worst = g - p.y;
  }
  if (worst > kFootTolerance) return "sunk " + fmt(worst) + " m into the ground";
  if (worst < -kFootTolerance) return "floats " + fmt(-worst) + " m over the ground";
  return "";
}

struct WalkEnd {
  Vec3 at;
  bool reached = false;   // at the player
  std::string offGround;  // where the walk left every ground, if it did
};

// Walks a body from `feet` straight at the player standing at `stop` (feet height), the way a
// guard walks: up steps, down drops, until a wall holds it or it reaches the player.
WalkEnd walkTo(const Vec3& feet, const Vec3& stop) {
  WalkEnd end;
  end.at = feet;
  Vec3 dir = stop - feet;
  dir.y = 0;
  if (length(dir) < 1e-3f) {
    end.reached = true;
    return end;
  }
  dir = normalize(dir);
  for (int i = 0; i < 400; ++i) {
    if (flatDistance(end.at, stop) <= 1.0f) {
      end.reached = true;
      return end;
    }
    RaycastHit wall;
    if (Physics::raycast(Ray{end.at + Vec3(0, kStepUp + 0.1f, 0), dir}, wall,
                         kWalkStep + kBodyRadius, kStandOn, QueryTriggers::Ignore))
      return end;
    const Vec3 next = end.at + dir * kWalkStep;
    const float g = groundUnder(next + Vec3(0, kStepUp, 0), kStepUp + 60, kStandOn);
    if (std::isnan(g)) {
      end.offGround = "walks off all ground at " + fmt(next);
      return end;
    }
    end.at = Vec3(next.x, g, next.z);
  }
  return end;
}

struct PathSample {
  Vec3 p;
  int curve;
};

std::vector<PathSample> samplePath(const BezierSpline& spline) {
  std::vector<PathSample> out;
  const int curves = spline.curveCount();
  const int n = std::max(1, curves) * 48;
  for (int i = 0; i <= n; ++i) {
    const float t = float(i) / float(n);
    out.push_back({spline.point(t), std::min(curves - 1, i * curves / n)});
  }
  return out;
}

// The player's body walking at p: feet at p − 1.5 m, three spheres up to the head.
std::vector<Collider*> bodyContacts(const Vec3& p, uint32_t mask) {
  std::vector<Collider*> out;
  for (float up : {0.6f, 1.15f, 1.65f})
    for (Collider* c :
         Physics::overlapSphere(p + Vec3(0, up - kEye, 0), 0.3f, mask, QueryTriggers::Ignore))
      out.push_back(c);
  return out;
}

struct CameraRig {
  Vec3 offset{0, 1.7f, -4.4f};
  Quat tilt = kIdentity;
  float fov = 62;
  float aspect = 9.0f / 16.0f;
};

CameraRig cameraRig() {
  CameraRig rig;
  std::string error;
  Node* rigTemplate = Assets::instance().loadTemplate("prefabs/player.json", error);
  Node* player = rigTemplate ? rigTemplate->findDeep("Player") : nullptr;
  Node* cam = player ? player->findDeep("Main Camera") : nullptr;
  if (cam && cam->parent() == player) {
    rig.offset = cam->localPosition();
    rig.tilt = cam->localRotation();
    if (auto* c = cam->getComponent<Camera>()) rig.fov = c->fieldOfView;
  }
  return rig;
}

// "" when the camera of a player standing at `stand` and facing `look` sees `target`.
std::string sight(const CameraRig& rig, const Vec3& stand, const Vec3& look, const Vec3& target) {
  Vec3 dir = look - stand;
  dir.y = 0;
  if (length(dir) < 1e-3f) dir = Vec3(0, 0, 1);
  const Quat facing = lookRotation(normalize(dir), kUp);
  const Vec3 eye = stand + facing * rig.offset;
  const Quat view = facing * rig.tilt;
  const Vec3 v = glm::inverse(view) * (target - eye);
  const float ty = std::tan(rig.fov * 0.5f * 3.14159265f / 180.0f);
  if (v.z < 0.5f || std::abs(v.y / v.z) > ty * 0.95f ||
      std::abs(v.x / v.z) > ty * rig.aspect * 0.95f)
    return "out of the camera's view";
  RaycastHit hit;
  const float d = length(target - eye);
  if (Physics::raycast(Ray{eye, (target - eye) / d}, hit, d - 0.3f, kGround | (1u << 18),
                       QueryTriggers::Ignore))
    return "hidden behind \"" + (hit.node ? hit.node->name : std::string("?")) + "\"";
  return "";
}

// The name of what stops a balloon (a ball kBalloonRadius wide) flying straight from the
// player's character at `from` to `to`, a body part of a guard, or "".
std::string balloonBlocked(const Vec3& from, const Vec3& to) {
  const float dist = length(to - from);
  if (dist < 1e-3f) return "";
  const Vec3 dir = (to - from) / dist;
  Vec3 side = cross(dir, kUp);
  side = length(side) < 1e-3f ? Vec3(1, 0, 0) : normalize(side);
  const Vec3 up = cross(side, dir);
  for (const Vec3& rim : {Vec3(0), side, -side, up, -up}) {
    // The part's middle lies a little behind whatever holds the guard.
    RaycastHit hit;
    if (Physics::raycast(Ray{from + rim * kBalloonRadius, dir}, hit, dist - kPartDepth, kSolid,
                         QueryTriggers::Ignore))
      return hit.node ? hit.node->name : std::string("?");
  }
  return "";
}

class LevelGeometry {
 public:
  LevelGeometry(const std::string& file, Node& level, const NodePaths& paths, Report& report)
      : file_(file), level_(level), paths_(paths), report_(report) {}

  void run() {
    auto* spline = level_.getComponentInChildren<BezierSpline>();
    if (!spline || spline->curveCount() < 1) {
      report_.add(file_, "/node", "path", "no path (a BezierSpline with one curve or more)");
      return;
    }
    samples_ = samplePath(*spline);
    rig_ = cameraRig();
    pathOnGround();
    pathClear(nullptr);
    enemiesOnGround();
    insertsInPlace();
    guardsInView(*spline);
    guardsWalkToThePlayer(*spline);
  }

 private:
  void pathOnGround() {
    int reported = -1;
    for (const PathSample& s : samples_) {
      if (s.curve == reported) continue;
      const float g = groundUnder(s.p, kEye + 2.0f, kGround);
      const float over = std::isnan(g) ? INFINITY : s.p.y - g;
      if (std::abs(over - kEye) <= kEyeTolerance) continue;
      report_.add(
          file_, pathPointer(), "path-on-ground",
          "curve " + std::to_string(s.curve) + " at " + fmt(s.p) +
              (std::isnan(g) ? " has no ground under it"
                             : " runs " + fmt(over) + " m over the ground, not " + fmt(kEye)));
      reported = s.curve;
    }
  }

  // Solid scenery the walking player's body passes through; `only` limits it to one subtree.
  void pathClear(Node* only) {
    for (const PathSample& s : samples_) {
      if (only && flatDistance(s.p, only->position()) > 9) continue;
      for (Collider* c : bodyContacts(s.p, kSolid)) {
        Node& n = c->node();
        if (only && !n.isChildOf(only)) continue;
        if (!n.isChildOf(&level_) && !only) continue;
        const std::string where = only ? paths_.of(only) : paths_.of(&n);
        report_.add(file_, where, "path-clear",
                    "the path runs through \"" + n.name + "\" (curve " + std::to_string(s.curve) +
                        (only ? ", insert " + only->name : std::string()) + ")");
      }
    }
  }

  void enemiesOnGround() {
    forEach(level_, [&](Node& n) {
      if (!has(n, "EnemyController")) return;
      if (std::string why = footing(n.position(), 0.2f, kStandOn); !why.empty())
        report_.add(file_, paths_.of(&n), "on-ground", "enemy \"" + n.name + "\" " + why);
    });
  }

  void insertsInPlace() {
    for (InsertActivator* slot : level_.scene()->findAll<InsertActivator>(true)) {
      for (const auto* list :
           {&slot->allInserts, &slot->trapInserts, &slot->buildingInserts, &slot->animalInserts})
        for (const Ref<Node>& candidate : *list)
          if (candidate) tryInsert(*slot, *candidate);
    }
  }

  void tryInsert(InsertActivator& slot, const Node& candidate) {
    Scene& scene = *level_.scene();
    Node* clone = scene.instantiate(candidate, &slot.node());
    clone->setLocalPosition(Vec3(0));
    clone->setLocalRotation(kIdentity);
    clone->setActive(true);
    const std::string at = paths_.of(&slot.node());
    const std::string what = " of insert \"" + candidate.name + "\"";
    for (const auto& child : clone->children()) {
      if (child->tag != "EnemyPoint" && child->tag != "AnimalPoint") continue;
      if (std::string why = footing(child->position(), 0.2f, kStandOn); !why.empty())
        report_.add(file_, at, "on-ground",
                    child->tag + " " + fmt(child->localPosition()) + what + " " + why);
    }
    const float base = slot.node().position().y;
    forEach(*clone, [&](Node& n) {
      Collider* c = n.getComponent<Collider>();
      if (!c || c->isTrigger() || n.layer() == 14) return;
      const Bounds b = c->bounds();
      if (std::abs(b.min.y - base) > 0.1f) return;  // hangs or stands on something else
      const Vec3 centre(b.center().x, b.min.y, b.center().z);
      if (std::string why = footing(centre, 0.0f, kGround); !why.empty())
        report_.add(file_, at, "on-ground", "\"" + n.name + "\"" + what + " " + why);
    });
    pathClear(clone);
    pointsInView(*clone, at);
    pointsWalkToThePlayer(*clone, at);
    clone->setActive(false);
    scene.destroy(clone);
  }

  // The waypoint an enemy standing at `feet` guards first (the player stops there), or 0.
  int guardedWaypoint(const BezierSpline& spline, const Vec3& feet) const {
    for (int k = 1; k <= spline.curveCount(); ++k)
      if (distance(spline.point(float(k) / float(spline.curveCount())), feet + Vec3(0, 1.1f, 0)) <
          kRange)
        return k;
    return 0;
  }

  // Facing an enemy that guards a waypoint, the player's camera shows its chest or its head.
  std::string hiddenAt(const BezierSpline& spline, const Vec3& feet, int& waypoint) const {
    waypoint = guardedWaypoint(spline, feet);
    if (!waypoint) return "";
    const Vec3 stand = spline.point(float(waypoint) / float(spline.curveCount()));
    const std::string chest = sight(rig_, stand, feet, feet + Vec3(0, 1.2f, 0));
    if (chest.empty() || sight(rig_, stand, feet, feet + Vec3(0, 1.7f, 0)).empty()) return "";
    return chest;
  }

  void guardsInView(const BezierSpline& spline) {
    forEach(level_, [&](Node& n) {
      if (!has(n, "EnemyController")) return;
      int k = 0;
      if (std::string why = hiddenAt(spline, n.position(), k); !why.empty())
        report_.add(file_, paths_.of(&n), "guards-visible",
                    "\"" + n.name + "\" guards waypoint " + std::to_string(k) + " but is " + why);
    });
  }

  // Where the player stands while an enemy at `feet` acts: the waypoint it guards, on the
  // ground. False when it guards none.
  bool stopFor(const BezierSpline& spline, const Vec3& feet, Vec3& stop, int& waypoint) const {
    waypoint = guardedWaypoint(spline, feet);
    if (!waypoint) return false;
    const Vec3 stand = spline.point(float(waypoint) / float(spline.curveCount()));
    const float g = groundUnder(stand, kEye + 2.0f, kGround);
    stop = Vec3(stand.x, std::isnan(g) ? stand.y - kEye : g, stand.z);
    return true;
  }

  struct WalkVerdict {
    int waypoint = 0;
    std::string unseen;      // walk-reaches: where the walk ends out of the player's sight
    std::string outOfReach;  // balloon-reaches: where it ends out of a balloon's flight
  };

  // Walks a guard from `feet` at the player of the waypoint it guards. A walk that reaches the
  // player is fine; one held short of it (by a kerb or a wall) must end where the player sees
  // its chest or head (else a shuriken has nothing to aim at) and where a balloon's straight
  // flight from the player reaches its legs, chest or head (else every balloon ties to what is
  // in the way). A guard that stepped off into the ground below a raised stop and stands against
  // its wall is neither: the player waits for ever.
  WalkVerdict judgeWalk(const BezierSpline& spline, const Vec3& feet) const {
    WalkVerdict v;
    Vec3 stop;
    if (!stopFor(spline, feet, stop, v.waypoint)) return v;
    const WalkEnd end = walkTo(feet, stop);
    if (!end.offGround.empty()) {
      v.unseen = end.offGround;
      return v;
    }
    if (end.reached) return v;
    const Vec3 stand = spline.point(float(v.waypoint) / float(spline.curveCount()));
    const std::string where =
        "stops at " + fmt(end.at) + " (" + fmt(stop.y - end.at.y) + " m below the player)";
    const std::string chest = sight(rig_, stand, end.at, end.at + Vec3(0, 1.2f, 0));
    if (!chest.empty() && !sight(rig_, stand, end.at, end.at + Vec3(0, 1.7f, 0)).empty())
      v.unseen = where + ", where it is " + chest;
    std::string wall;
    for (float part : kBalloonParts) {
      wall = balloonBlocked(stand, end.at + Vec3(0, part, 0));
      if (wall.empty()) break;
    }
    if (!wall.empty())
      v.outOfReach = where + ", where \"" + wall + "\" keeps every balloon from its body";
    return v;
  }

  void reportWalk(const std::string& where, const std::string& who, const WalkVerdict& v) {
    const std::string to = " walking to waypoint " + std::to_string(v.waypoint) + " ";
    if (!v.unseen.empty()) report_.add(file_, where, "walk-reaches", who + to + v.unseen);
    if (!v.outOfReach.empty())
      report_.add(file_, where, "balloon-reaches", who + to + v.outOfReach);
  }

  void guardsWalkToThePlayer(const BezierSpline& spline) {
    forEach(level_, [&](Node& n) {
      auto* enemy = n.getComponent<EnemyController>();
      if (!enemy || enemy->onPlatform) return;
      reportWalk(paths_.of(&n), "\"" + n.name + "\"", judgeWalk(spline, n.position()));
    });
  }

  void pointsWalkToThePlayer(const Node& insert, const std::string& at) {
    auto* spline = level_.getComponentInChildren<BezierSpline>();
    for (const auto& child : insert.children()) {
      const bool animal = child->tag == "AnimalPoint";
      if (!animal && child->tag != "EnemyPoint") continue;
      if (!animal && child->localPosition().y > kPointOnPlatform) continue;  // never walks
      reportWalk(
          at, child->tag + " " + fmt(child->localPosition()) + " of insert \"" + insert.name + "\"",
          judgeWalk(*spline, child->position()));
    }
  }

  void pointsInView(const Node& insert, const std::string& at) {
    auto* spline = level_.getComponentInChildren<BezierSpline>();
    for (const auto& child : insert.children()) {
      if (child->tag != "EnemyPoint" && child->tag != "AnimalPoint") continue;
      int k = 0;
      if (std::string why = hiddenAt(*spline, child->position(), k); !why.empty())
        report_.add(file_, at, "guards-visible",
                    child->tag + " " + fmt(child->localPosition()) + " of insert \"" + insert.name +
                        "\" guards waypoint " + std::to_string(k) + " but is " + why);
    }
  }

  std::string pathPointer() const {
    auto* spline = level_.getComponentInChildren<BezierSpline>();
    return spline ? paths_.of(&spline->node()) : "/node";
  }

  const std::string& file_;
  Node& level_;
  const NodePaths& paths_;
  Report& report_;
  std::vector<PathSample> samples_;
  CameraRig rig_;
};

}  // namespace

void checkGeometry(const std::string& file, const Node& levelTemplate, const NodePaths& paths,
                   Report& report) {
  Scene& scene = engine().resetScene();
  SceneController::level = 1;  // keeps the slots empty: the check places each candidate itself
  Node* level = scene.instantiate(levelTemplate, Vec3(0), levelTemplate.localRotation());
  // The copy's nodes stand for the template's in the report.
  NodePaths copyPaths;
  nlohmann::json doc;
  std::string error;
  if (Assets::instance().readJson(file, doc, error) && doc.contains("node"))
    copyPaths.map(doc["node"], *level, "/node");
  (void)paths;
  LevelGeometry(file, *level, copyPaths, report).run();
  engine().resetScene();
}

}  // namespace arc::validate
