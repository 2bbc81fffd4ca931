#pragma once
// Runs the built arcblade binary and captures its exit code and output.
#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <string>

namespace arc::test {

struct ProcessResult {
  int code = -1;
  std::string output;  // stdout and stderr together
};

// `env` is put before the command ("SDL_AUDIODRIVER=disk ..."), for that run only.
inline ProcessResult runArcblade(const std::string& args, const std::string& env = "") {
  std::string cmd = env + " " + std::string(ARC_BINARY) + " " + args + " 2>&1";
  ProcessResult r;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0)
    r.output.append(buf.data(), n);
  int status = ::pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

}  // namespace arc::test
