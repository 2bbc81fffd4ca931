#pragma once
// One analytics event's flat parameter table: string keys mapped to strings, integers, floats or
// bools, kept in the order they were added (no nesting).
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace arc {

using EventValue = std::variant<std::string, int32_t, float, bool>;

class EventParams {
 public:
  using Entry = std::pair<std::string, EventValue>;

  // Setting a key again replaces its value and keeps its first position. One overload per
  // value type so that a literal never converts silently (a float to an int, a char* to a bool).
  EventParams& set(const std::string& key, EventValue value);
  EventParams& set(const std::string& key, const char* value) {
    return set(key, std::string(value));
  }
  EventParams& set(const std::string& key, std::string value) {
    return set(key, EventValue(std::move(value)));
  }
  EventParams& set(const std::string& key, int32_t value) { return set(key, EventValue(value)); }
  EventParams& set(const std::string& key, float value) { return set(key, EventValue(value)); }
  EventParams& set(const std::string& key, double value) { return set(key, float(value)); }
  EventParams& set(const std::string& key, bool value) { return set(key, EventValue(value)); }

  const EventValue* find(const std::string& key) const;
  const std::vector<Entry>& entries() const { return entries_; }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

 private:
  std::vector<Entry> entries_;
};

struct AnalyticsEvent {
  std::string name;
  EventParams params;
};

}  // namespace arc
