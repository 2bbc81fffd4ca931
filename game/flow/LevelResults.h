#pragma once
// The outcome of every level attempt in this process, for the run report and tests.
#include <string>
#include <vector>

namespace arc {

struct LevelResult {
  int level = 0;
  int slot = 0;
  std::string result;  // "win" or "lose"
  int time = 0;        // whole seconds
  int kills = 0;
  int progress = 0;  // percent of the path
};

std::vector<LevelResult>& levelResults();

}  // namespace arc
