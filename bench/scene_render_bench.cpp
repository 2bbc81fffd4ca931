// What the look costs to draw: the shipped game at the phone canvas (1080 × 1920, offscreen
// through Mesa's llvmpipe here), level 8 standing at its first guarded waypoint, drawn as it
// ships, without the sun's shadows, without the enemies' rims, and with a barrel blast, a cut
// flash and armour sparks playing. Each iteration is one full draw (world, effects and UI)
// finished on the GPU, against a 60 fps frame of 16.7 ms; the CPU column is the main thread,
// where llvmpipe also shades vertices.
#include <epoxy/gl.h>

#include "bench/GameRun.h"
#include "game/effects/ImpactEffects.h"
#include "platform/render/GraphicsContext.h"
#include "platform/render/Light.h"
#include "platform/render/OffscreenTarget.h"
#include "platform/render/Outline.h"

namespace arc {
namespace {
using namespace arc::bench;

constexpr int kWidth = 1080, kHeight = 1920;

enum class Look { AsShipped, NoShadows, NoOutlines, WithImpacts };

void BM_LookAtGuardedStop(benchmark::State& state) {
  const Look look = Look(state.range(0));
  GraphicsContext* g = GraphicsContext::offscreen();
  if (!g) return state.SkipWithError("no OpenGL 3.3 context");
  GameRun run;
  run.engine().screenWidth = kWidth;
  run.engine().screenHeight = kHeight;
  if (std::string why = run.toGuardedWaypoint(); !why.empty())
    return state.SkipWithError(why.c_str());
  run.frames(90);  // the camera has eased in
  Scene& scene = run.engine().scene();
  if (look == Look::NoShadows)
    for (Light* light : scene.findAll<Light>())
      light->shadows = false;
  if (look == Look::NoOutlines)
    for (Outline* o : scene.findAll<Outline>())
      o->setEnabled(false);
  OffscreenTarget target(kWidth, kHeight);
  int frame = 0;
  for (auto _ : state) {
    if (look == Look::WithImpacts) {
      if (frame++ % 20 == 0) {
        // A fresh round in front of the player, as after a throw into a barrel camp.
        Node& player = run.player()->node();
        const Vec3 ahead = player.position() + player.forward() * 6.0f;
        ImpactEffects::blastAt(ahead - kUp * 1.5f);
        ImpactEffects::cutAt(ahead + player.right(), kUp, true);
        ImpactEffects::armourBrokeAt(ahead - player.right());
      }
      run.frames(1);
    }
    g->renderer().render(scene, {0, 0, kWidth, kHeight});
    glFinish();  // count the GPU's work, not just the queueing of it
  }
  state.counters["draws"] = g->renderer().stats().meshes;
  state.counters["effectTris"] = g->renderer().stats().worldTriangles;
}
BENCHMARK(BM_LookAtGuardedStop)
    ->ArgName("look")
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2);

}  // namespace
}  // namespace arc

BENCHMARK_MAIN();
