/*
 * Makes the UI available to the engine: component types go into the registry, the painter into the
 * renderer's overlays, and a name lookup into the input scripts.
 */
#include "platform/ui/UiModule.h"

#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/input/InputScript.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIGroup.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UIText.h"
#include "platform/ui/UiPainter.h"

namespace arc {

void registerUiComponents() {
  auto& registry = ComponentRegistry::instance();
  registry.add<UIRect>();
  registry.add<UIGroup>();
  registry.add<UIImage>();
  registry.add<UIText>();
  registry.add<UIButton>();

  // Guards what follows, not the registrations above: a second push would leave paintUi in the
  // overlay list twice.
  static bool hooked = false;
  if (hooked) return;
  hooked = true;
  Renderer::overlays().push_back(paintUi);
  // Input scripts tap controls by node name.
  InputScript::controlLocator() = [](Engine& e, const std::string& name, Vec2& out) {
    Node* node = e.scene().findByName(name);
    auto* rect = node ? node->getComponent<UIRect>() : nullptr;
    // An unknown name, or a node without a UIRect, leaves out untouched.
    if (!rect) return false;
    out = rect->screenRect().center();
    return true;
  };
}

}  // namespace arc
