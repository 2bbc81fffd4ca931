// The SDK settings file.
#include "fuzz/FuzzInput.h"
#include "platform/core/JsonRead.h"
#include "platform/sdk/SdkSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace arc;
  fuzz::setUpOnce();
  nlohmann::json doc;
  std::string error;
  // Input that is not JSON stops here, so the settings reader only gets parsed documents. Its own
  // error is ignored: rejecting is fine.
  if (!parseJson(fuzz::text(data, size), "sdk.json", doc, error)) return 0;
  SdkSettings settings;
  parseSdkSettings(doc, "sdk.json", settings, error);
  return 0;
}
