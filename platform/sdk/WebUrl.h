#pragma once
// Addresses the game may hand to the system browser: http or https, a host, and only characters
// that a URL may carry unescaped (no spaces, no control characters, no quotes or brackets).
#include <string_view>

namespace arc {

bool isWebUrl(std::string_view url);

}  // namespace arc
