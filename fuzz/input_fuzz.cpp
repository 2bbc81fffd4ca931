// Input scripts: parse, then play every event into a running engine.
#include "fuzz/FuzzInput.h"
#include "platform/core/Engine.h"
#include "platform/input/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace arc;
  fuzz::setUpOnce();
  Engine engine;
  InputScript script;
  std::string error;
  if (!script.parse(fuzz::text(data, size), "fuzz.json", error)) return 0;
  engine.onInput = [&script](Engine& e) { script.feed(e); };
  for (int frame = 0; frame < 64 && !script.finished(); ++frame)
    engine.step(0.25f);
  return 0;
}
