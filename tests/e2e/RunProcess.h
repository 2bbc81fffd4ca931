#pragma once
// Runs the built arcblade binary and captures its exit code and output.
#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace arc::test {

struct ProcessResult {
  int code = -1;
  std::string output;  // stdout and stderr together
};

inline ProcessResult runArcblade(const std::string& args) {
  std::string cmd = std::string(ARC_BINARY) + " " + args + " 2>&1";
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
  const fs::path folder = fs::temp_directory_path() / ("arcblade-assets-" + name);
  fs::remove_all(folder);
  fs::copy(ARC_ASSET_DIR, folder, fs::copy_options::recursive);
  fs::copy_file(fs::path(ARC_TEST_DATA) / "walk_level.json", folder / "levels/level01.json",
                fs::copy_options::overwrite_existing);
  return folder.string();
}

}  // namespace arc::test
