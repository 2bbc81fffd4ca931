// Rules on what a file holds: layers, tags, fixed names, enemy body parts, inserts and slots.
#include <functional>
#include <string>

#include "app/validate/Validate.h"
#include "game/Layers.h"
#include "game/enemies/InsertActivator.h"
#include "game/enemies/InsertController.h"
#include "platform/core/Node.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"

namespace arc::validate {

// Matches the component's own type name exactly, so a misspelt name here finds nothing and raises
// no error.
bool has(const Node& n, const char* type) {
  for (const auto& c : n.components())
    if (std::string(c->type().name) == type) return true;
  return false;
}

namespace {

// The search starts at the node itself, so a collider on the same node as the Barrel or controller
// counts as being under it.
bool inParents(const Node* n, const char* type) {
  for (; n; n = n->parent())
    if (has(*n, type)) return true;
  return false;
}

// Visits the node before its children, and the children in order. The start node is included,
// which the root checks rely on, and checkSlots numbers its slots by this order.
void forEach(const Node& n, const std::function<void(const Node&)>& f) {
  f(n);
  for (const auto& c : n.children())
    forEach(*c, f);
}

bool isBodyPartTag(const std::string& t) {
  return t == "1" || t == "2" || t == "3" || t == "4";
}

// Expects the node that carries the EnemyController and walks its whole subtree. Findings are only
// added to the report, so one broken enemy can yield several of them.
void checkEnemy(const std::string& file, const Node& enemy, const NodePaths& paths,
                Report& report) {
  if (enemy.tag != "Enemy")
    report.add(file, paths.of(&enemy), "tags",
               "an enemy root is tagged \"" + enemy.tag + "\", not \"Enemy\"");
  if (!has(enemy, "EnemyCutter"))
    report.add(file, paths.of(&enemy), "body-parts", "an enemy root without an EnemyCutter");
  bool detection = false;
  for (const auto& c : enemy.children())
    detection = detection || (c->layer() == 11 && c->getComponent<Collider>());
  if (!detection)
    report.add(file, paths.of(&enemy), "layers",
               "no detection volume (a layer-11 collider) as a direct child");
  // Balloons register on a body part through its LimbLerpFollow: once an enemy uses them, every
  // jointed part of its body needs one.
  bool usesFollow = false;
  // This needs a pass of its own: the one part with a LimbLerpFollow may come last in the walk,
  // after parts that have to be reported for lacking it.
  forEach(enemy, [&](const Node& n) { usesFollow = usesFollow || has(n, "LimbLerpFollow"); });
  forEach(enemy, [&](const Node& n) {
    if (usesFollow && n.layer() == 8 && isBodyPartTag(n.tag) && n.getComponent<RigidBody>() &&
        !has(n, "LimbLerpFollow"))
      report.add(file, paths.of(&n), "body-parts",
                 "body part \"" + n.name + "\" has no LimbLerpFollow: a balloon cannot hold it");
    const Collider* col = n.getComponent<Collider>();
    // Compares the immediate parent, so a collider one level deeper is reported even though it is
    // still inside the enemy. The enemy node is part of the walk too, and such a collider on it is
    // reported as well.
    if ((n.layer() == 11 || n.layer() == 13) && col && n.parent() != &enemy)
      report.add(file, paths.of(&n), "layers",
                 "layer-" + std::to_string(n.layer()) + " collider \"" + n.name +
                     "\" is not a direct child of its enemy");
    if (n.layer() == 8 && has(n, "Sliceable")) {
      if (!isBodyPartTag(n.tag))
        report.add(file, paths.of(&n), "body-parts",
                   "sliceable body part \"" + n.name + "\" has no order tag \"1\"-\"4\"");
      if (!has(n, "KeshFixPivot"))
        report.add(file, paths.of(&n), "body-parts",
                   "sliceable body part \"" + n.name + "\" has no slice handler (KeshFixPivot)");
    }
  });
}

void checkInsert(const std::string& file, const Node& root, const InsertController& ctl,
                 const NodePaths& paths, Report& report) {
  const std::string at = paths.of(&root);
  // Reads the root's own active flag, not that of its parents.
  if (root.activeSelf())
    report.add(file, at, "inserts", "an insert template must be stored inactive");
  int barrels = 0, animals = 0, traps = 0, points = 0;
  // Barrels and trap parts count at any depth, the root included, while the points below count
  // only as direct children.
  forEach(root, [&](const Node& n) {
    barrels += has(n, "Barrel") ? 1 : 0;
    traps += n.layer() == 19 ? 1 : 0;
  });
  for (const auto& c : root.children()) {
    animals += c->tag == "AnimalPoint" ? 1 : 0;
    // An animal point counts here as well as in animals: two "EnemyPoint" and one "AnimalPoint"
    // children give points 3 and animals 1, so an insert with animal points alone still passes the
    // check for points.
    points += c->tag == "EnemyPoint" || c->tag == "AnimalPoint" ? 1 : 0;
  }
  // Tag and content must agree both ways. When they differ, the count tells which way: with a
  // barrel the tag is missing, with none the tag is wrong.
  if ((root.tag == "withBarrel") != (barrels > 0))
    report.add(file, at, "inserts",
               barrels ? "holds a barrel but is not tagged \"withBarrel\""
                       : "tagged \"withBarrel\" but holds no barrel");
  if ((root.tag == "withAnimal") != (animals > 0))
    report.add(file, at, "inserts",
               animals ? "has animal points but is not tagged \"withAnimal\""
                       : "tagged \"withAnimal\" but has no \"AnimalPoint\"");
  if (ctl.hasTrap && traps == 0)
    report.add(file, at, "inserts", "hasTrap is set but no trap part is on layer 19");
  if (points == 0) report.add(file, at, "inserts", "no \"EnemyPoint\" or \"AnimalPoint\" child");
  // An empty slot in the list is reported like a wrong template, by its index from 0; an empty
  // list passes.
  for (size_t i = 0; i < ctl.allEnemies.size(); ++i)
    if (!ctl.allEnemies[i] || !has(*ctl.allEnemies[i], "EnemyController"))
      report.add(file, at, "inserts",
                 "allEnemies[" + std::to_string(i) + "] is not a template with an EnemyController");
  if (animals && ctl.allAnimals.empty())
    report.add(file, at, "inserts", "animal points but no animal templates");
  if (ctl.replaceable && (!ctl.barrel || !has(*ctl.barrel, "Barrel")))
    report.add(file, at, "inserts", "replaceable, but its barrel template has no Barrel");
}

// A loose prop must stand alone in the scene once it starts: what takes a prop away (a balloon
// carrying it off) takes its root, and what marks a prop tells props apart by their roots.
void checkPropRoot(const std::string& file, const Node& n, const NodePaths& paths, Report& report) {
  const bool prop = n.layer() == layers::kProp || n.layer() == layers::kSliceableProp;
  // A root has no parent and so stands alone already; an Unparent on the prop itself also settles
  // it, but one on a node above it does not.
  if (!prop || !n.getComponent<RigidBody>() || !n.parent() || has(n, "Unparent")) return;
  const Node* top = &n;
  while (top->parent())
    top = top->parent();
  report.add(file, paths.of(&n), "prop-roots",
             "prop \"" + n.name + "\" (layer " + std::to_string(n.layer()) +
                 ", rigid body) stays under \"" + top->name +
                 "\" at run time: it needs an Unparent or must be the file's root");
}

}  // namespace

// One walk covers every rule for a file. Enemies and inserts found on the way get their own
// checks, which walk their subtrees again, so an enemy nested inside an insert is still checked as
// an enemy.
void checkTemplate(const std::string& file, const Node& root, const NodePaths& paths,
                   Report& report) {
  forEach(root, [&](const Node& n) {
    const Collider* col = n.getComponent<Collider>();
    if (n.layer() == 14 && col && !inParents(&n, "Barrel"))
      report.add(file, paths.of(&n), "layers",
                 "layer-14 collider \"" + n.name + "\" does not reach a Barrel");
    if (n.layer() == 18 && col && !inParents(&n, "BuildController"))
      report.add(file, paths.of(&n), "layers",
                 "building piece \"" + n.name + "\" (layer 18) is not under a BuildController");
    if ((n.layer() == 18 || n.layer() == 19) && col && !n.getComponent<RigidBody>())
      report.add(file, paths.of(&n), "layers",
                 "piece \"" + n.name + "\" on layer " + std::to_string(n.layer()) +
                     " has no rigid body to be released or lifted");
    if (n.layer() == 8 && has(n, "Sliceable") && !inParents(&n, "EnemyController"))
      report.add(file, paths.of(&n), "layers",
                 "layer-8 body part \"" + n.name + "\" is not under an enemy");
    // Looks at the immediate parent only, matching checkInsert, which counts points among direct
    // children; a point placed deeper would be left out of that count.
    if ((n.tag == "EnemyPoint" || n.tag == "AnimalPoint") &&
        (!n.parent() || !n.parent()->getComponent<InsertController>()))
      report.add(file, paths.of(&n), "tags",
                 "\"" + n.tag + "\" is read only on direct children of an insert");
    checkPropRoot(file, n, paths, report);
    if (has(n, "EnemyController")) checkEnemy(file, n, paths, report);
    if (auto* ctl = n.getComponent<InsertController>()) checkInsert(file, n, *ctl, paths, report);
    if (has(n, "DroneController") && !n.find("Mesh"))
      report.add(file, paths.of(&n), "fixed-names", "a drone without its \"Mesh\" child");
    if (has(n, "AxeController") && !const_cast<Node&>(n).findDeep("axeMesh"))
      report.add(file, paths.of(&n), "fixed-names", "an axe without its \"axeMesh\" child");
  });
}

void checkSlots(const std::string& file, int levelNumber, const Node& level, const NodePaths& paths,
                Report& report) {
  int index = 0;
  forEach(level, [&](const Node& n) {
    auto* slot = n.getComponent<InsertActivator>();
    if (!slot) return;
    const std::string at = paths.of(&n);
    // Taken before any rule can return, so the numbers run 0, 1, 2 over the slots in walk order,
    // and index 2 is the level's third slot.
    const int slotIndex = index++;
    if (!slot->posComparer)
      report.add(file, at, "slots", "no posComparer for armed enemies to aim their line at");
    // True when at least one candidate is usable. Null entries and nodes without an
    // InsertController are passed over here, as the loop below reports them.
    const auto fits = [&](const std::vector<Ref<Node>>& list, bool noBarrel) {
      for (const Ref<Node>& t : list)
        if (t && t->getComponent<InsertController>() && (!noBarrel || t->tag != "withBarrel"))
          return true;
      return false;
    };
    // Runs before the level number is looked at, so templates outside the level list have their
    // candidates checked too.
    for (const auto* list :
         {&slot->allInserts, &slot->trapInserts, &slot->buildingInserts, &slot->animalInserts})
      for (const Ref<Node>& t : *list)
        if (!t || !t->getComponent<InsertController>())
          report.add(file, at, "slots", "a candidate is not an insert with an InsertController");
    if (levelNumber <= 0) return;  // a template the game scene does not list
    const int lvl = levelNumber;
    // Each kind opens at its own level: at level 3 only buildings count, at 4 traps join them, and
    // from 6 animals do as well.
    const bool traps = lvl > 3, buildings = lvl > 2, animals = lvl > 5;
    // Barrel inserts in allInserts count only from level 6; in the other three lists they never
    // count here. At level 4, a slot whose allInserts are all tagged "withBarrel" still passes if
    // it has one trap insert without that tag.
    bool plain = fits(slot->allInserts, lvl <= 5) || (traps && fits(slot->trapInserts, true)) ||
                 (buildings && fits(slot->buildingInserts, true)) ||
                 (animals && fits(slot->animalInserts, true));
    if (lvl > 1 && !plain)
      report.add(file, at, "slots",
                 lvl <= 5 ? "no candidate without \"withBarrel\" for a level up to 5"
                          : "no candidate at all");
    // Here the barrel tag does not matter, and allInserts is left out. At level 3, a single
    // building insert tagged "withBarrel" makes a slot special, though it does not make it plain.
    bool special = (traps && fits(slot->trapInserts, false)) ||
                   (buildings && fits(slot->buildingInserts, false)) ||
                   (animals && fits(slot->animalInserts, false));
    // At level 2 none of the special lists is open yet, so no candidate could help a third slot;
    // it gets its own message for that reason. Indexes 0 and 1 pass.
    if (lvl == 2 && slotIndex >= 2)
      report.add(file, at, "slots",
                 "level 2 has no special inserts, so it holds two slots at most");
    else if (lvl > 2 && slotIndex >= 2 && !special)
      report.add(file, at, "slots",
                 "a third or later slot needs special inserts among its candidates");
  });
}

}  // namespace arc::validate
