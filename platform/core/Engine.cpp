/*
 * Keeps a file-wide pointer to the engine in use, which the free functions time and frameProfile
 * read, with spare objects answering when there is none. step takes the scene through one frame
 * and charges its stretches to the profile. A load asked for with loadScene waits in pendingLoad_
 * until the scene's endFrame has run, so a hook can ask for one without replacing the scene it
 * runs in.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"

namespace arc {
namespace {
Engine* g_current = nullptr;
Time g_fallbackTime;
FrameProfile g_fallbackProfile;
}  // namespace

FrameProfile& frameProfile() {
  return g_current ? g_current->profile : g_fallbackProfile;
}

Time& time() {
  return g_current ? g_current->time : g_fallbackTime;
}

Engine::Engine() : scene_(std::make_unique<Scene>()), previous_(g_current) {
  g_current = this;
}

Engine::~Engine() {
  // g_current still points here during the teardown, so code run by it gets this engine's clocks
  // and profile.
  scene_.reset();
  if (g_current == this) g_current = previous_;
}

Engine& Engine::current() {
  assert(g_current && "no engine is running");
  return *g_current;
}

bool Engine::exists() {
  return g_current != nullptr;
}

void Engine::loadScene(int buildIndex) {
  // Only one request is held: the last call in a frame wins, and a negative index cancels it.
  pendingLoad_ = buildIndex;
}

Scene& Engine::resetScene() {
  scene_->clear();
  scene_ = std::make_unique<Scene>();
  return *scene_;
}

std::string Engine::loadSceneNow(int buildIndex) {
  if (buildIndex < 0 || size_t(buildIndex) >= buildScenes.size())
    return "no scene with build index " + std::to_string(buildIndex);
  // The old scene ends before the new one is built, as at every reload.
  resetScene();
  scene_->buildIndex = buildIndex;
  std::string err = loadSceneFile(buildScenes[size_t(buildIndex)], *scene_);
  if (err.empty()) err = scene_->dataError();
  // Loads that failed while building are counted too, but only a successful one reaches the
  // listeners.
  ++loadsDone_;
  if (!err.empty()) return err;
  for (size_t i = 0; i < sceneLoadedListeners.size(); ++i)
    sceneLoadedListeners[i](*scene_);
  return "";
}

void Engine::requestQuit() {
  if (quitRequested) return;
  if (onQuit) onQuit(*this);
  quitRequested = true;
}

void Engine::setFocus(bool focused) {
  if (focused == focused_) return;
  focused_ = focused;
  for (auto& l : focusListeners)
    l(focused);
}

void Engine::runPhysicsSteps() {
  Time& t = time;
  // A step below this is no step: time stands still (time scale 0).
  constexpr float kTinyStep = 1e-6f;
  if (t.fixedDeltaTime < kTinyStep) {
    // Dropping the remainder keeps old time from turning into steps once the step length is usable
    // again.
    t.fixedAccumulator = 0;
    return;
  }
  // With a fixed step of 0.02 s and a frame of 0.05 s, two steps run and about 0.01 s is carried
  // into the next frame. At most 64 steps run per frame; what is left stays in the accumulator.
  t.fixedAccumulator += t.deltaTime;
  int guard = 0;
  while (t.fixedAccumulator >= t.fixedDeltaTime && guard++ < 64) {
    // Copied so that simulation and bookkeeping use one length even if a hook changes
    // fixedDeltaTime.
    float dt = t.fixedDeltaTime;
    t.inFixedStep = true;
    ProfileScope phase(FramePhase::Physics, profile);
    scene_->runFixedUpdate();
    scene_->runSystemsFixedStep(dt);
    t.inFixedStep = false;
    t.fixedAccumulator -= dt;
    t.fixedTime += dt;
  }
}

void Engine::step(float realSeconds) {
  Time& t = time;
  // Real-time clocks (level timer, ad pacing, refills) count every real second, even across a
  // stall; only the gameplay step is capped, so physics never takes one huge leap.
  const float real = std::isfinite(realSeconds) ? std::max(realSeconds, 0.0f) : 0.0f;
  t.unscaledDeltaTime = paused ? 0 : real;
  // A 2 s stall with a maximum of 0.1 and a time scale of 0.5 gives 2 s unscaled but a 0.05 s
  // gameplay step.
  t.deltaTime = std::min(t.unscaledDeltaTime, t.maximumDeltaTime) * t.timeScale;
  t.unscaledTime += t.unscaledDeltaTime;
  t.time += t.deltaTime;
  ++t.frameCount;

  profile.beginFrame();
  {
    ProfileScope phase(FramePhase::Update, profile);
    for (size_t i = 0; i < tickers.size(); ++i)
      tickers[i](*this);
  }
  runPhysicsSteps();
  {
    ProfileScope phase(FramePhase::Input, profile);
    if (onInput) onInput(*this);
    if (onInputQueued) onInputQueued(*this);
    if (pendingFocus_ >= 0) {
      const bool focusedNow = pendingFocus_ == 1;
      // Cleared before the listeners run, so a focus change queued by one of them is kept for the
      // next frame.
      pendingFocus_ = -1;
      setFocus(focusedNow);
    }
    input.beginFrame();
    scene_->runSystemsAfterInput();
  }
  {
    ProfileScope phase(FramePhase::Update, profile);
    scene_->runStart();
    scene_->runUpdate();
    scene_->runSequences();
  }
  {
    ProfileScope phase(FramePhase::Animation, profile);
    scene_->runSystemsAnimate(t.deltaTime);
  }
  {
    ProfileScope phase(FramePhase::LateUpdate, profile);
    scene_->runLateUpdate();
  }
  if (rendering && onRender) {
    ProfileScope phase(FramePhase::Render, profile);
    onRender(*scene_);
  }
  {
    ProfileScope phase(FramePhase::Destroy, profile);
    scene_->endFrame();
    if (pendingLoad_ >= 0) {
      int index = pendingLoad_;
      // Cleared first for the same reason: a loadScene call made while this load runs takes effect
      // at the end of the next frame.
      pendingLoad_ = -1;
      std::string err = loadSceneNow(index);
      if (!err.empty()) log::error(err);
    }
  }
  profile.endFrame();
}

}  // namespace arc
