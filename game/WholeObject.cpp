#include "game/WholeObject.h"

#include "platform/core/Node.h"
#include "platform/physics/RigidBody.h"

namespace arc {

Node& wholeObjectOf(Node& node) {
  Node* root = node.root();
  if (root->compareTag("Enemy") || root->getComponent<RigidBody>()) return *root;
  Node* whole = &node;
  for (Node* n = node.parent(); n; n = n->parent())
    if (n->getComponent<RigidBody>()) whole = n;
  return *whole;
}

}  // namespace arc
