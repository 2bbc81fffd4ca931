#include "platform/sdk/FileAnalytics.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace arc {
namespace {

std::string engineSaveFolder() {
  return Engine::exists() ? engine().store.folder() : "";
}

// A float written with its shortest exact digits (0.3f as 0.3, not 0.30000001192092896).
nlohmann::ordered_json floatValue(float v) {
  if (!std::isfinite(v)) return nullptr;
  char digits[32];
  auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
  return std::strtod(std::string(digits, end).c_str(), nullptr);
}

struct ValueToJson {
  nlohmann::ordered_json operator()(const std::string& v) const { return v; }
  nlohmann::ordered_json operator()(int32_t v) const { return v; }
  nlohmann::ordered_json operator()(float v) const { return floatValue(v); }
  nlohmann::ordered_json operator()(bool v) const { return v; }
};

}  // namespace

std::string analyticsLine(const AnalyticsEvent& event) {
  // ordered_json keeps the parameters in the order the game added them.
  nlohmann::ordered_json params = nlohmann::ordered_json::object();
  for (const auto& [key, value] : event.params.entries())
    params[key] = std::visit(ValueToJson{}, value);
  nlohmann::ordered_json line;
  line["event"] = event.name;
  line["params"] = std::move(params);
  // Replace broken UTF-8 rather than throw: an odd string must not lose the whole batch.
  return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

FileAnalytics::FileAnalytics(std::string fileName, std::function<std::string()> folder)
    : fileName_(std::move(fileName)), folder_(folder ? std::move(folder) : engineSaveFolder) {}

void FileAnalytics::reportEvent(const std::string& name, const EventParams& params) {
  if (buffer_.size() >= kMaxBuffered) {
    buffer_.erase(buffer_.begin());
    if (dropped_++ == 0) log::warn("analytics: buffer full; dropping the oldest events");
  }
  buffer_.push_back(AnalyticsEvent{name, params});
  if (std::string folder = folder_(); !folder.empty()) reportFolder_ = std::move(folder);
}

std::string FileAnalytics::filePath() const {
  // Once the engine has gone (the process quits), events go where they were reported.
  std::string folder = folder_();
  if (folder.empty()) folder = reportFolder_;
  if (folder.empty()) return "";
  return (std::filesystem::path(folder) / fileName_).string();
}

bool FileAnalytics::flush() {
  lastError_.clear();
  if (buffer_.empty()) return true;
  const std::string path = filePath();
  if (path.empty()) {
    lastError_ = "analytics: no save folder; events kept";
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  std::string text;
  for (const AnalyticsEvent& e : buffer_)
    text += analyticsLine(e) + "\n";
  // One write of the whole batch, so a failure leaves no half batch behind in most cases.
  std::FILE* file = std::fopen(path.c_str(), "ab");
  bool ok = file && std::fwrite(text.data(), 1, text.size(), file) == text.size();
  if (file) ok = std::fclose(file) == 0 && ok;
  if (!ok) {
    lastError_ = "analytics: cannot append to " + path + "; events kept";
    log::warn(lastError_);
    return false;
  }
  buffer_.clear();
  return true;
}

}  // namespace arc
