#pragma once
// Frame and physics time. deltaTime = real frame time (capped) × timeScale; the unscaled
// values are real time, never capped.
namespace arc {

struct Time {
  float deltaTime = 0;          // scaled seconds of this frame
  float unscaledDeltaTime = 0;  // real seconds of this frame
  float timeScale = 1;
  float fixedDeltaTime = 0.02f;       // physics step (the game writes timeScale / 60)
  float maximumDeltaTime = 1.0f / 3;  // cap on a frame's gameplay step (not on real time)
  double time = 0;                    // scaled seconds since start
  double unscaledTime = 0;            // real seconds since start
  double fixedTime = 0;               // scaled seconds simulated by physics steps
  int frameCount = 0;
  int targetFrameRate = -1;  // windowed runs cap the loop at it; -1 = uncapped
  bool inFixedStep = false;  // true inside physics-step hooks
  float fixedAccumulator = 0;
};

// The running engine's time; a default one when no engine runs (unit tests).
Time& time();

}  // namespace arc
