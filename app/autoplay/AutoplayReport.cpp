/*
 * Turns the list of attempts into report JSON, a verdict over a range of levels and console text.
 * It keeps no state.
 */
#include "app/autoplay/AutoplayReport.h"

#include <algorithm>

namespace arc::autoplay {

nlohmann::json attemptsJson(const std::vector<Attempt>& attempts) {
  // Starting from an array makes a run without attempts report an empty list, not null.
  nlohmann::json list = nlohmann::json::array();
  for (const Attempt& a : attempts)
    list.push_back({{"level", a.level},
                    {"slot", a.slot},
                    {"mode", controlModeName(a.mode)},
                    {"result", a.result},
                    {"tries", a.tries},
                    {"seconds", a.seconds},
                    {"kills", a.kills},
                    {"frames", a.frames}});
  return list;
}

bool everyLevelWon(const std::vector<Attempt>& attempts, int first, int last) {
  // One win settles a level whatever its other attempts: loss then win passes, while a level with
  // no attempt fails. An empty range, first above last, counts as won.
  for (int level = first; level <= last; ++level) {
    const bool won = std::any_of(attempts.begin(), attempts.end(), [level](const Attempt& a) {
      return a.level == level && a.result == "win";
    });
    if (!won) return false;
  }
  return true;
}

std::string describe(const Attempt& a) {
  return "level " + std::to_string(a.level) + " (slot " + std::to_string(a.slot) + ") " +
         controlModeName(a.mode) + ", try " + std::to_string(a.tries) + ": " + a.result + " in " +
         std::to_string(a.seconds) + " s, " + std::to_string(a.kills) + " kills";
}

}  // namespace arc::autoplay
