#pragma once
// Runs the built arcblade binary and captures its exit code and output.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

// A copy of the shipped assets whose first level has no guards, for runs that test the flow
// around a level (start, win, next level, relaunch) by walking it; returns the folder.
inline std::string walkingAssets(const std::string& name) {
  namespace fs = std::filesystem;
  const fs::path tmp = fs::temp_directory_path();
  std::error_code ec;
  const std::string prefix = "arcblade-assets-";
  for (const auto& e : fs::directory_iterator(tmp, ec)) {  // copies left by finished runs
    const std::string f = e.path().filename().string();
    if (f.rfind(prefix, 0) != 0) continue;
    const int pid = std::atoi(f.c_str() + prefix.size());
    if (pid > 0 && ::kill(pid, 0) != 0) fs::remove_all(e.path(), ec);
  }
  const fs::path folder = tmp / ("arcblade-assets-" + std::to_string(::getpid()) + "-" + name);
  fs::copy(ARC_ASSET_DIR, folder, fs::copy_options::recursive);
  fs::copy_file(fs::path(ARC_TEST_DATA) / "walk_level.json", folder / "levels/level01.json",
                fs::copy_options::overwrite_existing);
  return folder.string();
}

}  // namespace arc::test
