#include "platform/store/Store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/Log.h"

namespace arc {
namespace fs = std::filesystem;
namespace {

constexpr const char* kFile = "store.json";
constexpr const char* kPrevious = "store.prev.json";
constexpr const char* kTemp = "store.json.tmp";

uint64_t fnv1a(const std::string& s) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

std::string hex(uint64_t v) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

bool writeAndSync(const std::string& path, const std::string& data, std::string& err) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) {
    err = path + ": " + std::strerror(errno);
    return false;
  }
  size_t done = 0;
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
  if (::fsync(fd) != 0) {
    err = path + ": " + std::strerror(errno);
    ::close(fd);
    return false;
  }
  ::close(fd);
  return true;
}

void syncFolder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

}  // namespace

std::string defaultSaveFolder() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/arcblade";
  if (const char* h = std::getenv("HOME"); h && *h)
    return std::string(h) + "/.local/share/arcblade";
  return ".arcblade";
}

std::string Store::filePath() const {
  return folder_.empty() ? "" : folder_ + "/" + kFile;
}

bool Store::loadFile(const std::string& path, std::string& problem) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream ss;
  ss << in.rdbuf();
  nlohmann::json doc = nlohmann::json::parse(ss.str(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    problem = "not valid JSON";
    return false;
  }
  auto data = doc.find("data");
  auto sum = doc.find("checksum");
  if (data == doc.end() || !data->is_object() || sum == doc.end() || !sum->is_string()) {
    problem = "missing \"data\" or \"checksum\"";
    return false;
  }
  if (sum->get<std::string>() != hex(fnv1a(data->dump()))) {
    problem = "checksum does not match";
    return false;
  }
  std::map<std::string, int32_t> ints;
  std::map<std::string, std::string> strings;
  for (auto& [k, v] : data->items()) {
    if (v.is_number_integer()) {
      int64_t x = v.get<int64_t>();
      if (x < INT32_MIN || x > INT32_MAX) {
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
  ints_ = std::move(ints);
  strings_ = std::move(strings);
  return true;
}

void Store::open(const std::string& folder) {
  folder_ = folder;
  ints_.clear();
  strings_.clear();
  loadReport_.clear();
  lastError_.clear();
  if (folder_.empty()) return;
  std::string main = folder_ + "/" + kFile;
  std::string problem;
  if (loadFile(main, problem)) return;
  if (!problem.empty()) {
    // Keep the damaged file for inspection instead of overwriting it on the next save.
    std::string aside = main + ".corrupt-" + std::to_string(std::time(nullptr));
    std::error_code ec;
    fs::rename(main, aside, ec);
    loadReport_ = main + ": " + problem + "; kept as " + aside;
    log::warn("store: ", loadReport_);
  }
  std::string prevProblem;
  if (loadFile(folder_ + "/" + kPrevious, prevProblem)) {
    if (loadReport_.empty())
      loadReport_ = main + ": missing; read the previous copy";
    else
      loadReport_ += "; read the previous copy";
    return;
  }
}

int32_t Store::getInt(const std::string& key, int32_t fallback) const {
  auto it = ints_.find(key);
  return it == ints_.end() ? fallback : it->second;
}

void Store::setInt(const std::string& key, int32_t value) {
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
  if (folder_.empty()) return true;
  std::error_code ec;
  fs::create_directories(folder_, ec);
  nlohmann::json data = nlohmann::json::object();
  for (auto& [k, v] : ints_)
    data[k] = v;
  for (auto& [k, v] : strings_)
    data[k] = v;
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
  syncFolder(folder_);
  return true;
}

}  // namespace arc
