/*
 * Checks a web address, then records it or starts the opener program detached from this process.
 * open decides and keeps the list, while launch finds the program and does the forking. Failure is
 * learnt in two steps: the first child's exit status reports a failed second fork, and the pipe
 * reports a failed exec.
 */
#include "platform/sdk/Browser.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/sdk/WebUrl.h"

namespace arc {

std::string findExecutable(const std::string& program) {
  if (program.empty()) return "";
  if (program.find('/') != std::string::npos)
    return ::access(program.c_str(), X_OK) == 0 ? program : "";
  const char* path = std::getenv("PATH");
  std::string_view dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
  while (!dirs.empty()) {
    const size_t colon = dirs.find(':');
    // On the last entry colon is npos, and substr then takes the whole remainder.
    std::string dir(dirs.substr(0, colon));
    dirs = colon == std::string_view::npos ? std::string_view{} : dirs.substr(colon + 1);
    // An empty PATH entry traditionally means the current directory; here it is skipped.
    if (dir.empty()) continue;
    std::string candidate = dir + "/" + program;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

bool Browser::open(const std::string& url) {
  if (!isWebUrl(url)) {
    log::warn("browser: refused to open an address that is not a plain http(s) URL");
    return false;
  }
  // Comes after the address check, so record mode refuses the same addresses as a real launch.
  if (mode_ == Mode::Record) {
    opened_.push_back(url);
    log::info("browser: would open ", url);
    return true;
  }
  if (!launch(url)) return false;
  opened_.push_back(url);
  return true;
}

// Double fork: the opener is re-parented to init, so we never wait for the browser and leave no
// zombie. A close-on-exec pipe tells us whether exec itself succeeded.
bool Browser::launch(const std::string& url) const {
  const std::string program = findExecutable(opener_);
  if (program.empty()) {
    log::warn("browser: cannot open ", url, ": '", opener_, "' was not found");
    return false;
  }
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
    log::warn("browser: cannot open ", url, ": pipe failed");
    return false;
  }
  // Everything the children need is built before fork: only async-signal-safe calls after it.
  char* const argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(url.c_str()),
                        nullptr};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeFds[0]);
    const pid_t opener = ::fork();
    if (opener == 0) {
      // Gives the opener an empty standard input, so it cannot read from the terminal this process
      // was started in.
      const int devNull = ::open("/dev/null", O_RDONLY);
      if (devNull >= 0) ::dup2(devNull, STDIN_FILENO);
      ::setsid();
      ::execv(program.c_str(), argv);
      // Reached only when execv fails, since on success it does not return. errno is copied at
      // once, before another call can change it.
      const int err = errno;
      [[maybe_unused]] ssize_t n = ::write(pipeFds[1], &err, sizeof err);
      ::_exit(127);
    }
    ::_exit(opener < 0 ? 1 : 0);
  }
  ::close(pipeFds[1]);
  if (child < 0) {
    ::close(pipeFds[0]);
    log::warn("browser: cannot open ", url, ": fork failed");
    return false;
  }
  int status = 0;
  // Collects the first child, which exits right after its own fork, so this wait is short. A
  // signal can interrupt it, hence the retry.
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    ::close(pipeFds[0]);
    log::warn("browser: cannot open ", url, ": fork failed");
    return false;
  }
  int execError = 0;
  ssize_t got;
  // Blocks until the opener has started or failed. A successful exec closes the last write end and
  // read returns 0; a failed one delivers its errno. The parent must have closed its own write end
  // by now, or the end of the pipe would never be seen.
  do {
    got = ::read(pipeFds[0], &execError, sizeof execError);
  } while (got < 0 && errno == EINTR);
  ::close(pipeFds[0]);
  if (got > 0) {
    log::warn("browser: cannot open ", url, ": starting ", program, " failed (errno ", execError,
              ")");
    return false;
  }
  return true;
}

}  // namespace arc
