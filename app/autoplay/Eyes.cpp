#include "app/autoplay/Eyes.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIGroup.h"
#include "platform/ui/UIRect.h"

namespace arc::autoplay {
namespace {

// The HUD bar at the top and the banner at the bottom take touches, so play stays between.
constexpr float kTopBar = 0.15f, kBottomBar = 0.09f, kSideMargin = 0.02f;
constexpr float kNearest = 0.5f;  // metres in front of the camera
constexpr uint32_t kGroundAndWalls = 1u << 0;
constexpr float kSeeThroughSlack = 0.3f;  // a hit this close to the target is the target's floor
constexpr float kSmoothing = 0.35f;       // share of a new motion sample
constexpr float kMovingSpeed = 0.5f;      // m/s: the character walks

enum Layer {
  kBodyParts = 8,
  kKillParts = 10,
  kBarrels = 14,
  kWholeBodies = 16,
  kBuilding = 18,
  kAxes = 27
};

struct Seen {
  TargetKind kind;
  Node* root;
  Bounds box;
  bool armed = false;
};

bool kindOfLayer(int layer, Node& node, TargetKind& kind, Node*& root) {
  switch (layer) {
    case kBodyParts:
    case kWholeBodies:
      // A live enemy's root is tagged; cut-off pieces and corpses are not.
      root = node.root();
      if (!root->compareTag("Enemy")) return false;
      kind = layer == kBodyParts ? TargetKind::Enemy : TargetKind::Drone;
      return true;
    case kAxes:
      // An axe still in an enemy's hand belongs to that enemy; a thrown one flies alone.
      root = node.root();
      kind = root->compareTag("Enemy") ? TargetKind::Enemy : TargetKind::Axe;
      return true;
    case kBarrels:
      kind = TargetKind::Barrel;
      break;
    case kKillParts:
    case kBuilding:
      kind = TargetKind::Prop;
      break;
    default:
      return false;
  }
  root = &node;
  return true;
}

std::vector<Seen> gather(Scene& scene) {
  std::vector<Seen> seen;
  for (Collider* c : scene.findAll<Collider>()) {
    // An axe in the hand shows though its collider waits for the throw.
    if (!c->enabled() && c->layer() != kAxes) continue;
    TargetKind kind;
    Node* root = nullptr;
    if (!kindOfLayer(c->layer(), c->node(), kind, root)) continue;
    auto same = std::find_if(seen.begin(), seen.end(),
                             [&](const Seen& s) { return s.root == root && s.kind == kind; });
    const bool axeInHand = c->layer() == kAxes && kind == TargetKind::Enemy;
    if (axeInHand) {
      // The axe marks its holder; the holder's size is its body's alone.
      if (same != seen.end())
        same->armed = true;
      else
        seen.push_back({kind, root, Bounds{}, true});
      continue;
    }
    const Bounds b = c->bounds();
    if (same == seen.end()) {
      seen.push_back({kind, root, b});
    } else if (same->box.size() == Vec3(0) && same->box.min == Vec3(0)) {
      same->box = b;
    } else {
      same->box.encapsulate(b.min);
      same->box.encapsulate(b.max);
    }
  }
  return seen;
}

// Where a player would touch it: an enemy's chest, between head and hips; the middle of
// anything else.
void pointsOf(const Seen& s, Target& t) {
  const Vec3 c = s.box.center();
  const float h = s.box.size().y;
  if (s.kind == TargetKind::Enemy) {
    const float feet = s.box.min.y;
    t.aim = {c.x, feet + 0.68f * h, c.z};
    t.top = {c.x, feet + 0.9f * h, c.z};
    t.bottom = {c.x, feet + 0.5f * h, c.z};
  } else {
    t.aim = c;
    t.top = {c.x, s.box.max.y, c.z};
    t.bottom = {c.x, s.box.min.y, c.z};
  }
}

bool hiddenByGround(const Vec3& eye, const Vec3& point) {
  const Vec3 d = point - eye;
  const float dist = length(d);
  if (dist < kEpsilon) return false;
  RaycastHit hit;
  if (!Physics::raycast({eye, d / dist}, hit, dist, kGroundAndWalls, QueryTriggers::Ignore))
    return false;
  return hit.distance < dist - kSeeThroughSlack;
}

// The preview line a throw shows while the finger aims: its points in the world.
void readPreview(Node& body, std::vector<Vec3>& out) {
  out.clear();
  Node* line = body.find("Line");
  if (!line || !line->activeInHierarchy()) return;
  const auto* renderer = line->getComponent<LineRenderer>();
  if (!renderer) return;
  for (const Vec3& p : renderer->positions)
    out.push_back(renderer->useWorldSpace ? p : line->transformPoint(p));
}

// The balloon icons lit on the HUD's gauge: every faded group under it that is on screen (the
// gauge slides its row so that only the budget's icons show), however the gauge nests them.
int countLit(const Node& node, float screenWidth) {
  int lit = 0;
  for (size_t i = 0; i < node.childCount(); ++i) {
    const Node& child = *node.child(i);
    if (!child.getComponent<UIGroup>()) {
      lit += countLit(child, screenWidth);
      continue;
    }
    const auto* rect = child.getComponent<UIRect>();
    const float x = rect ? rect->screenRect().center().x : -1;
    if (child.activeInHierarchy() && x > 0 && x < screenWidth && UIGroup::alphaOf(child) > 0.5f)
      ++lit;
  }
  return lit;
}

int countGauge(Scene& scene, float screenWidth) {
  Node* gauge = scene.findByName("Gauge");
  if (!gauge || !gauge->activeInHierarchy()) return 0;
  return countLit(*gauge, screenWidth);
}

float horizontalDistance(const Vec3& a, const Vec3& b) {
  return length(Vec2(a.x - b.x, a.z - b.z));
}

}  // namespace

bool Sight::onPlayfield(const Vec3& world, Vec2& screen) const {
  if (!cam) return false;
  const Vec3 p = cam->worldToScreenPoint(world);
  if (p.z < kNearest) return false;
  screen = {p.x, p.y};
  const Vec2 f = screen / screenSize;
  return f.x > kSideMargin && f.x < 1 - kSideMargin && f.y > kBottomBar && f.y < 1 - kTopBar;
}

const Target* Sight::find(const Node* root) const {
  for (const Target& t : targets)
    if (t.root.get() == root) return &t;
  return nullptr;
}

Vec3 Eyes::watch(Node* root, const Vec3& position, double time) {
  auto w = std::find_if(watched_.begin(), watched_.end(),
                        [root](const Watched& x) { return x.root.get() == root; });
  if (w == watched_.end()) {
    watched_.push_back({Ref<Node>(root), position, Vec3(0), time});
    return Vec3(0);
  }
  const double dt = time - w->time;
  if (dt > 1e-4) {
    const Vec3 v = (position - w->position) / float(dt);
    w->velocity = lerp(w->velocity, v, kSmoothing);
    w->position = position;
    w->time = time;
  }
  return w->velocity;
}

const Sight& Eyes::look(Engine& engine) {
  Sight& s = sight_;
  s.targets.clear();
  s.screenSize = {float(engine.screenWidth), float(engine.screenHeight)};
  s.cam = Camera::main();
  s.camera = s.cam != nullptr;
  watched_.erase(
      std::remove_if(watched_.begin(), watched_.end(), [](const Watched& w) { return !w.root; }),
      watched_.end());
  if (!s.camera) return s;
  Node& camNode = s.cam->node();
  Node* body = camNode.parent() ? camNode.parent() : &camNode;
  const double now = engine.time.time;
  const float dt = engine.time.deltaTime;
  s.eye = camNode.position();
  s.player = body->position();
  s.playerForward = body->forward();
  s.playerMoving = dt > 0 && length(s.player - lastPlayer_) / dt > kMovingSpeed;
  lastPlayer_ = s.player;
  readPreview(*body, s.preview);
  s.balloonsShown = countGauge(engine.scene(), s.screenSize.x);

  for (const Seen& seen : gather(engine.scene())) {
    if (seen.box.min == seen.box.max) continue;  // an axe whose holder shows no body
    Target t;
    t.kind = seen.kind;
    t.armed = seen.armed;
    t.root = seen.root;
    pointsOf(seen, t);
    // Half hidden behind a ledge or a slope, the part that shows is the one to touch.
    if (!s.onPlayfield(t.aim, t.screen) || hiddenByGround(s.eye, t.aim)) {
      if (!s.onPlayfield(t.top, t.screen) || hiddenByGround(s.eye, t.top)) continue;
      t.aim = t.bottom = t.top;
    }
    t.range = horizontalDistance(t.aim, s.player);
    t.velocity = watch(seen.root, seen.box.center(), now);
    s.targets.push_back(t);
  }
  std::sort(s.targets.begin(), s.targets.end(),
            [](const Target& a, const Target& b) { return a.range < b.range; });
  return s;
}

bool Eyes::controlShown(Engine& engine, const std::string& name, Vec2& centre) {
  auto known = std::find_if(controls_.begin(), controls_.end(),
                            [&](const Control& c) { return c.name == name; });
  if (known == controls_.end()) {
    // UI buttons stay for the scene's life: look each one up once.
    Node* button = nullptr;
    engine.scene().forEachNode(
        [&](Node& node) {
          if (!button && node.name == name && node.getComponent<UIButton>() &&
              node.getComponent<UIRect>())
            button = &node;
        },
        true);
    known = controls_.insert(controls_.end(), {name, Ref<Node>(button)});
  }
  Node* node = known->node.get();
  if (!node || !node->activeInHierarchy()) return false;
  if (UIGroup::alphaOf(*node) < 0.9f || !UIGroup::touchableOf(*node)) return false;
  centre = node->getComponent<UIRect>()->screenRect().center();
  return true;
}

}  // namespace arc::autoplay
