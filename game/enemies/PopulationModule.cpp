/*
 * Adds the slot and insert behaviours, along with BuildController, to the one shared registry that
 * scene files use.
 */
#include "game/enemies/PopulationModule.h"

#include "game/enemies/BuildController.h"
#include "game/enemies/InsertActivator.h"
#include "game/enemies/InsertController.h"
#include "platform/core/Registry.h"

namespace arc {

void registerPopulationComponents() {
  auto& registry = ComponentRegistry::instance();
  registry.add<InsertActivator>();
  registry.add<InsertController>();
  registry.add<BuildController>();
}

}  // namespace arc
