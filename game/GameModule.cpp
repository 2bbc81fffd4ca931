/*
 * Fills the component registry by calling the registration function of each module in turn, the
 * platform's modules first and the game's after them. Scene and prefab data can only use component
 * types that were registered, so this has to run before such data is loaded.
 */
#include "game/GameModule.h"

#include "game/ads/AdsModule.h"
#include "game/audio/Sfx.h"
#include "game/cutting/CuttingModule.h"
#include "game/effects/EffectsModule.h"
#include "game/enemies/AirModule.h"
#include "game/enemies/AxesModule.h"
#include "game/enemies/EnemiesModule.h"
#include "game/enemies/PopulationModule.h"
#include "game/flow/FlowModule.h"
#include "game/player/PlayerModule.h"
#include "game/ropes/RopesModule.h"
#include "platform/anim/AnimModule.h"
#include "platform/core/MeshFilter.h"
#include "platform/core/Registry.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/render/RenderModule.h"
#include "platform/rope/RopeModule.h"
#include "platform/sdk/SdkModule.h"
#include "platform/slicer/SlicerModule.h"
#include "platform/spline/SplineModule.h"
#include "platform/ui/UiModule.h"

namespace arc {

// A new module needs its call added here, or its components stay unknown to loaded data. The fuzz
// harnesses guard this with a static so that it runs once per process.
void registerAllComponents() {
  registerCoreComponents();
  registerPhysicsComponents();
  registerRopeComponents();
  registerRenderComponents();
  registerUiComponents();
  registerAnimComponents();
  registerSplineComponents();
  registerSlicerComponents();
  registerSdkComponents();
  registerFlowComponents();
  registerAdsComponents();
  registerPlayerComponents();
  registerEnemiesComponents();
  registerCuttingComponents();
  registerAxesComponents();
  registerAirComponents();
  registerPopulationComponents();
  registerRopesComponents();
  sfx::listenToEngine();
  registerEffectsComponents();
}

}  // namespace arc
