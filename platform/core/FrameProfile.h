#pragma once
// Where each frame's time goes, phase by phase. The engine's frame loop enters the phases it
// runs; a module may enter a nested phase (physics enters contact delivery inside its step),
// and the time spent there is charged to the nested phase only. Figures are wall milliseconds.
#include <array>
#include <chrono>
#include <cstddef>

namespace arc {

enum class FramePhase {
  Input,       // input scripts, queued events, UI touches
  Physics,     // physics-step hooks and the simulation
  Contacts,    // reading the step's contacts and delivering trigger/collision events
  Update,      // services, first-frame hooks, per-frame hooks, sequences
  Animation,   // animators
  LateUpdate,  // after-tick hooks
  Render,      // drawing and UI paint (rendered frames only)
  Destroy,     // end of frame: destruction and scene loads
  Count
};
inline constexpr size_t kFramePhaseCount = size_t(FramePhase::Count);

// Short lower-case names ("input", "physics", ...), as used in the run report.
const char* phaseName(FramePhase p);

class FrameProfile {
 public:
  using Clock = std::chrono::steady_clock;
  using Phases = std::array<double, kFramePhaseCount>;

  void beginFrame();
  void endFrame();
  void enter(FramePhase p);
  void leave();

  const Phases& last() const { return last_; }    // the last complete frame
  const Phases& worst() const { return worst_; }  // the worst of each phase so far
  Phases mean() const;
  int frames() const { return frames_; }
  double lastFrameMs() const;
  void reset();

 private:
  void charge(Clock::time_point now);
  static constexpr int kMaxDepth = 8;
  Phases current_{}, last_{}, total_{}, worst_{};
  std::array<FramePhase, kMaxDepth> stack_{};
  int depth_ = 0;
  Clock::time_point since_{};
  int frames_ = 0;
};

// The running engine's profile (a spare one when no engine runs).
FrameProfile& frameProfile();

// Charges the time until the end of the scope to a phase.
class ProfileScope {
 public:
  explicit ProfileScope(FramePhase p, FrameProfile& profile = frameProfile()) : profile_(profile) {
    profile_.enter(p);
  }
  ~ProfileScope() { profile_.leave(); }
  ProfileScope(const ProfileScope&) = delete;
  ProfileScope& operator=(const ProfileScope&) = delete;

 private:
  FrameProfile& profile_;
};

}  // namespace arc
