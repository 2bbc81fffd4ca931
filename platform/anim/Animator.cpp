/*
 * Ties a node to a shared controller asset and to a playback of its own. Parameter and state calls
 * pass through ensureLoaded, which loads the controller, creates the playback and binds the bones,
 * and does so again when the path changes. evaluate advances the playback, writes the pose to the
 * bone nodes, moves the node by root motion if asked, and queues crossed events for its caller.
 * bones_, rest_ and the pose share the index order of the asset's bone list.
 */
#include "platform/anim/Animator.h"

#include <algorithm>

#include "platform/anim/AnimLoader.h"
#include "platform/anim/AnimatorSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"

namespace arc {
namespace {

const char* typeName(ParameterType t) {
  switch (t) {
    case ParameterType::Float:
      return "float";
    case ParameterType::Bool:
      return "bool";
    case ParameterType::Trigger:
      return "trigger";
  }
  return "?";
}

}  // namespace

void Animator::reflect(Reflector& r) {
  r.field("controller", controller);
  r.field("applyRootMotion", applyRootMotion);
  r.field("fireEvents", fireEvents);
  r.field("speed", speed);
  r.field("skeleton", skeleton);
  r.op("SetTrigger", this, &Animator::setTrigger);
  r.op("ResetTrigger", this, &Animator::resetTrigger);
  r.op("Rebind", this, &Animator::rebind);
}

void Animator::namedOperations(std::vector<NamedOperation>& out) {
  if (!fireEvents || controller.empty()) return;
  std::string error;  // a controller that does not load is reported when the animator wakes
  auto asset = AnimLibrary::instance().controller(controller, error);
  if (!asset) return;
  std::vector<std::string> listed;
  for (const AnimatorState& state : asset->states) {
    if (!state.clip) continue;
    for (const AnimationEvent& event : state.clip->events) {
      // A function used by several states is listed once, under the first state that has it.
      if (std::find(listed.begin(), listed.end(), event.function) != listed.end()) continue;
      listed.push_back(event.function);
      out.push_back(
          {"controller", nullptr, event.function, controller + ", state \"" + state.name + "\""});
    }
  }
}

void Animator::awake() {
  scene()->system<AnimatorSystem>().add(this);
  ensureLoaded();
}

void Animator::onDestroy() {
  if (Scene* s = scene())
    if (auto* system = s->findSystem<AnimatorSystem>()) system->remove(this);
}

bool Animator::ensureLoaded() {
  // A failure is remembered too: until the path changes, later calls return false without reading
  // and logging again every frame. A new path takes effect at the next call and starts in its
  // default state.
  if (loadTried_ && loadedPath_ == controller) return playback_.has_value();
  loadTried_ = true;
  loadedPath_ = controller;
  asset_.reset();
  playback_.reset();
  if (controller.empty()) {
    loadError_ = "no controller set";
    return false;
  }
  asset_ = AnimLibrary::instance().controller(controller, loadError_);
  if (!asset_) {
    log::error("Animator on \"", node().name, "\": ", loadError_);
    if (Scene* s = scene()) s->reportDataError(loadError_);
    return false;
  }
  loadError_.clear();
  playback_.emplace(asset_);
  bindBones();
  return true;
}

const std::string& Animator::loadError() {
  ensureLoaded();
  return loadError_;
}

// The whole text is the key, so using a bool parameter as a float and later as a trigger gives two
// warnings.
void Animator::warnOnce(const std::string& message) {
  if (std::find(warned_.begin(), warned_.end(), message) != warned_.end()) return;
  warned_.push_back(message);
  log::warn("Animator on \"", node().name, "\": ", message);
}

// Returns an index only when the name exists with that type. A result of 0 or more also means
// playback_ is set, which the setters and getters rely on.
int Animator::parameter(const std::string& name, ParameterType type) {
  if (!ensureLoaded()) return -1;
  const int i = asset_->findParameter(name);
  if (i < 0) {
    warnOnce("no parameter \"" + name + "\" in " + asset_->path);
    return -1;
  }
  const ParameterType actual = asset_->parameters[size_t(i)].type;
  if (actual != type) {
    warnOnce("parameter \"" + name + "\" is a " + typeName(actual) + ", not a " + typeName(type));
    return -1;
  }
  return i;
}

void Animator::setFloat(const std::string& name, float value) {
  if (int i = parameter(name, ParameterType::Float); i >= 0) playback_->setValue(i, value);
}
void Animator::setBool(const std::string& name, bool value) {
  if (int i = parameter(name, ParameterType::Bool); i >= 0) playback_->setValue(i, value ? 1 : 0);
}
// The trigger stays at 1 until a transition that tests it is taken or it is reset.
void Animator::setTrigger(const std::string& name) {
  if (int i = parameter(name, ParameterType::Trigger); i >= 0) playback_->setValue(i, 1);
}
void Animator::resetTrigger(const std::string& name) {
  if (int i = parameter(name, ParameterType::Trigger); i >= 0) playback_->setValue(i, 0);
}
float Animator::getFloat(const std::string& name) {
  const int i = parameter(name, ParameterType::Float);
  return i >= 0 ? playback_->value(i) : 0.0f;
}
bool Animator::getBool(const std::string& name) {
  const int i = parameter(name, ParameterType::Bool);
  return i >= 0 && playback_->value(i) != 0;
}
bool Animator::hasParameter(const std::string& name) {
  return ensureLoaded() && asset_->findParameter(name) >= 0;
}

int32_t Animator::currentStateHash() {
  return ensureLoaded() ? asset_->states[size_t(playback_->currentState())].hash : 0;
}
std::string Animator::currentStateName() {
  return ensureLoaded() ? asset_->states[size_t(playback_->currentState())].name : "";
}
float Animator::currentNormalizedTime() {
  return ensureLoaded() ? playback_->currentTime() : 0.0f;
}
bool Animator::inTransition() {
  return ensureLoaded() && playback_->inTransition();
}

void Animator::play(int32_t hash, float normalizedTime) {
  if (!ensureLoaded()) return;
  const int state = asset_->findStateByHash(hash);
  if (state < 0) {
    warnOnce("no state with hash " + std::to_string(hash) + " in " + asset_->path);
    return;
  }
  playback_->play(state, normalizedTime);
}

void Animator::play(const std::string& state, float normalizedTime) {
  if (!ensureLoaded()) return;
  if (asset_->findState(state) < 0) {
    warnOnce("no state \"" + state + "\" in " + asset_->path);
    return;
  }
  play(stateHash(state), normalizedTime);
}

// A path that failed to load is not tried again here, since ensureLoaded remembers the failure.
void Animator::rebind() {
  if (!ensureLoaded()) return;
  playback_->reset();
  bindBones();
}

void Animator::bindBones() {
  const std::vector<std::string>& paths = asset_->bones;
  bones_.assign(paths.size(), Ref<Node>());
  rest_.assign(paths.size(), BonePose{});
  Node* base = skeleton.empty() ? &node() : node().find(skeleton);
  // Without a base node the loop does not run, and the empty references leave the pose unapplied.
  for (size_t i = 0; base && i < paths.size(); ++i) {
    Node* bone = base->find(paths[i]);
    if (!bone) continue;
    bones_[i].reset(bone);
    // Taken from the transform at this moment, so a rebind in mid-animation makes the current pose
    // the rest pose.
    rest_[i] = BonePose{bone->localPosition(), bone->localRotation()};
  }
}

int Animator::boundBoneCount() const {
  return int(
      std::count_if(bones_.begin(), bones_.end(), [](const Ref<Node>& b) { return bool(b); }));
}

// Does not load by itself; null means no asset, a path no clip animates, or a bone that is not
// bound.
Node* Animator::bone(const std::string& path) const {
  if (!asset_) return nullptr;
  auto it = std::find(asset_->bones.begin(), asset_->bones.end(), path);
  return it == asset_->bones.end() ? nullptr : bones_[size_t(it - asset_->bones.begin())].get();
}

void Animator::applyPose() {
  playback_->samplePose(pose_, scratch_, rest_);
  for (size_t i = 0; i < bones_.size(); ++i) {
    Node* bone = bones_[i].get();
    if (!bone || bone->destroyPending()) continue;
    // Unchanged bones keep their transform version, so physics does not resync them.
    if (bone->localPosition() != pose_[i].position) bone->setLocalPosition(pose_[i].position);
    if (bone->localRotation() != pose_[i].rotation) bone->setLocalRotation(pose_[i].rotation);
  }
}

void Animator::evaluate(float dt, std::vector<FiredAnimationEvent>& events) {
  // Cleared before the early return so that lastRootMotion reads zero when no controller is
  // loaded.
  lastRootMotion_ = Vec3{0};
  if (!ensureLoaded()) return;
  crossed_.clear();
  Vec3 rootLocal{0};
  // Speed scales the step itself, so fades run faster too: at speed 2 a 0.5 s fade takes 0.25 s of
  // frame time.
  playback_->advance(dt * speed, crossed_, rootLocal);
  applyPose();
  if (applyRootMotion && rootLocal != Vec3{0}) {
    // Clip motion is in the node's frame: with the node turned half round about y, (0, 0, 1)
    // becomes (0, 0, -1).
    lastRootMotion_ = node().rotation() * rootLocal;
    node().setPosition(node().position() + lastRootMotion_);
  }
  // Events crossed while this is off are dropped, not kept for later.
  if (!fireEvents) return;
  // Each entry carries asset_ because e points into one of its clips and must stay valid if the
  // controller changes before delivery.
  for (const AnimationEvent* e : crossed_)
    events.push_back({Ref<Component>(this), asset_, e});
}

}  // namespace arc
