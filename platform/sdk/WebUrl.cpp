#include "platform/sdk/WebUrl.h"

#include <cctype>

namespace arc {
namespace {

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

// Unreserved, reserved and '%' of RFC 3986; everything else must be percent-encoded.
bool isUrlChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (std::isalnum(u)) return true;
  static constexpr std::string_view kAllowed = "-._~:/?#[]@!$&'()*+,;=%";
  return kAllowed.find(c) != std::string_view::npos;
}

// Host (name, IPv4 or bracketed IPv6) and optional port; user info is refused so that an
// address cannot disguise where it leads.
bool isAuthority(std::string_view a) {
  if (a.empty()) return false;
  for (char c : a) {
    const auto u = static_cast<unsigned char>(c);
    if (!(std::isalnum(u) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']' || c == '_'))
      return false;
  }
  return std::isalnum(static_cast<unsigned char>(a.front())) || a.front() == '[';
}

}  // namespace

bool isWebUrl(std::string_view url) {
  size_t schemeLength = 0;
  if (startsWithNoCase(url, "https://"))
    schemeLength = 8;
  else if (startsWithNoCase(url, "http://"))
    schemeLength = 7;
  else
    return false;
  for (char c : url)
    if (!isUrlChar(c)) return false;
  const std::string_view rest = url.substr(schemeLength);
  const size_t end = rest.find_first_of("/?#");
  return isAuthority(rest.substr(0, end));
}

}  // namespace arc
