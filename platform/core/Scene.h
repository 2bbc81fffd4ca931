#pragma once
// The scene: root nodes, hook scheduling, timed sequences, deferred destruction, scene systems
// (physics world, renderer state) and searches.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Node.h"
#include "platform/core/Sequence.h"

namespace arc {

// A per-scene service that the frame loop calls at fixed points (physics world, animators,
// rope solver, renderer). Created on first use by Scene::system<T>().
class SceneSystem {
 public:
  virtual ~SceneSystem() = default;
  virtual void fixedStep(float /*dt*/) {}       // after the physics-step hooks
  virtual void afterInput() {}                  // input applied, before first-frame hooks (UI)
  virtual void animate(float /*dt*/) {}         // after sequences, before late ticks
  virtual void endFrame() {}                    // before destroyed objects are freed
  virtual void onComponentFreed(Component*) {}  // a component of this scene is being freed
  // The whole scene is about to go (Scene::clear): a system may drop its member lists at once
  // rather than search them as each member leaves. Disable and destroy hooks still follow.
  virtual void onSceneClear() {}
  int order = 0;  // lower runs first within a phase
};

class Scene {
 public:
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  std::string name = "scene";
  int buildIndex = -1;

  // A component whose own data files are broken (an animator controller that does not load)
  // says so here. The first such error of the scene's start-up fails the scene load
  // (Engine::loadSceneNow); later ones are only logged by their components.
  void reportDataError(const std::string& message) {
    if (dataError_.empty()) dataError_ = message;
  }
  const std::string& dataError() const { return dataError_; }

  // --- creation -----------------------------------------------------------------------------
  Node* createNode(const std::string& name, Node* parent = nullptr);
  // Adds a built tree as a root (or under parent) and wakes its components.
  Node* adopt(std::unique_ptr<Node> tree, Node* parent = nullptr, bool keepWorld = false);
  // Adds several roots, then wakes them: every node exists before the first awake hook runs.
  void adoptAll(std::vector<std::unique_ptr<Node>> trees);
  // Deep copy of a template (or any node) with its components and field values; references
  // that point inside the template are remapped into the copy.
  Node* instantiate(const Node& original, Node* parent = nullptr);
  Node* instantiate(const Node& original, const Vec3& position, const Quat& rotation,
                    Node* parent = nullptr);

  // --- destruction (takes effect at the end of the frame) -----------------------------------
  void destroy(Node* node);
  void destroy(Component* component);
  void destroy(Node* node, float delaySeconds);  // scaled seconds

  // --- searches -----------------------------------------------------------------------------
  const std::vector<std::unique_ptr<Node>>& roots() const { return roots_; }
  template <class T>
  T* findFirst(bool includeInactive = false) const {
    for (auto& r : roots_)
      if (T* t = r->getComponentInChildren<T>(includeInactive); t && !t->destroyPending()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> findAll(bool includeInactive = false) const {
    std::vector<T*> out;
    for (auto& r : roots_)
      r->getComponentsInChildren(out, includeInactive);
    return out;
  }
  Node* findByName(const std::string& name) const;  // active nodes, depth first
  Node* findWithTag(const std::string& tag) const;
  std::vector<Node*> findAllWithTag(const std::string& tag) const;
  void forEachNode(const std::function<void(Node&)>& fn, bool includeInactive = false) const;

  // --- systems ------------------------------------------------------------------------------
  template <class S>
  S& system() {
    auto it = systems_.find(std::type_index(typeid(S)));
    if (it != systems_.end()) return static_cast<S&>(*it->second);
    auto s = std::make_unique<S>(*this);
    S& ref = *s;
    addSystem(std::type_index(typeid(S)), std::move(s));
    return ref;
  }
  template <class S>
  S* findSystem() const {
    auto it = systems_.find(std::type_index(typeid(S)));
    return it == systems_.end() ? nullptr : static_cast<S*>(it->second.get());
  }

  // --- frame phases, called by the engine's frame loop --------------------------------------
  void runFixedUpdate();
  void runSystemsFixedStep(float dt);
  void runSystemsAfterInput();
  void runStart();
  void runUpdate();
  void runSequences();
  void runSystemsAnimate(float dt);
  void runLateUpdate();
  void runGui();
  void endFrame();
  // Frees every node now (scene unload); onDestroy hooks run.
  void clear();

  // --- internals used by Node and Component -------------------------------------------------
  void onAttached(Component* c);       // a component joined a node of this scene
  void onEnteredScene(Node* subtree);  // a subtree joined this scene
  void onActivityChanged(std::vector<Component*>& activated, std::vector<Component*>& deactivated);
  void onEnabledChanged(Component* c, bool enabled);
  SequenceId startSequence(Component* owner, Sequence seq);
  void stopSequence(SequenceId id);
  void stopSequencesOf(Component* owner);
  void addRoot(std::unique_ptr<Node> node);
  std::unique_ptr<Node> takeRoot(Node* node);
  size_t sequenceCount() const;  // running sequences

 private:
  std::string dataError_;
  struct SequenceSlot {
    SequenceId id;
    Component* owner;
    Sequence sequence;
  };
  struct DelayedDestroy {
    Ref<Node> node;
    double at;
  };
  void addSystem(std::type_index key, std::unique_ptr<SceneSystem> s);
  void wake(Component* c);
  void registerHooks(Component* c);
  void collectForDestroy(Node* n, std::vector<Component*>& comps, std::vector<Node*>& nodes);
  void callDestroyHooks(std::vector<Component*>& comps);
  void compactLists();

  std::vector<std::unique_ptr<Node>> roots_;
  std::vector<Component*> startList_, updateList_, lateList_, fixedList_, guiList_;
  std::vector<Component*> startWaiting_;  // runStart's scratch
  std::vector<SequenceSlot> sequences_;
  SequenceId nextSequenceId_ = 1;
  std::vector<Node*> pendingNodeDestroys_;
  std::vector<Component*> pendingComponentDestroys_;
  std::vector<DelayedDestroy> delayedDestroys_;
  std::unordered_map<std::type_index, std::unique_ptr<SceneSystem>> systems_;
  std::vector<SceneSystem*> systemOrder_;
};

}  // namespace arc
