/*
 * Builds an engine whose scenes can hold every component the UI tests use, loads fixture scenes
 * into it and steps it; types are registered before the engine is made.
 */
#include "tests/ui/UiFixture.h"

#include <gtest/gtest.h>

#include "platform/core/MeshFilter.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneLoader.h"
#include "platform/render/RenderModule.h"
#include "platform/ui/UiModule.h"

namespace arc::test {

std::unique_ptr<Engine> makeEngine(int width, int height) {
  registerCoreComponents();
  registerRenderComponents();
  registerUiComponents();
  ComponentRegistry::instance().add<Counter>();
  auto e = std::make_unique<Engine>();
  e->screenWidth = width;
  e->screenHeight = height;
  return e;
}

void loadFixture(Engine& engine, const char* name) {
  std::string error = loadSceneFile(std::string(ARC_TEST_DATA) + "/" + name, engine.scene());
  // A fatal assertion returns from this helper alone, so the calling test runs on.
  ASSERT_EQ(error, "");
}

void frame(Engine& engine) {
  engine.step(1.0f / 60);
}

}  // namespace arc::test
