/*
 * Keeps parameters in a vector searched from the front, so insertion order survives and each
 * lookup takes linear time.
 */
#include "platform/sdk/EventParams.h"

namespace arc {

EventParams& EventParams::set(const std::string& key, EventValue value) {
  for (auto& [k, v] : entries_) {
    if (k == key) {
      v = std::move(value);
      return *this;
    }
  }
  entries_.emplace_back(key, std::move(value));
  return *this;
}

// The pointer leads into the table itself; setting a new key may move the entries and invalidate
// it.
const EventValue* EventParams::find(const std::string& key) const {
  for (const auto& [k, v] : entries_)
    if (k == key) return &v;
  return nullptr;
}

}  // namespace arc
