/*
 * Registers the fourteen shuriken and cutting behaviours with the shared component registry in a
 * single call. Scene files draw on that registry, so the call belongs before the loading of a
 * scene that uses one of these types. A new behaviour in this group needs its header included here
 * and its own add line below.
 */
#include "game/cutting/CuttingModule.h"

#include "game/cutting/ArmorController.h"
#include "game/cutting/ArmorPiece.h"
#include "game/cutting/Barrel.h"
#include "game/cutting/CenterToChest.h"
#include "game/cutting/CutHolder.h"
#include "game/cutting/DelayUncut.h"
#include "game/cutting/DestroyIfFallen.h"
#include "game/cutting/EnemyCutter.h"
#include "game/cutting/KeshFixMassSmart.h"
#include "game/cutting/KeshFixPivot.h"
#include "game/cutting/KillPart.h"
#include "game/cutting/ShurikenController.h"
#include "game/cutting/SkinnedMeshRendererUpdate.h"
#include "game/cutting/TrailRenderer_Local.h"
#include "platform/core/Registry.h"

namespace arc {

void registerCuttingComponents() {
  // Bound by reference, so the entries land in the shared registry and not in a copy.
  auto& registry = ComponentRegistry::instance();
  registry.add<ShurikenController>();
  registry.add<EnemyCutter>();
  registry.add<CutHolder>();
  registry.add<DelayUncut>();
  registry.add<KeshFixPivot>();
  registry.add<KeshFixMassSmart>();
  registry.add<TrailRenderer_Local>();
  registry.add<KillPart>();
  registry.add<DestroyIfFallen>();
  registry.add<SkinnedMeshRendererUpdate>();
  registry.add<CenterToChest>();
  registry.add<ArmorController>();
  registry.add<ArmorPiece>();
  registry.add<Barrel>();
}

}  // namespace arc
