#include "platform/anim/AnimatorSystem.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Node.h"

namespace arc {

void AnimatorSystem::add(Animator* animator) {
  for (const Ref<Animator>& a : animators_)
    if (a.get() == animator) return;
  animators_.emplace_back(animator);
}

void AnimatorSystem::remove(Animator* animator) {
  std::erase_if(animators_, [animator](const Ref<Animator>& a) { return a.get() == animator; });
}

// The whole scene goes: no animator needs searching for as it leaves.
void AnimatorSystem::onSceneClear() {
  sceneClearing_ = true;
  animators_.clear();
}

void AnimatorSystem::onComponentFreed(Component* c) {
  if (sceneClearing_) return;
  if (auto* a = dynamic_cast<Animator*>(c)) remove(a);
}

void AnimatorSystem::animate(float dt) {
  events_.clear();
  // Indexed: nothing here adds animators, but a bound list keeps that a non-issue.
  const size_t count = animators_.size();
  for (size_t i = 0; i < count; ++i) {
    Animator* a = animators_[i].get();
    if (a && !a->destroyPending() && a->isActiveAndEnabled()) a->evaluate(dt, events_);
  }
  for (const FiredAnimationEvent& e : events_)
    deliver(e);
  events_.clear();
  std::erase_if(animators_, [](const Ref<Animator>& a) { return !a; });
}

void AnimatorSystem::deliver(const FiredAnimationEvent& fired) {
  Component* animator = fired.animator.get();
  if (!animator || animator->destroyPending()) return;
  Node& node = animator->node();
  bool heard = false;
  // The handler may add components to this node: walk a copy of the list.
  std::vector<Component*> receivers;
  for (const auto& c : node.components())
    if (!c->destroyPending()) receivers.push_back(c.get());
  for (Component* c : receivers) {
    if (OpFn fn = findOperation(*c, fired.event->function)) {
      fn(fired.event->argument);
      heard = true;
    }
  }
  if (heard) return;
  const std::string key = node.name + "/" + fired.event->function;
  if (std::find(unheard_.begin(), unheard_.end(), key) != unheard_.end()) return;
  unheard_.push_back(key);
  log::warn("animation event \"", fired.event->function, "\" on \"", node.name,
            "\" has no receiver among the node's behaviours");
}

}  // namespace arc
