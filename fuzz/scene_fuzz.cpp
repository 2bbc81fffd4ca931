// Scene and prefab files: parse, build the scene (creation hooks run), run one frame.
#include "fuzz/FuzzInput.h"
#include "platform/core/Engine.h"
#include "platform/core/JsonRead.h"
#include "platform/core/SceneLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace arc;
  fuzz::setUpOnce();
  static Engine engine;
  nlohmann::json doc;
  std::string error;
  if (!parseJson(fuzz::text(data, size), "fuzz.json", doc, error)) return 0;
  // The same document as a scene and as a prefab: both readers walk it.
  std::string sceneError = loadSceneJson(doc, "fuzz.json", engine.scene());
  if (sceneError.empty()) engine.step(1.0f / 60);
  engine.resetScene();
  std::string prefabError;
  std::unique_ptr<Node> prefab = buildPrefab(doc, "fuzz.json", prefabError);
  return 0;
}
