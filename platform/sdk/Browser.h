#pragma once
// Opens a web address in the system browser: only http and https addresses, started as
// `xdg-open URL` by fork and exec with the address as one argument (no shell ever parses it).
// In record mode (tests, headless runs) addresses are only remembered.
#include <string>
#include <vector>

namespace arc {

class Browser {
 public:
  enum class Mode { Launch, Record };

  explicit Browser(Mode mode = Mode::Launch) : mode_(mode) {}

  // False when the address is refused or the opener could not be started.
  bool open(const std::string& url);

  Mode mode() const { return mode_; }
  void setMode(Mode mode) { mode_ = mode; }
  // The program started with the address; a bare name is searched on PATH.
  void setOpener(std::string program) { opener_ = std::move(program); }
  const std::string& opener() const { return opener_; }
  // Addresses accepted so far (in both modes).
  const std::vector<std::string>& opened() const { return opened_; }

 private:
  bool launch(const std::string& url) const;
  Mode mode_;
  std::string opener_ = "xdg-open";
  std::vector<std::string> opened_;
};

// The full path of `program` (searched on PATH unless it holds a '/'), or "" if not executable.
std::string findExecutable(const std::string& program);

}  // namespace arc
