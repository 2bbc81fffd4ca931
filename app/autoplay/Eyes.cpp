#include "app/autoplay/Eyes.h"

#include <algorithm>
#include <charconv>

#include "game/cutting/ArmorController.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIGroup.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UIText.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTraversal.h"

namespace arc::autoplay {
namespace {

// The HUD bar at the top and the banner at the bottom take touches, so play stays between.
constexpr float kTopBar = 0.15f, kBottomBar = 0.09f, kSideMargin = 0.02f;
constexpr float kNearest = 0.5f;  // metres in front of the camera
constexpr uint32_t kGroundAndWalls = 1u << 0;
constexpr float kSeeThroughSlack = 0.3f;  // a hit this close to the target is the target's floor
constexpr float kSmoothing = 0.35f;       // share of a new motion sample
constexpr float kMovingSpeed = 0.5f;      // m/s: the character walks
constexpr float kFingerPad = 0.02f;       // share of the screen width around a control
constexpr int kRelookFrames = 6;          // frames between walks of the scene for new things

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
  std::vector<Bounds> plates;  // body parts that show an armour plate
};

bool inside(const Bounds& b, const Vec3& p) {
  return p.x >= b.min.x && p.x <= b.max.x && p.y >= b.min.y && p.y <= b.max.y && p.z >= b.min.z &&
         p.z <= b.max.z;
}

// A worn plate hangs as the first child of the mesh of the body part it covers (the part's
// first child).
bool showsPlate(const Node& part) {
  if (part.childCount() == 0 || part.child(0)->childCount() == 0) return false;
  const Node& plate = *part.child(0)->child(0);
  return plate.activeSelf() && plate.getComponent<ArmorController>();
}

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

bool targetLayer(int layer) {
  switch (layer) {
    case kBodyParts:
    case kKillParts:
    case kBarrels:
    case kWholeBodies:
    case kBuilding:
    case kAxes:
      return true;
    default:
      return false;
  }
}

std::vector<Seen> gather(const std::vector<Ref<Collider>>& colliders) {
  std::vector<Seen> seen;
  for (const Ref<Collider>& ref : colliders) {
    Collider* c = ref.get();
    if (!c || c->destroyPending() || !c->node().activeInHierarchy()) continue;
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
        seen.push_back({kind, root, Bounds{}, true, {}});
      continue;
    }
    const Bounds b = c->bounds();
    if (same == seen.end()) {
      seen.push_back({kind, root, b, false, {}});
      same = seen.end() - 1;
    } else if (same->box.size() == Vec3(0) && same->box.min == Vec3(0)) {
      same->box = b;
    } else {
      same->box.encapsulate(b.min);
      same->box.encapsulate(b.max);
    }
    if (c->layer() == kBodyParts && showsPlate(c->node())) same->plates.push_back(b);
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
    t.bare = t.aim;
    for (const Vec3& p : {t.aim, t.top, t.bottom}) {
      const bool plated = std::any_of(s.plates.begin(), s.plates.end(),
                                      [&](const Bounds& b) { return inside(b, p); });
      if (!plated) {
        t.bare = p;
        break;
      }
    }
  } else {
    t.aim = c;
    t.top = {c.x, s.box.max.y, c.z};
    t.bottom = {c.x, s.box.min.y, c.z};
    t.bare = c;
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

int countGauge(const Node* gauge, float screenWidth) {
  if (!gauge || !gauge->activeInHierarchy()) return 0;
  return countLit(*gauge, screenWidth);
}

// What takes a press on the UI: a button, or an image that catches touches.
bool takesTouches(const Node& node) {
  if (const auto* b = node.getComponent<UIButton>(); b && b->enabled()) return true;
  const auto* image = node.getComponent<UIImage>();
  return image && image->enabled() && image->touchTarget;
}

bool holdsUi(const Node& root) {
  if (root.getComponent<UIRect>()) return true;
  for (size_t i = 0; i < root.childCount(); ++i)
    if (root.child(i)->getComponent<UIRect>()) return true;
  return false;
}

float horizontalDistance(const Vec3& a, const Vec3& b) {
  return length(Vec2(a.x - b.x, a.z - b.z));
}

// A number written on screen by the label of that name, or -1 when there is none to read.
int numberShown(Engine& engine, const char* label) {
  Node* node = engine.scene().findByName(label);
  const auto* text = node ? node->getComponent<UIText>() : nullptr;
  if (!text) return -1;
  int value = -1;
  const char* end = text->text.data() + text->text.size();
  const auto [at, err] = std::from_chars(text->text.data(), end, value);
  return err == std::errc() && at == end ? value : -1;
}

std::string textShown(Engine& engine, const char* label) {
  Node* node = engine.scene().findByName(label);
  const auto* text = node ? node->getComponent<UIText>() : nullptr;
  return text ? text->text : "";
}

}  // namespace

bool Sight::onPlayfield(const Vec3& world, Vec2& screen) const {
  if (!cam) return false;
  const Vec3 p = cam->worldToScreenPoint(world);
  if (p.z < kNearest) return false;
  screen = {p.x, p.y};
  return playable(screen);
}

bool Sight::playable(Vec2 screen) const {
  const Vec2 f = screen / screenSize;
  if (f.x <= kSideMargin || f.x >= 1 - kSideMargin || f.y <= kBottomBar || f.y >= 1 - kTopBar)
    return false;
  const float pad = kFingerPad * screenSize.x;
  for (const Rect& r : controls)
    if (Rect{r.x - pad, r.y - pad, r.width + 2 * pad, r.height + 2 * pad}.contains(screen))
      return false;
  return true;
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

void Eyes::learnScene(Engine& engine) {
  // A scene's UI and its gauge come with the scene file; levels add only world nodes.
  sceneKnown_ = true;
  for (const auto& root : engine.scene().roots())
    if (holdsUi(*root)) uiRoots_.emplace_back(root.get());
  engine.scene().forEachNode(
      [&](Node& node) {
        if (!gauge_ && node.name == "Gauge") gauge_ = Ref<Node>(&node);
      },
      true);
}

void Eyes::readControls(Sight& s) const {
  s.controls.clear();
  const CanvasScale scale = CanvasScale::forScreen(s.screenSize);
  const Rect canvas{0, 0, scale.size.x, scale.size.y};
  auto note = [&](const UiVisit& v) {
    if (v.touchable && v.alpha > 0.05f && takesTouches(v.node))
      s.controls.push_back(scale.toScreen(v.canvasRect));
  };
  for (const Ref<Node>& root : uiRoots_)
    if (root) detail::visitUi(*root, canvas, 1, true, note);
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
  if (!sceneKnown_) learnScene(engine);
  s.balloonsShown = countGauge(gauge_.get(), s.screenSize.x);
  readControls(s);

  if (collidersAge_++ % kRelookFrames == 0) {
    // Things come and go rarely; between walks of the scene the known ones are watched.
    colliders_.clear();
    for (Collider* c : engine.scene().findAll<Collider>())
      if (targetLayer(c->layer())) colliders_.emplace_back(c);
  }
  for (const Seen& seen : gather(colliders_)) {
    if (seen.box.min == seen.box.max) continue;  // an axe whose holder shows no body
    Target t;
    t.kind = seen.kind;
    t.armed = seen.armed;
    t.root = seen.root;
    pointsOf(seen, t);
    // Half hidden behind a ledge or a slope, the part that shows is the one to touch.
    if (!s.onPlayfield(t.aim, t.screen) || hiddenByGround(s.eye, t.aim)) {
      if (!s.onPlayfield(t.top, t.screen) || hiddenByGround(s.eye, t.top)) continue;
      t.aim = t.bottom = t.bare = t.top;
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

bool Eyes::upgradeAffordable(Engine& engine, Vec2& centre, int& price) {
  if (!controlShown(engine, "UpgradeButton", centre)) return false;
  // Not while the screen fading in from black still covers it.
  Node* top = engine.scene().system<UiSystem>().hitTest(centre);
  const UIButton* hit = top ? top->getComponentInParent<UIButton>() : nullptr;
  if (!hit || hit->node().name != "UpgradeButton") return false;
  // The price reads "MAX" once nothing is left to buy; the gold and the price are compared as
  // a player reads them, and the note under the button must agree.
  price = numberShown(engine, "CostText");
  const int gold = numberShown(engine, "CoinsText");
  return price > 0 && gold >= price && textShown(engine, "UpgradeNote").empty();
}

}  // namespace arc::autoplay
