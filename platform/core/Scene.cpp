/*
 * Owns the node trees and drives component hooks through the frame. Components come in through
 * adopt(), adoptAll() or onAttached(); wake() runs awake and onEnable, files them in the per-phase
 * lists and queues them for runStart(), and the other phases call only components that have
 * started and are active and enabled. Destroy calls just mark and queue: endFrame() runs the
 * hooks, sweeps the lists and then frees, so the raw pointers in the lists hold during the phases.
 * Sequences sit in slots that are emptied when stopped and erased at the end of runSequences().
 */
#include "platform/core/Scene.h"

#include <algorithm>
#include <unordered_set>

#include "platform/core/Clone.h"
#include "platform/core/Time.h"

namespace arc {

Scene::Scene() = default;

// Clearing here runs the destroy hooks while the lists and systems they may use still exist.
Scene::~Scene() {
  clear();
}

// --- creation -----------------------------------------------------------------------------------

Node* Scene::createNode(const std::string& n, Node* parent) {
  auto node = std::make_unique<Node>(n);
  return adopt(std::move(node), parent, false);
}

Node* Scene::adopt(std::unique_ptr<Node> tree, Node* parent, bool keepWorld) {
  Node* raw = tree.get();
  // Read before attaching: without a parent, local values are also world values, and keepWorld
  // puts them back once parent_ is set. A tree at (5, 0, 0) adopted under an unrotated, unscaled
  // parent at (2, 0, 0) ends with local position (3, 0, 0).
  Vec3 wp = raw->localPosition_;
  Quat wr = raw->localRotation_;
  if (parent) {
    raw->parent_ = parent;
    ++Node::parentEdits_;
    parent->children_.push_back(std::move(tree));
    if (keepWorld) {
      raw->setPosition(wp);
      raw->setRotation(wr);
    }
  } else {
    roots_.push_back(std::move(tree));
  }
  // Scene, transform and activity are settled before onEnteredScene(), since the hooks it wakes
  // may use all three.
  raw->setSceneRecursive(this);
  raw->markDirty();
  raw->refreshActive(!parent || parent->activeInHierarchy());
  onEnteredScene(raw);
  return raw;
}

void Scene::adoptAll(std::vector<std::unique_ptr<Node>> trees) {
  std::vector<Node*> raws;
  for (auto& t : trees) {
    Node* raw = t.get();
    roots_.push_back(std::move(t));
    raw->setSceneRecursive(this);
    raw->markDirty();
    raw->refreshActive(true);
    raws.push_back(raw);
  }
  // Walks raws rather than roots_, because a hook may add roots and reallocate that vector.
  for (Node* r : raws)
    onEnteredScene(r);
}

Node* Scene::instantiate(const Node& original, Node* parent) {
  return adopt(cloneTree(original), parent, false);
}

Node* Scene::instantiate(const Node& original, const Vec3& position, const Quat& rotation,
                         Node* parent) {
  std::unique_ptr<Node> copy = cloneTree(original);
  // Written as local values, which adopt() then treats as world values because keepWorld is true.
  copy->localPosition_ = position;
  copy->localRotation_ = glm::normalize(rotation);
  return adopt(std::move(copy), parent, true);
}

void Scene::addRoot(std::unique_ptr<Node> node) {
  node->parent_ = nullptr;
  ++Node::parentEdits_;
  roots_.push_back(std::move(node));
}

// Passes ownership to the caller, or returns null when the node is not a root of this scene. No
// hooks run.
std::unique_ptr<Node> Scene::takeRoot(Node* node) {
  auto it = std::find_if(roots_.begin(), roots_.end(),
                         [node](const std::unique_ptr<Node>& r) { return r.get() == node; });
  if (it == roots_.end()) return nullptr;
  std::unique_ptr<Node> owned = std::move(*it);
  roots_.erase(it);
  return owned;
}

// --- waking components ----------------------------------------------------------------------

void Scene::registerHooks(Component* c) {
  // Reached once per component, behind the awoken_ check in wake(), so none of these four lists
  // holds a component twice.
  const TypeInfo& t = c->type();
  if (t.has(kHookUpdate)) updateList_.push_back(c);
  if (t.has(kHookLateUpdate)) lateList_.push_back(c);
  if (t.has(kHookFixedUpdate)) fixedList_.push_back(c);
  if (t.has(kHookGui)) guiList_.push_back(c);
}

// Awake once the node is active; onEnable when also enabled; Start is queued for the next
// start phase.
void Scene::wake(Component* c) {
  if (c->destroyPending() || !c->node_->activeInHierarchy()) return;
  if (!c->awoken_) {
    // Set before awake(), so a nested wake() from inside the hook cannot register or awaken the
    // component again.
    c->awoken_ = true;
    registerHooks(c);
    c->awake();
    // awake() may have destroyed the component or switched its node off. In the second case a
    // later activation carries on from onEnable.
    if (c->destroyPending() || !c->node_->activeInHierarchy()) return;
  }
  if (c->enabled_ && !c->enabledCalled_) {
    c->enabledCalled_ = true;
    c->onEnable();
    // A component switched off and on again before its start is queued twice; runStart() skips the
    // second entry because started_ is set by then.
    if (!c->started_) startList_.push_back(c);
  }
}

void Scene::onAttached(Component* c) {
  wake(c);
}

void Scene::onEnteredScene(Node* subtree) {
  // Collect first: awake hooks may create or destroy nodes while we walk.
  std::vector<Component*> comps;
  auto collect = [&](auto&& self, Node* n) -> void {
    for (auto& c : n->components_)
      comps.push_back(c.get());
    for (auto& ch : n->children_)
      self(self, ch.get());
  };
  collect(collect, subtree);
  // The collected pointers stay valid even if a hook destroys something, as freeing waits for
  // endFrame().
  for (Component* c : comps)
    wake(c);
}

void Scene::onActivityChanged(std::vector<Component*>& activated,
                              std::vector<Component*>& deactivated) {
  // Deactivation also stops the component's sequences, while onEnabledChanged() leaves them
  // running. The enabledCalled_ test keeps onDisable from reaching a component that had no
  // onEnable.
  for (Component* c : deactivated) {
    if (c->runningSequences_ > 0) stopSequencesOf(c);
    if (c->enabledCalled_) {
      c->enabledCalled_ = false;
      c->onDisable();
    }
  }
  for (Component* c : activated)
    wake(c);
}

// When switching on, enabled_ must already be true, because wake() reads it before calling
// onEnable.
void Scene::onEnabledChanged(Component* c, bool on) {
  if (on) {
    wake(c);
  } else if (c->enabledCalled_) {
    c->enabledCalled_ = false;
    c->onDisable();
  }
}

// --- destruction ----------------------------------------------------------------------------

void Scene::destroy(Node* node) {
  // A repeated call does nothing. Only this node is marked here; its descendants and components
  // are marked in endFrame().
  if (!node || node->destroyPending_ || node->scene_ != this) return;
  node->destroyPending_ = true;
  pendingNodeDestroys_.push_back(node);
}

void Scene::destroy(Component* c) {
  if (!c || c->destroyPending_ || c->scene() != this) return;
  c->destroyPending_ = true;
  pendingComponentDestroys_.push_back(c);
}

void Scene::destroy(Node* node, float delaySeconds) {
  if (delaySeconds <= 0) return destroy(node);
  // The Ref reads absent if the node is freed earlier, and endFrame() then drops the entry. Asked
  // at time 10 with a delay of 2.5, the node goes in the first endFrame() at or after 12.5.
  delayedDestroys_.push_back({Ref<Node>(node), time().time + delaySeconds});
}

// Lists a node before its children, which gives the tree order that the destroy hooks follow.
void Scene::collectForDestroy(Node* n, std::vector<Component*>& comps, std::vector<Node*>& nodes) {
  nodes.push_back(n);
  for (auto& c : n->components_)
    comps.push_back(c.get());
  for (auto& ch : n->children_)
    collectForDestroy(ch.get(), comps, nodes);
}

void Scene::callDestroyHooks(std::vector<Component*>& comps) {
  // A hook may destroy an ancestor of a node already swept: its components are met again then.
  comps.erase(
      std::remove_if(comps.begin(), comps.end(), [](Component* c) { return c->destroyHooksRun_; }),
      comps.end());
  // The whole batch is marked before any hook runs, so a hook that destroys another member of it
  // queues nothing new.
  for (Component* c : comps) {
    c->destroyHooksRun_ = true;
    c->destroyPending_ = true;
    if (c->runningSequences_ > 0) stopSequencesOf(c);
  }
  for (Component* c : comps) {
    // onDisable comes before onDestroy, and a component that never woke gets neither.
    if (c->enabledCalled_) {
      c->enabledCalled_ = false;
      c->onDisable();
    }
    if (c->awoken_) c->onDestroy();
  }
  // Systems are told once the batch's hooks have run, while the components still exist.
  for (Component* c : comps)
    for (SceneSystem* s : systemOrder_)
      s->onComponentFreed(c);
}

// Must run before the components are freed, since it reads destroyPending() through the raw
// pointers.
void Scene::compactLists() {
  auto sweep = [](std::vector<Component*>& list) {
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](Component* c) { return !c || c->destroyPending(); }),
               list.end());
  };
  sweep(startList_);
  sweep(updateList_);
  sweep(lateList_);
  sweep(fixedList_);
  sweep(guiList_);
}

void Scene::endFrame() {
  // After an erase the next entry slides into position i, so i stays put. Expired nodes go through
  // destroy() and are freed later in this same call.
  for (size_t i = 0; i < delayedDestroys_.size();) {
    if (!delayedDestroys_[i].node) {
      delayedDestroys_.erase(delayedDestroys_.begin() + long(i));
    } else if (time().time >= delayedDestroys_[i].at) {
      destroy(delayedDestroys_[i].node.get());
      delayedDestroys_.erase(delayedDestroys_.begin() + long(i));
    } else {
      ++i;
    }
  }
  for (SceneSystem* s : systemOrder_)
    s->endFrame();
  // onDestroy hooks may destroy more; loop until nothing is pending.
  for (int guard = 0; guard < 16; ++guard) {
    // Each pass handles what the previous pass's hooks destroyed. Anything left after 16 passes
    // stays queued for the next endFrame().
    if (pendingNodeDestroys_.empty() && pendingComponentDestroys_.empty()) break;
    std::vector<Node*> nodes;
    std::vector<Component*> comps;
    std::vector<Node*> topNodes;
    // Swapping empties the member lists, so destroy calls made by hooks collect there for the next
    // pass.
    topNodes.swap(pendingNodeDestroys_);
    std::vector<Component*> lone;
    lone.swap(pendingComponentDestroys_);
    for (Node* n : topNodes)
      collectForDestroy(n, comps, nodes);
    for (Component* c : lone)
      comps.push_back(c);
    // Drop repeats but keep tree order: hooks run in the order components were met.
    std::unordered_set<Component*> seen;
    // If a parent and its child were both destroyed, the child's components are collected twice;
    // the second copies are dropped here.
    comps.erase(std::remove_if(comps.begin(), comps.end(),
                               [&seen](Component* c) { return !seen.insert(c).second; }),
                comps.end());
    // Marked before the hooks, so destroy() on these nodes is ignored, and the ancestor test below
    // can see them.
    for (Node* n : nodes)
      n->destroyPending_ = true;
    callDestroyHooks(comps);
    compactLists();
    // Lone components first: one whose node goes too is freed with the node below.
    for (Component* c : lone) {
      Node* owner = c->node_;
      // The owner may also have been destroyed by a hook in this pass; then it is freed, with the
      // component, in the next one.
      if (!owner || owner->destroyPending_) continue;
      auto& v = owner->components_;
      v.erase(std::remove_if(v.begin(), v.end(),
                             [c](const std::unique_ptr<Component>& p) { return p.get() == c; }),
              v.end());
    }
    // Free: nodes whose ancestor is also listed are freed with it. Decide for all of them
    // before freeing any, as freeing an ancestor frees the listed nodes below it.
    std::erase_if(topNodes, [](Node* n) {
      // This also holds back a node whose ancestor was destroyed by a hook just now: it goes with
      // that ancestor in the next pass.
      for (Node* p = n->parent_; p; p = p->parent_)
        if (p->destroyPending_) return true;
      return false;
    });
    for (Node* n : topNodes) {
      if (n->parent_)
        n->parent_->takeChild(n).reset();
      else
        takeRoot(n).reset();
    }
  }
}

void Scene::clear() {
  for (SceneSystem* s : systemOrder_)
    s->onSceneClear();
  std::vector<Node*> nodes;
  std::vector<Component*> comps;
  for (auto& r : roots_)
    collectForDestroy(r.get(), comps, nodes);
  for (Node* n : nodes)
    n->destroyPending_ = true;
  // Runs while the nodes, lists and systems are all intact, as hooks may reach any of them.
  callDestroyHooks(comps);
  sequences_.clear();
  startList_.clear();
  updateList_.clear();
  lateList_.clear();
  fixedList_.clear();
  guiList_.clear();
  pendingNodeDestroys_.clear();
  pendingComponentDestroys_.clear();
  delayedDestroys_.clear();
  // Nodes go before systems, so the systems still exist while node and component destructors run.
  roots_.clear();
  systemOrder_.clear();
  systems_.clear();
}

// --- frame phases ----------------------------------------------------------------------------

void Scene::runFixedUpdate() {
  // The size is taken once, so components woken by a hook here wait for the next step. Indexing
  // keeps working if the list grows meanwhile.
  size_t n = fixedList_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = fixedList_[i];
    if (c->started_ && c->isActiveAndEnabled()) c->fixedUpdate();
  }
}

void Scene::runSystemsFixedStep(float dt) {
  for (SceneSystem* s : systemOrder_)
    s->fixedStep(dt);
}

void Scene::runSystemsAfterInput() {
  for (SceneSystem* s : systemOrder_)
    s->afterInput();
}

void Scene::runStart() {
  // Components woken during this phase start in it too; ones still inactive wait (in a list
  // kept between frames, so waiting components cost no allocation each frame).
  std::vector<Component*>& keep = startWaiting_;
  keep.clear();
  for (size_t i = 0; i < startList_.size(); ++i) {
    Component* c = startList_[i];
    if (c->destroyPending() || c->started_) continue;
    if (!c->isActiveAndEnabled()) {
      keep.push_back(c);
      continue;
    }
    // Set before start(), so switching the component off and on inside the hook does not queue it
    // again.
    c->started_ = true;
    c->start();
  }
  // The waiting components become the next list, and the old buffer is kept as scratch.
  startList_.swap(keep);
}

void Scene::runUpdate() {
  // Bounded as in runFixedUpdate(). Destroyed components keep their place until compactLists()
  // runs, so the indices hold.
  size_t n = updateList_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = updateList_[i];
    if (c->started_ && c->isActiveAndEnabled()) c->update();
  }
}

void Scene::runLateUpdate() {
  size_t n = lateList_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = lateList_[i];
    if (c->started_ && c->isActiveAndEnabled()) c->lateUpdate();
  }
}

void Scene::runGui() {
  size_t n = guiList_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = guiList_[i];
    if (c->started_ && c->isActiveAndEnabled()) c->onGUI();
  }
}

void Scene::runSystemsAnimate(float dt) {
  for (SceneSystem* s : systemOrder_)
    s->animate(dt);
}

void Scene::addSystem(std::type_index key, std::unique_ptr<SceneSystem> s) {
  SceneSystem* raw = s.get();
  systems_[key] = std::move(s);
  systemOrder_.push_back(raw);
  // The stable sort keeps creation order among equals: with orders 0 and 10 present, a new system
  // of order 0 lands between them.
  std::stable_sort(systemOrder_.begin(), systemOrder_.end(),
                   [](SceneSystem* a, SceneSystem* b) { return a->order < b->order; });
}

// --- sequences -------------------------------------------------------------------------------

SequenceId Scene::startSequence(Component* owner, Sequence seq) {
  // Ids start at 1, so 0 means that nothing was started.
  if (seq.done()) return 0;
  SequenceId id = nextSequenceId_++;
  ++owner->runningSequences_;
  sequences_.push_back({id, owner, std::move(seq)});
  return id;
}

void Scene::stopSequence(SequenceId id) {
  for (auto& s : sequences_)
    if (s.id == id && s.owner) {
      // The slot is emptied, not erased, because runSequences() may be walking the vector by
      // index.
      --s.owner->runningSequences_;
      s.owner = nullptr;
      s.sequence.reset();
    }
}

void Scene::stopSequencesOf(Component* owner) {
  for (auto& s : sequences_)
    if (s.owner == owner) {
      --owner->runningSequences_;
      s.owner = nullptr;
      s.sequence.reset();
    }
}

size_t Scene::sequenceCount() const {
  size_t n = 0;
  // Stopped slots stay until the next runSequences() clean-up, so the vector's size would count
  // too many.
  for (const SequenceSlot& s : sequences_)
    n += s.owner ? 1 : 0;
  return n;
}

void Scene::runSequences() {
  // Sequences started while this runs are first resumed next frame.
  size_t n = sequences_.size();
  for (size_t i = 0; i < n; ++i) {
    if (!sequences_[i].owner) continue;
    // Resuming may start sequences and grow the vector: poll a moved-out copy.
    Sequence seq = std::move(sequences_[i].sequence);
    bool running = seq.poll();
    // Looked up only after poll(), which may have reallocated the vector. The index still fits, as
    // slots are erased only after the loop.
    SequenceSlot& slot = sequences_[i];
    if (!slot.owner) continue;  // stopped from inside itself; seq frees the frame
    if (running) {
      slot.sequence = std::move(seq);
    } else {
      --slot.owner->runningSequences_;
      slot.owner = nullptr;
    }
  }
  sequences_.erase(std::remove_if(sequences_.begin(), sequences_.end(),
                                  [](const SequenceSlot& s) { return !s.owner; }),
                   sequences_.end());
}

// --- searches --------------------------------------------------------------------------------

void Scene::forEachNode(const std::function<void(Node&)>& fn, bool includeInactive) const {
  auto walk = [&](auto&& self, Node* n) -> void {
    // Skipping a node skips its whole subtree.
    if (n->destroyPending() || (!includeInactive && !n->activeInHierarchy())) return;
    fn(*n);
    // The count is read again each turn, so fn may add children during the walk.
    for (size_t i = 0; i < n->childCount(); ++i)
      self(self, n->child(i));
  };
  for (size_t i = 0; i < roots_.size(); ++i)
    walk(walk, roots_[i].get());
}

Node* Scene::findByName(const std::string& n) const {
  Node* found = nullptr;
  forEachNode([&](Node& node) {
    // The walk cannot be stopped early; testing found keeps the first match in depth-first order.
    if (!found && node.name == n) found = &node;
  });
  return found;
}

Node* Scene::findWithTag(const std::string& tag) const {
  Node* found = nullptr;
  forEachNode([&](Node& node) {
    if (!found && node.tag == tag) found = &node;
  });
  return found;
}

std::vector<Node*> Scene::findAllWithTag(const std::string& tag) const {
  std::vector<Node*> out;
  forEachNode([&](Node& node) {
    // Matches come out in depth-first order, without inactive nodes or those awaiting destruction.
    if (node.tag == tag) out.push_back(&node);
  });
  return out;
}

}  // namespace arc
