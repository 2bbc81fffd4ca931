// Animation clips and controllers: the input is read as both, and a clip that loads is sampled
// across its length.
#include "fuzz/FuzzInput.h"
#include "platform/anim/AnimLoader.h"
#include "platform/core/JsonRead.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace arc;
  fuzz::setUpOnce();
  nlohmann::json doc;
  std::string error;
  if (!parseJson(fuzz::text(data, size), "fuzz.json", doc, error)) return 0;
  if (auto clip = parseClip(doc, "fuzz.json", error)) {
    for (const BoneTrack& track : clip->tracks)
      for (float t = -0.5f; t <= clip->length + 0.5f; t += clip->length / 8 + 0.01f) {
        (void)track.position.sample(t);
        (void)track.rotation.sample(t);
      }
  }
  auto controller = parseController(doc, "fuzz.json", error);
  return 0;
}
