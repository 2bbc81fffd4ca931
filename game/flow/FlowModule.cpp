/*
 * Makes the flow behaviours available to scene files by adding each type to the shared component
 * registry, then hooks up the UI control locator and the run report sections.
 */
#include "game/flow/FlowModule.h"

#include "game/flow/CoinFlight.h"
#include "game/flow/Confetti.h"
#include "game/flow/FPSDisplay1.h"
#include "game/flow/FingerMovement.h"
#include "game/flow/FlowReport.h"
#include "game/flow/ModeChoice.h"
#include "game/flow/ModeOnly.h"
#include "game/flow/NoSleep.h"
#include "game/flow/PauseMenu.h"
#include "game/flow/SceneController.h"
#include "game/flow/ShownWith.h"
#include "game/flow/SlideIn.h"
#include "game/flow/UiControlLocator.h"
#include "game/flow/UpgradeAffordance.h"
#include "platform/core/Registry.h"

namespace arc {

void registerFlowComponents() {
  auto& registry = ComponentRegistry::instance();
  registry.add<SceneController>();
  registry.add<Confetti>();
  registry.add<FingerMovement>();
  registry.add<FPSDisplay1>();
  registry.add<NoSleep>();
  registry.add<ModeOnly>();
  registry.add<ModeChoice>();
  registry.add<PauseMenu>();
  registry.add<UpgradeAffordance>();
  registry.add<SlideIn>();
  registry.add<CoinFlight>();
  registry.add<ShownWith>();
  // These two calls register no component; they sit here so that a single call to
  // registerFlowComponents() sets up the whole flow layer.
  installUiControlLocator();
  addFlowReportSections();
}

}  // namespace arc
