// Drawing the shipped game at the phone canvas size (1080 × 1920, offscreen through Mesa's
// llvmpipe here): level 8 with the player standing at its first guarded waypoint, the enemies'
// outlines on, then the same view with a barrel blast, a cut flash and armour sparks playing.
// Each iteration is one full draw (world, effects and UI) finished on the GPU; the budget of
// the draw is a 60 fps frame, 16.7 ms.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <filesystem>
#include <memory>
#include <string>

#include "game/GameModule.h"
#include "game/effects/ImpactEffects.h"
#include "game/flow/SceneController.h"
#include "game/player/PlayerController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/InputScript.h"
#include "platform/math/Random.h"
#include "platform/render/GraphicsContext.h"
#include "platform/render/Light.h"
#include "platform/render/Outline.h"
#include "platform/sdk/LocalSdk.h"
#include "platform/sdk/SdkSettings.h"

namespace arc {
namespace {

constexpr int kWidth = 1080, kHeight = 1920;
constexpr float kFrame = 1.0f / 60;

// A framebuffer of the canvas size, bound while it lives.
struct Target {
  GLuint fbo = 0, colour = 0, depth = 0;
  Target() {
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kWidth, kHeight);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
  }
  ~Target() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteRenderbuffers(1, &colour);
    glDeleteRenderbuffers(1, &depth);
    glDeleteFramebuffers(1, &fbo);
  }
};

// The shipped game on level 8, walked to its first guarded stop. Empty error when it got there.
struct StandingAtGuards {
  std::unique_ptr<LocalSdk> sdk;
  std::unique_ptr<Engine> engine;
  InputScript script;
  std::string error;

  StandingAtGuards() {
    static const bool registered = (registerAllComponents(), true);
    (void)registered;
    log::setStderr(false);
    const auto save = std::filesystem::temp_directory_path() / "arcblade-scene-render-bench";
    std::filesystem::remove_all(save);
    random().seed(1);
    SceneController::levelActive = false;
    engine = std::make_unique<Engine>();
    engine->screenWidth = kWidth;
    engine->screenHeight = kHeight;
    engine->store.open(save.string());
    engine->store.setInt("Level", 8);
    engine->store.setInt("Consent1", 1);
    engine->store.save();
    sdk = LocalSdk::create(kSdkSettingsPath, error);
    if (!sdk) return;
    sdk->install(*engine, Browser::Mode::Record);
    engine->buildScenes = {"scenes/game.json"};
    engine->onInput = [this](Engine& e) { script.feed(e); };
    error = engine->loadSceneNow(0);
    if (!error.empty()) return;
    step(150);
    ScriptedEvent tap;
    tap.frame = engine->time.frameCount + 1;
    tap.action = ScriptedEvent::Action::Tap;
    tap.control = "StartButton";
    script.add(tap);
    for (int i = 0; i < 1400 && !standing(); ++i)
      step(1);
    if (!standing()) error = "the player never stood at a guarded waypoint";
    step(90);  // the camera has eased in
  }
  ~StandingAtGuards() {
    engine.reset();
    sdk.reset();
  }
  bool standing() {
    auto* p = engine->scene().findFirst<PlayerController>();
    return p && p->stopped && !p->enemiesInRange.empty();
  }
  void step(int n) {
    for (int i = 0; i < n; ++i)
      engine->step(kFrame);
  }
};

void drawFrames(benchmark::State& state, StandingAtGuards& level, bool effects) {
  GraphicsContext* g = GraphicsContext::offscreen();
  if (!g) return state.SkipWithError("no OpenGL 3.3 context");
  if (!level.error.empty()) return state.SkipWithError(level.error.c_str());
  Target target;
  int frame = 0;
  for (auto _ : state) {
    if (effects && frame++ % 20 == 0) {
      // A fresh round of effects in front of the player, as after a throw into a barrel camp.
      Node& player = level.engine->scene().findFirst<PlayerController>()->node();
      Vec3 ahead = player.position() + player.forward() * 6.0f;
      ImpactEffects::blastAt(ahead - kUp * 1.5f);
      ImpactEffects::cutAt(ahead + player.right() * 1.0f, kUp, true);
      ImpactEffects::armourBrokeAt(ahead - player.right() * 1.0f);
    }
    if (effects) level.step(1);
    g->renderer().render(level.engine->scene(), {0, 0, kWidth, kHeight});
    glFinish();  // count the GPU's work, not just the queueing of it
  }
  state.counters["meshes"] = g->renderer().stats().meshes;
  state.counters["effectTris"] = g->renderer().stats().worldTriangles;
}

void BM_GameSceneStanding(benchmark::State& state) {
  StandingAtGuards level;
  drawFrames(state, level, false);
}
BENCHMARK(BM_GameSceneStanding)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

// The same view without the enemies' rims, to see what they cost.
void BM_GameSceneNoOutlines(benchmark::State& state) {
  StandingAtGuards level;
  for (Outline* o : level.engine->scene().findAll<Outline>())
    o->setEnabled(false);
  drawFrames(state, level, false);
}
BENCHMARK(BM_GameSceneNoOutlines)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

// The same view without shadows, to see what the shadow map costs.
void BM_GameSceneNoShadows(benchmark::State& state) {
  StandingAtGuards level;
  for (Light* light : level.engine->scene().findAll<Light>())
    light->shadows = false;
  drawFrames(state, level, false);
}
BENCHMARK(BM_GameSceneNoShadows)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

void BM_GameSceneWithImpacts(benchmark::State& state) {
  StandingAtGuards level;
  drawFrames(state, level, true);
}
BENCHMARK(BM_GameSceneWithImpacts)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

}  // namespace
}  // namespace arc

BENCHMARK_MAIN();
