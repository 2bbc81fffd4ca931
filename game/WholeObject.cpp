/*
 * Finds the object a node is part of by testing the root first and searching the ancestors only
 * when that fails.
 */
#include "game/WholeObject.h"

#include "platform/core/Node.h"
#include "platform/physics/RigidBody.h"

namespace arc {

namespace {

bool isOneObject(const Node& root) {
  return root.compareTag("Enemy") || root.name == "cutOff" || root.name == "cutOff1" ||
         root.name == "cutOff2" || root.getComponent<RigidBody>();
}

}  // namespace

Node& wholeObjectOf(Node& node) {
  Node* root = node.root();
  if (isOneObject(*root)) return *root;
  Node* whole = &node;
  // No early exit: the last match is the outermost.
  for (Node* n = node.parent(); n; n = n->parent())
    if (n->getComponent<RigidBody>()) whole = n;
  return *whole;
}

}  // namespace arc
