#include "game/enemies/InsertController.h"
#include "game/Layers.h"

#include "game/enemies/EnemyController.h"
#include "game/flow/SceneController.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/math/Random.h"
#include "platform/physics/Physics.h"

namespace arc {
namespace {

constexpr uint32_t kEnemyBodiesAndBarrels = layers::layerMask(layers::kWholeBody, layers::kBarrel);
constexpr float kClearLineLength = 10;
constexpr float kEyeHeight = 1.5f;
constexpr float kHighestArmedPoint = 3;  // points this high or higher never get an axe
constexpr float kPlatformHeight = 0.5f;

// Draws one template from the pool and removes it; an emptied pool starts over with the full
// set, so no template repeats until all have been used.
Node* drawFromPool(std::vector<Ref<Node>>& pool, const std::vector<Ref<Node>>& all) {
  if (pool.empty()) return nullptr;
  const size_t i = size_t(random().range(0, int(pool.size())));
  Node* chosen = pool[i].get();
  pool.erase(pool.begin() + std::ptrdiff_t(i));
  if (pool.empty()) pool = all;
  return chosen;
}

}  // namespace

void InsertController::reflect(Reflector& r) {
  r.field("allEnemies", allEnemies);
  r.field("allAnimals", allAnimals);
  r.field("maxAxes", maxAxes);
  r.field("hasTrap", hasTrap);
  r.field("replaceable", replaceable);
  r.field("barrel", barrel);
  r.field("replaced", replaced);
  r.field("posComparer", posComparer);
}

void InsertController::start() {
  const int level = SceneController::level;
  int axes = axesAllowed(level);
  std::vector<Ref<Node>> pool = allEnemies;
  // Cloned enemies become roots of the scene, so the child list stays as it is while we walk it.
  for (size_t c = 0; c < node().childCount(); ++c) {
    Node& point = *node().child(c);
    if (point.compareTag("EnemyPoint")) fillEnemyPoint(point, pool, axes, level);
  }
  pool = allAnimals;
  for (size_t c = 0; c < node().childCount(); ++c) {
    Node& point = *node().child(c);
    if (!point.compareTag("AnimalPoint")) continue;
    if (Node* animal = drawFromPool(pool, allAnimals))
      scene()->instantiate(*animal, point.position(), point.rotation());
  }
}

int InsertController::axesAllowed(int level) const {
  if (level > 8) return maxAxes;
  return roundToInt(float(maxAxes) * 0.5f);  // halves go to the even neighbour: 1 -> 0, 3 -> 2
}

void InsertController::fillEnemyPoint(Node& point, std::vector<Ref<Node>>& pool, int& axes,
                                      int level) {
  if (replaceable && !replaced && level >= 5 && random().range(0, 100) > 80) {
    if (barrel) scene()->instantiate(*barrel, point.position(), point.rotation());
    replaced = true;
    return;
  }
  Node* chosen = drawFromPool(pool, allEnemies);
  if (!chosen) return;
  Node* enemy = scene()->instantiate(*chosen, point.position(), point.rotation());
  armIfClear(point, *enemy, axes, level);
  auto* controller = enemy->getComponent<EnemyController>();
  if (!controller) return;
  if (point.localPosition().y > kPlatformHeight) controller->onPlatform = true;
  if (hasTrap) controller->tut = true;
}

void InsertController::armIfClear(Node& point, Node& enemy, int& axes, int level) {
  if (axes <= 0 || level <= 3 || point.localPosition().y >= kHighestArmedPoint) return;
  const int r = random().range(0, 100);
  const int threshold = hasTrap ? 50 : 70;
  if (r <= threshold || CheckDir(enemy)) return;
  if (auto* controller = enemy.getComponent<EnemyController>()) controller->hasAxe = true;
  axes -= 1;
}

bool InsertController::CheckDir(Node& obj) const {
  if (!posComparer) return false;  // no comparison point: nothing is known to be in the way
  const Vec3 position = obj.position();
  const Vec3 toward = Vec3(posComparer->position().x, position.y, posComparer->position().z);
  const Vec3 direction = toward - position;
  if (glm::length(direction) < 1e-6f) return false;
  const Ray ray{position + kUp * kEyeHeight, glm::normalize(direction)};
  RaycastHit hit;
  return Physics::raycast(ray, hit, kClearLineLength, kEnemyBodiesAndBarrels);
}

}  // namespace arc
