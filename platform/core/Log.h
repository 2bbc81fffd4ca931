#pragma once
// Levelled log lines to stderr and, once a save folder is known, to its log file.
#include <sstream>
#include <string>
#include <string_view>

namespace arc::log {

enum class Level { Debug = 0, Info = 1, Warn = 2, Error = 3, Off = 4 };

void setLevel(Level level);              // lines below it are dropped (default Info)
void setStderr(bool on);                 // tests switch stderr off
bool openFile(const std::string& path);  // appends; false when it cannot be opened
void closeFile();
void write(Level level, std::string_view message);

// Last lines written, for tests that check the wording of a log line.
const std::string& lastLine();
int lineCount();

template <class... A>
void debug(const A&... a) {
  std::ostringstream s;
  (s << ... << a);
  write(Level::Debug, s.str());
}
template <class... A>
void info(const A&... a) {
  std::ostringstream s;
  (s << ... << a);
  write(Level::Info, s.str());
}
template <class... A>
void warn(const A&... a) {
  std::ostringstream s;
  (s << ... << a);
  write(Level::Warn, s.str());
}
template <class... A>
void error(const A&... a) {
  std::ostringstream s;
  (s << ... << a);
  write(Level::Error, s.str());
}

}  // namespace arc::log
