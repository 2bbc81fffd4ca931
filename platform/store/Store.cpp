/*
 * Holds integers and strings in two maps and moves them to and from a JSON document whose data
 * object carries a checksum. Opening sets the folder, clears the maps and fills them from the
 * first copy that passes its checks; a copy that fails one is renamed away and noted. Setters and
 * deletes change memory only, so a change reaches the disk at the next save. Saving depends on the
 * order write, sync, rotate, sync folder.
 */
#include "platform/store/Store.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/core/FileRead.h"
#include "platform/core/JsonRead.h"
#include "platform/core/Log.h"

namespace arc {
namespace fs = std::filesystem;
namespace {

constexpr const char* kFile = "store.json";
constexpr const char* kPrevious = "store.prev.json";
constexpr const char* kTemp = "store.json.tmp";
constexpr size_t kMaxStoreBytes = size_t(1) << 20;

// Hashes the bytes with 64-bit wraparound. The start value, the multiplier and the order of xor
// and multiply are part of the file format: change one and existing files fail their checksum.
uint64_t fnv1a(const std::string& s) {
  uint64_t h = 1469598103934665603ull;
  // Unsigned, so that bytes above 127 are not sign-extended into the upper bits of the hash.
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

std::string hex(uint64_t v) {
  // Sixteen digits and the terminator. Zero padding keeps the width fixed, so 255 becomes
  // 00000000000000ff and sums can be compared as strings.
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

bool writeAndSync(const std::string& path, const std::string& data, std::string& err) {
  // Truncating discards whatever an interrupted save left under this name.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) {
    err = path + ": " + std::strerror(errno);
    return false;
  }
  size_t done = 0;
  // One write may take only part of the data, so the loop goes on from the byte reached; an
  // interrupted call is simply repeated.
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = path + ": " + std::strerror(errno);
      ::close(fd);
      return false;
    }
    done += size_t(n);
  }
  // The contents must be on disk before the caller renames the file, or a power loss could leave
  // the final name on incomplete data.
  if (::fsync(fd) != 0) {
    err = path + ": " + std::strerror(errno);
    ::close(fd);
    return false;
  }
  ::close(fd);
  return true;
}

// A rename is a change to the folder, so it needs a sync of its own. This is best effort: failure
// is not reported.
void syncFolder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

}  // namespace

std::string defaultSaveFolder() {
  // A variable that is set but empty counts as unset.
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/arcblade";
  if (const char* h = std::getenv("HOME"); h && *h)
    return std::string(h) + "/.local/share/arcblade";
  return ".arcblade";
}

std::string Store::filePath() const {
  return folder_.empty() ? "" : folder_ + "/" + kFile;
}

// Returns false with `problem` left empty when the file is missing, and with a reason when it is
// damaged; open() relies on that difference.
bool Store::loadFile(const std::string& path, std::string& problem) {
  std::error_code ec;
  // The link itself is examined, not what it points to, so a dangling link counts as present.
  if (!fs::exists(fs::symlink_status(path, ec))) return false;  // missing: no problem to report
  std::string text;
  if (!readRegularFile(path, kMaxStoreBytes, text, problem)) {
    // Drops as many characters as a leading "path: " takes, because keepAside() puts the path in
    // front again. The min keeps substr from throwing on a shorter message.
    problem = problem.substr(std::min(problem.size(), path.size() + 2));
    return false;
  }
  nlohmann::json doc;
  std::string parseError;
  if (!parseJson(text, path, doc, parseError) || !doc.is_object()) {
    problem = "not valid JSON";  // the details could quote the player's data
    return false;
  }
  auto data = doc.find("data");
  auto sum = doc.find("checksum");
  if (data == doc.end() || !data->is_object() || sum == doc.end() || !sum->is_string()) {
    problem = "missing \"data\" or \"checksum\"";
    return false;
  }
  // The sum covers the compact dump of the parsed object, not the bytes of the file. Indentation
  // therefore does not matter, and the library's sorted keys give the same text as when saving.
  if (sum->get<std::string>() != hex(fnv1a(data->dump()))) {
    problem = "checksum does not match";
    return false;
  }
  std::map<std::string, int32_t> ints;
  std::map<std::string, std::string> strings;
  for (auto& [k, v] : data->items()) {
    int64_t x = 0;
    if (v.is_number_integer()) {
      // A number that does not fit 32 bits, such as 3000000000, rejects the whole file instead of
      // being cut down.
      if (!jsonInt(v, INT32_MIN, INT32_MAX, x)) {
        problem = "value of \"" + k + "\" is out of range";
        return false;
      }
      ints[k] = int32_t(x);
    } else if (v.is_string()) {
      strings[k] = v.get<std::string>();
    } else {
      problem = "value of \"" + k + "\" is neither an integer nor a string";
      return false;
    }
  }
  // Values are gathered in locals and moved in only here, so a file that fails halfway leaves the
  // maps as they were.
  ints_ = std::move(ints);
  strings_ = std::move(strings);
  return true;
}

// Moves a damaged file out of the way under a name no earlier copy has, so that neither the
// next save nor a later damaged file can overwrite it. Returns the note for the load report.
std::string Store::keepAside(const std::string& path, const std::string& problem) {
  char stamp[32];
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  // The stamp is in UTC, so the machine's time zone does not affect it.
  gmtime_r(&now, &tm);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  std::error_code ec;
  std::string aside;
  // The first copy in a given second gets the plain stamp; further ones get "-2", "-3" and so on.
  for (int n = 1;; ++n) {
    aside = path + ".corrupt-" + stamp + (n > 1 ? "-" + std::to_string(n) : "");
    if (!fs::exists(fs::symlink_status(aside, ec))) break;
  }
  fs::rename(path, aside, ec);
  std::string note = path + ": " + problem + "; " +
                     (ec ? "could not be kept aside (" + ec.message() + ")" : "kept as " + aside);
  log::warn("store: ", note);
  return note;
}

void Store::open(const std::string& folder) {
  folder_ = folder;
  ints_.clear();
  strings_.clear();
  loadReport_.clear();
  lastError_.clear();
  if (folder_.empty()) return;
  const std::string main = folder_ + "/" + kFile;
  const std::string previous = folder_ + "/" + kPrevious;
  std::string problem;
  if (loadFile(main, problem)) return;
  std::vector<std::string> notes;
  // An empty problem means the main file is missing, so there is nothing to move.
  if (!problem.empty()) notes.push_back(keepAside(main, problem));
  std::string prevProblem;
  // When both files are missing, as on a first start, no note is made and the report stays empty.
  if (loadFile(previous, prevProblem)) {
    notes.push_back(problem.empty() ? main + ": missing; read the previous copy"
                                    : "read the previous copy");
  } else if (!prevProblem.empty()) {
    notes.push_back(keepAside(previous, prevProblem));
    notes.push_back("starting empty");
  }
  for (const std::string& n : notes)
    loadReport_ += (loadReport_.empty() ? "" : "; ") + n;
}

// Ignores case, so "Store.JSON" matches. The dot belongs to the first prefix: "store.json.tmp"
// matches but "storefront.txt" does not, while anything that starts with "arcblade" does.
bool isGameOwnedSaveFile(const std::string& name) {
  std::string lower;
  for (char c : name)
    lower += char(std::tolower(static_cast<unsigned char>(c)));
  return lower.rfind("store.", 0) == 0 || lower.rfind("arcblade", 0) == 0;
}

// Looks at integers only: a key that holds a string gives the fallback, not a conversion.
int32_t Store::getInt(const std::string& key, int32_t fallback) const {
  auto it = ints_.find(key);
  return it == ints_.end() ? fallback : it->second;
}

void Store::setInt(const std::string& key, int32_t value) {
  // A key lives in one map at a time. Otherwise save(), which writes strings after integers into
  // one object, would let an old string replace the new integer.
  strings_.erase(key);
  ints_[key] = value;
}

std::string Store::getString(const std::string& key, const std::string& fallback) const {
  auto it = strings_.find(key);
  return it == strings_.end() ? fallback : it->second;
}

void Store::setString(const std::string& key, const std::string& value) {
  ints_.erase(key);
  strings_[key] = value;
}

bool Store::hasKey(const std::string& key) const {
  return ints_.count(key) > 0 || strings_.count(key) > 0;
}

void Store::deleteKey(const std::string& key) {
  ints_.erase(key);
  strings_.erase(key);
}

void Store::deleteAll() {
  ints_.clear();
  strings_.clear();
}

bool Store::save() {
  lastError_.clear();
  // Without a folder the store is memory only, and saving counts as a success.
  if (folder_.empty()) return true;
  std::error_code ec;
  // The error is not examined here; if the folder cannot be made, opening the temporary file fails
  // and reports it.
  fs::create_directories(folder_, ec);
  nlohmann::json data = nlohmann::json::object();
  for (auto& [k, v] : ints_)
    data[k] = v;
  for (auto& [k, v] : strings_)
    data[k] = v;
  // Must hash the same compact dump that loadFile() recomputes; the indented text written below is
  // only for layout.
  nlohmann::json doc = {{"version", 1}, {"data", data}, {"checksum", hex(fnv1a(data.dump()))}};
  std::string main = folder_ + "/" + kFile;
  std::string temp = folder_ + "/" + kTemp;
  if (!writeAndSync(temp, doc.dump(2) + "\n", lastError_)) {
    log::error("store: save failed: ", lastError_);
    return false;
  }
  if (simulateCrashBeforeRename) return false;
  if (fs::exists(main)) {
    // The current file becomes the previous good copy; a crash before the next rename leaves
    // that copy for the loader.
    fs::rename(main, folder_ + "/" + kPrevious, ec);
    if (ec) {
      lastError_ = main + ": " + ec.message();
      log::error("store: save failed: ", lastError_);
      return false;
    }
  }
  fs::rename(temp, main, ec);
  if (ec) {
    lastError_ = temp + ": " + ec.message();
    log::error("store: save failed: ", lastError_);
    return false;
  }
  // Comes after both renames, so one sync covers the two name changes.
  syncFolder(folder_);
  return true;
}

}  // namespace arc
