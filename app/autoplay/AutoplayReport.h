#pragma once
// What the autoplayer writes down: one entry per attempt at a level, and the verdict.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/player/ControlMode.h"

namespace arc::autoplay {

struct Attempt {
  int level = 0;
  int slot = 0;  // the level template played
  ControlMode mode = ControlMode::Trajectory;
  std::string result;  // "win", "loss" or "stuck"
  int tries = 0;       // this attempt's number at its level, from 1
  int seconds = 0;     // the level timer
  int kills = 0;
  int frames = 0;
};

// The "autoplay" list of the run report.
nlohmann::json attemptsJson(const std::vector<Attempt>& attempts);

// True when every level from `first` to `last` has a won attempt.
bool everyLevelWon(const std::vector<Attempt>& attempts, int first, int last);

// One line per attempt for the console: "level 3 (slot 2) trajectory: win in 14 s, 4 kills".
std::string describe(const Attempt& a);

}  // namespace arc::autoplay
