/*
 * Keeps one process-wide list of attempts, which outlives scene reloads.
 */
#include "game/flow/LevelResults.h"

namespace arc {

std::vector<LevelResult>& levelResults() {
  static std::vector<LevelResult> results;
  return results;
}

}  // namespace arc
