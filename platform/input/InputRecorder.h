#pragma once
// Writes down every input event of a session, window or headless, as an input script that
// plays the session again: each event with the frame it applied in, and the run's seed, frame
// time and screen size. Attach it with engine.onInputQueued, so it sees exactly what the
// frame applies: the window's pointer and key events, scripted ones, and focus changes.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace arc {

class Engine;

class InputRecorder {
 public:
  // The run being recorded. Positions are written in pixels of this screen; a window resized
  // later has its positions scaled back to it.
  InputRecorder(uint64_t seed, float fixedDt, int screenWidth, int screenHeight);

  void capture(const Engine& engine);
  // Adds a fact about the run to the script's header (say, the game's control mode).
  void note(const std::string& key, nlohmann::json value) { script_[key] = std::move(value); }
  const nlohmann::json& script() const { return script_; }
  size_t eventCount() const { return script_["events"].size(); }
  // False with `error` naming the file when it cannot be written.
  bool save(const std::string& path, std::string& error) const;

 private:
  nlohmann::json script_;
  int width_, height_;
  uint64_t pointersSeen_ = 0;
};

}  // namespace arc
