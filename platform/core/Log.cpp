/*
 * Filters messages by level and sends the kept ones to stderr and an optional file. All calls
 * share one State, created on first use, which also remembers the last kept line and the count, so
 * both can be read back with every output off.
 */
#include "platform/core/Log.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace arc::log {
namespace {

struct State {
  Level level = Level::Info;
  bool toStderr = true;
  std::FILE* file = nullptr;
  std::string last;
  int count = 0;
};

State& state() {
  static State s;
  return s;
}

const char* tag(Level l) {
  switch (l) {
    case Level::Debug:
      return "debug";
    case Level::Info:
      return "info";
    case Level::Warn:
      return "warn";
    case Level::Error:
      return "error";
    default:
      return "";
  }
}

}  // namespace

void setLevel(Level level) {
  state().level = level;
}
void setStderr(bool on) {
  state().toStderr = on;
}

bool openFile(const std::string& path) {
  // Closing first means a failed open leaves no file, not the old one.
  closeFile();
  state().file = std::fopen(path.c_str(), "a");
  return state().file != nullptr;
}

void closeFile() {
  if (state().file) std::fclose(state().file);
  state().file = nullptr;
}

void write(Level level, std::string_view message) {
  State& s = state();
  // Dropped lines leave lastLine and lineCount unchanged. At Level::Off (4) even Error (3) is
  // dropped.
  if (level < s.level) return;
  s.last.assign(message);
  ++s.count;
  if (s.toStderr)
    std::fprintf(stderr, "[%s] %.*s\n", tag(level), int(message.size()), message.data());
  if (s.file) {
    std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
    std::fprintf(s.file, "%s [%s] %.*s\n", stamp, tag(level), int(message.size()), message.data());
    // Flushed per line so earlier lines survive a crash.
    std::fflush(s.file);
  }
}

const std::string& lastLine() {
  return state().last;
}
int lineCount() {
  return state().count;
}

}  // namespace arc::log
