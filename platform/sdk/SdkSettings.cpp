/*
 * Turns the settings JSON into an SdkSettings, or into one error line naming the file and the
 * dotted field. loadSdkSettings() fetches the document and parseSdkSettings() walks it section by
 * section with FieldReader objects that share one error string: reads go on while it is empty and
 * do nothing after the first failure. Values land in a temporary that replaces the caller's
 * settings only when the whole document has passed. Absent optional fields keep the struct's
 * defaults, so checks between two fields may compare a given value with a default.
 */
#include "platform/sdk/SdkSettings.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <initializer_list>
#include <sstream>

#include "platform/core/Assets.h"
#include "platform/core/JsonRead.h"
#include "platform/sdk/WebUrl.h"
#include "platform/store/Store.h"

namespace arc {
namespace {

using nlohmann::json;

// A value as an error line may show it. A string holding a long run of key characters (the key
// pasted into the wrong field, perhaps with more around it) is described by its length only.
std::string shown(const json& v) {
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    size_t run = 0, longest = 0;
    for (char c : s) {
      // The cast keeps bytes above 127 from reaching isalnum as negative values, which is
      // undefined.
      bool keyChar = std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
      run = keyChar ? run + 1 : 0;
      longest = std::max(longest, run);
    }
    // A whole 86-character key is one run of 86 and is reduced to its length, while a 16-character
    // ad unit id is still quoted. A dot, slash or space resets the run, so the longest unbroken
    // stretch decides.
    if (longest > 24) return "a string of " + std::to_string(s.size()) + " characters";
    return "\"" + s + "\"";
  }
  if (v.is_array() || v.is_object()) return jsonKind(v);
  return v.dump();
}

// Reads the fields of one JSON object, naming the file and the dotted field path on error.
// After the first error every read is a no-op, so callers can read straight through.
class FieldReader {
 public:
  // Keeps references to the object and the error string, so both must outlive the reader; the file
  // name and path are its own copies.
  FieldReader(const json& object, std::string file, std::string path, std::string& error)
      : object_(object), file_(std::move(file)), path_(std::move(path)), error_(error) {}

  bool ok() const { return error_.empty(); }

  // The first error wins; later calls leave its text alone.
  bool fail(const std::string& field, const std::string& what) {
    if (ok()) error_ = file_ + ": " + fieldPath(field) + ": " + what;
    return false;
  }

  // Null means either that the field is absent or that an error is already recorded; callers read
  // nothing in both cases.
  const json* get(const std::string& field, bool required) {
    if (!ok()) return nullptr;
    auto it = object_.find(field);
    if (it == object_.end()) {
      if (required) fail(field, "missing");
      return nullptr;
    }
    return &*it;
  }

  // Secret strings are checked without ever quoting them.
  void string(const std::string& field, std::string& out, bool required,
              bool (*valid)(const std::string&), const char* expected, bool secret = false) {
    const json* v = get(field, required);
    if (!v) return;
    if (!v->is_string()) {
      fail(field, std::string("expected a string (") + expected + ")");
      return;
    }
    std::string s = v->get<std::string>();
    if (!valid(s)) {
      fail(field, std::string("expected ") + expected +
                      (secret ? ", got " + std::to_string(s.size()) + " characters that do not fit"
                              : ", got " + shown(*v)));
      return;
    }
    out = std::move(s);
  }

  // Both bounds are allowed. An absent field leaves out as it was, which is how the struct
  // defaults survive.
  void number(const std::string& field, float& out, float lo, float hi) {
    const json* v = get(field, false);
    if (!v) return;
    if (!v->is_number() || !std::isfinite(v->get<double>()) || v->get<double>() < lo ||
        v->get<double>() > hi) {
      fail(field, "expected a number in [" + formatNumber(lo) + ", " + formatNumber(hi) +
                      "], got " + shown(*v));
      return;
    }
    out = v->get<float>();
  }

  void boolean(const std::string& field, bool& out) {
    const json* v = get(field, false);
    if (!v) return;
    if (!v->is_boolean()) {
      fail(field, "expected true or false, got " + shown(*v));
      return;
    }
    out = v->get<bool>();
  }

  // An optional sub-object; absent reads as empty.
  std::optional<FieldReader> object(const std::string& field) {
    // Static because the returned reader keeps a reference to it after this call ends.
    static const json kEmpty = json::object();
    const json* v = get(field, false);
    // get() gives null for an absent field and also after an error; only the first case may go on
    // with the empty object.
    if (!ok()) return std::nullopt;
    if (v && !v->is_object()) {
      fail(field, "expected an object");
      return std::nullopt;
    }
    // An absent section with required fields still fails on them: with no adUnits, the error says
    // adUnits.banner is missing.
    return FieldReader(v ? *v : kEmpty, file_, fieldPath(field), error_);
  }

  // A misspelt field would silently fall back to its default, so unknown fields are errors.
  // Keys starting with "//" or "_" are comments, as in scene files.
  void rejectUnknown(std::initializer_list<const char*> known) {
    for (auto it = object_.begin(); it != object_.end() && ok(); ++it) {
      const std::string& key = it.key();
      if (key.rfind("//", 0) == 0 || key.rfind('_', 0) == 0) continue;
      bool isKnown = false;
      for (const char* k : known)
        isKnown = isKnown || key == k;
      if (!isKnown) fail(key, "unknown field");
    }
  }

  // Nested readers extend the path, so min inside loadDelaySeconds is reported as
  // adNetwork.loadDelaySeconds.min.
  std::string fieldPath(const std::string& field) const {
    return path_.empty() ? field : path_ + "." + field;
  }

 private:
  static std::string formatNumber(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
  }
  const json& object_;
  std::string file_;
  std::string path_;
  std::string& error_;
};

// Refuses a slash, "." and ".." so that the name stays inside the folder it is joined to, and a
// NUL, where a C string would end early.
bool isPlainFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

// The analytics file shares the save folder with the store: naming one of the game's own files
// would append event lines to the player's progress.
bool isAnalyticsFileName(const std::string& name) {
  return isPlainFileName(name) && !isGameOwnedSaveFile(name);
}

bool isWebUrlString(const std::string& s) {
  return isWebUrl(s);
}

void readTiming(FieldReader& parent, const char* field, FullscreenAdTiming& out) {
  auto r = parent.object(field);
  if (!r) return;
  r->rejectUnknown({"durationSeconds", "closeAfterSeconds"});
  r->number("durationSeconds", out.durationSeconds, 0, 3600);
  r->number("closeAfterSeconds", out.closeAfterSeconds, 0, 3600);
  // Defaults take part too: rewarded starts at 15 and 5, so a file giving only durationSeconds 3
  // fails because 5 is more than 3. Testing ok() first skips the comparison when either value was
  // already refused.
  if (r->ok() && out.closeAfterSeconds > out.durationSeconds)
    r->fail("closeAfterSeconds", "must not be more than durationSeconds");
}

void readAdNetwork(FieldReader& root, AdNetworkSettings& out) {
  auto r = root.object("adNetwork");
  if (!r) return;
  r->rejectUnknown({"initDelaySeconds", "consentApplies", "loadDelaySeconds", "loadFailureRate",
                    "fillRate", "displayFailureRate", "bannerRefreshSeconds", "interstitial",
                    "rewarded", "autoClose"});
  r->number("initDelaySeconds", out.initDelaySeconds, 0, 600);
  r->boolean("consentApplies", out.consentApplies);
  if (auto delay = r->object("loadDelaySeconds")) {
    delay->rejectUnknown({"min", "max"});
    delay->number("min", out.loadDelayMinSeconds, 0, 600);
    delay->number("max", out.loadDelayMaxSeconds, 0, 600);
    // Giving only min as 3 fails here against the default max of 2.
    if (delay->ok() && out.loadDelayMinSeconds > out.loadDelayMaxSeconds)
      delay->fail("max", "must not be less than min");
  }
  r->number("loadFailureRate", out.loadFailureRate, 0, 1);
  r->number("fillRate", out.fillRate, 0, 1);
  r->number("displayFailureRate", out.displayFailureRate, 0, 1);
  r->number("bannerRefreshSeconds", out.bannerRefreshSeconds, 1, 3600);
  readTiming(*r, "interstitial", out.interstitial);
  readTiming(*r, "rewarded", out.rewarded);
  r->boolean("autoClose", out.autoClose);
}

// A boolean forces the answer, "auto" clears it so that the interfaces are asked, and an absent
// field changes nothing.
void readNetwork(FieldReader& root, std::optional<bool>& out) {
  const json* v = root.get("networkReachable", false);
  if (!v) return;
  if (v->is_boolean())
    out = v->get<bool>();
  else if (v->is_string() && v->get<std::string>() == "auto")
    out.reset();
  else
    root.fail("networkReachable", "expected true, false or \"auto\", got " + shown(*v));
}

}  // namespace

bool isSdkKey(const std::string& key) {
  if (key.size() != 86) return false;
  for (char c : key)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_')) return false;
  return true;
}

// Uppercase digits are refused, so an id containing A to F fails even at the right length.
bool isAdUnitId(const std::string& id) {
  if (id.size() != 16) return false;
  for (char c : id)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

std::string maskKey(const std::string& key) {
  if (key.empty()) return "(none)";
  // Shows at most a quarter of the key and never more than four characters: a key of 86 shows 4,
  // one of 8 shows 2 and one of 3 shows none.
  return key.substr(0, std::min<size_t>(4, key.size() / 4)) + "... (" + std::to_string(key.size()) +
         " characters)";
}

bool parseSdkSettings(const json& doc, const std::string& fileName, SdkSettings& out,
                      std::string& error) {
  // FieldReader takes any text in error as a failure, so a message left from an earlier call would
  // stop every read.
  error.clear();
  if (!doc.is_object()) {
    error = fileName + ": expected a JSON object at the top";
    return false;
  }
  SdkSettings s;
  FieldReader root(doc, fileName, "", error);
  // Names are checked before values, so a misspelt required field is reported as unknown rather
  // than as missing.
  root.rejectUnknown({"sdkKey", "adUnits", "legalPageUrl", "storePageUrl", "networkReachable",
                      "adNetwork", "social", "analytics"});
  // Passed as secret, so a malformed key is described by its length alone.
  root.string("sdkKey", s.sdkKey, true, isSdkKey, "86 characters of letters, digits, '-' and '_'",
              true);
  if (auto units = root.object("adUnits")) {
    units->rejectUnknown({"banner", "interstitial", "rewarded"});
    const char* form = "16 lowercase hexadecimal characters";
    units->string("banner", s.bannerAdUnitId, true, isAdUnitId, form);
    units->string("interstitial", s.interstitialAdUnitId, true, isAdUnitId, form);
    units->string("rewarded", s.rewardedAdUnitId, true, isAdUnitId, form);
  }
  root.string("legalPageUrl", s.legalPageUrl, true, isWebUrlString, "an http or https address");
  root.string("storePageUrl", s.storePageUrl, false, isWebUrlString, "an http or https address");
  readNetwork(root, s.networkReachable);
  readAdNetwork(root, s.adNetwork);
  if (auto social = root.object("social")) {
    social->rejectUnknown({"initDelaySeconds", "initSucceeds"});
    social->number("initDelaySeconds", s.social.initDelaySeconds, 0, 600);
    social->boolean("initSucceeds", s.social.initSucceeds);
  }
  if (auto analytics = root.object("analytics")) {
    analytics->rejectUnknown({"fileName"});
    analytics->string("fileName", s.analyticsFileName, false, isAnalyticsFileName,
                      "a plain file name (no folders) that is not one of the game's own save "
                      "files (store.*, arcblade*)");
  }
  if (!error.empty()) return false;
  out = std::move(s);
  return true;
}

bool loadSdkSettings(const std::string& path, SdkSettings& out, std::string& error) {
  json doc;
  if (!Assets::instance().readJson(path, doc, error)) return false;
  // The label in field errors is what resolve() returns for the path.
  return parseSdkSettings(doc, Assets::instance().resolve(path), out, error);
}

}  // namespace arc
