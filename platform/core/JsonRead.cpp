/*
 * Parses JSON text with the nlohmann library and says where in the document a failure happened. A
 * parser callback passes each event to PathTracker, whose stack of levels mirrors the containers
 * open at that moment, and parseJson turns that stack into a path for the message. readJsonFile
 * puts a size-limited file read in front, while jsonInt, jsonFloat and jsonKind check or describe
 * single values that are already parsed.
 */
#include "platform/core/JsonRead.h"

#include <cfloat>
#include <cmath>
#include <vector>

#include "platform/core/FileRead.h"

namespace arc {
namespace {

using nlohmann::json;

// Thrown out of the parser callback to stop the parse at once; it has no base class, so only its
// own handler catches it.
struct TooDeep {};

// Follows the parser through the document so that an error can say where it happened.
class PathTracker {
 public:
  bool onEvent(json::parse_event_t event, const json& parsed) {
    using E = json::parse_event_t;
    switch (event) {
      case E::object_start:
      case E::array_start:
        if (levels_.size() >= kMaxJsonDepth) throw TooDeep{};
        levels_.push_back({event == E::array_start, 0, ""});
        break;
      case E::key:
        if (!levels_.empty()) levels_.back().key = parsed.get<std::string>();
        break;
      case E::object_end:
      case E::array_end:
        if (!levels_.empty()) levels_.pop_back();
        // Runs after the pop, because the closed container is itself an element of its parent.
        elementDone();
        break;
      case E::value:
        elementDone();
        break;
    }
    // Returning true keeps the element; false would make the parser discard it.
    return true;
  }

  // Very deep paths keep their first and last steps, so the error stays one short line.
  std::string path() const {
    constexpr size_t kHead = 8, kTail = 4;
    std::string p;
    for (size_t i = 0; i < levels_.size(); ++i) {
      // With 15 levels, steps 0 to 7 are printed, then "/...", then 11 to 14. Up to 12 levels are
      // printed whole.
      if (levels_.size() > kHead + kTail && i == kHead) {
        p += "/...";
        i = levels_.size() - kTail;
      }
      const Level& l = levels_[i];
      if (l.array)
        p += "/" + std::to_string(l.index);
      else if (!l.key.empty())
        p += "/" + l.key;
    }
    return p.empty() ? "/" : p;
  }

 private:
  struct Level {
    bool array;
    size_t index;
    std::string key;
  };
  // After an element, an error is in its container (the next element, or a missing key).
  void elementDone() {
    // In {"a": [1, x the 1 moves the array's index to 1, so the error at x is reported at /a/1.
    if (levels_.empty()) return;
    if (levels_.back().array)
      ++levels_.back().index;
    else
      levels_.back().key.clear();
  }
  std::vector<Level> levels_;
};

// "[json.exception.parse_error.101] parse error at ..." -> "parse error at ..."
std::string withoutLibraryTag(const char* what) {
  std::string s = what;
  if (s.rfind("[json.exception.", 0) == 0)
    if (size_t end = s.find("] "); end != std::string::npos) s.erase(0, end + 2);
  return s;
}

}  // namespace

bool parseJson(const std::string& text, const std::string& file, json& out, std::string& error) {
  PathTracker tracker;
  auto fail = [&](const std::string& what) {
    error = file + ": at " + tracker.path() + ": " + what;
    return false;
  };
  try {
    // `out` is assigned only after the whole text has parsed, so a failure leaves its old value.
    // The handlers go from narrow to wide, since parse_error is also a json::exception.
    out = json::parse(
        text, [&](int, json::parse_event_t e, json& parsed) { return tracker.onEvent(e, parsed); });
  } catch (const TooDeep&) {
    return fail("nested more than " + std::to_string(kMaxJsonDepth) + " levels deep");
  } catch (const json::parse_error& e) {
    return fail("not valid JSON: " + withoutLibraryTag(e.what()));
  } catch (const json::exception& e) {
    return fail(withoutLibraryTag(e.what()));
  } catch (const std::exception& e) {
    return fail(e.what());
  }
  return true;
}

bool readJsonFile(const std::string& path, size_t maxBytes, json& out, std::string& error) {
  std::string text;
  if (!readRegularFile(path, maxBytes, text, error)) return false;
  return parseJson(text, path, out, error);
}

bool jsonInt(const json& v, int64_t lo, int64_t hi, int64_t& out) {
  if (v.is_number_unsigned()) {
    uint64_t u = v.get<uint64_t>();
    // Compared as unsigned, so a value above the int64_t range is refused instead of turning
    // negative. A negative `hi` is tested first, because its cast would give a huge limit.
    if (hi < 0 || u > uint64_t(hi) || (lo > 0 && u < uint64_t(lo))) return false;
    out = int64_t(u);
    return true;
  }
  // A number written with a fraction or exponent, such as 3.0, is stored as floating point and
  // refused.
  if (!v.is_number_integer()) return false;
  int64_t x = v.get<int64_t>();
  if (x < lo || x > hi) return false;
  out = x;
  return true;
}

bool jsonFloat(const json& v, float& out) {
  if (!v.is_number()) return false;
  double d = v.get<double>();
  // 1e39 is finite as a double but beyond the float range, where the cast below would be
  // undefined.
  if (!std::isfinite(d) || std::fabs(d) > double(FLT_MAX)) return false;
  out = float(d);
  return true;
}

std::string jsonKind(const json& v) {
  switch (v.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return "a boolean";
    case json::value_t::string:
      return "a string";
    case json::value_t::array:
      return "an array";
    case json::value_t::object:
      return "an object";
    case json::value_t::number_float:
      return "a number";
    case json::value_t::binary:
      return "binary data";
    case json::value_t::discarded:
      return "nothing";
    // Signed and unsigned integers both end up here.
    default:
      return "an integer";
  }
}

}  // namespace arc
