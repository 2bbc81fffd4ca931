#pragma once
// The engine: one struct that holds time, input, the store, the screen and the running scene,
// and runs the frame loop in the documented order:
//   time -> physics steps (step hooks, simulate, contacts) -> input -> first-frame hooks ->
//   per-frame hooks -> sequences -> animators -> late hooks -> render and UI paint -> end of frame
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/FrameProfile.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/store/Store.h"

namespace arc {

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine in use (the most recently constructed one still alive).
  static Engine& current();
  static bool exists();

  Time time;
  Input input;
  Store store;
  int screenWidth = 1080;
  int screenHeight = 1920;
  bool rendering = false;  // a window or offscreen renderer paints frames
  FrameProfile profile;    // per-phase times of the frames run so far

  // Scene files by build index (0 is the game scene).
  std::vector<std::string> buildScenes;
  Scene& scene() { return *scene_; }
  // Loads the scene with this build index at the end of the frame (now, between frames).
  void loadScene(int buildIndex);
  // Replaces the scene at once; returns an error message or "" on success.
  std::string loadSceneNow(int buildIndex);
  // Swaps in an empty scene (tests).
  Scene& resetScene();

  // One frame of `realSeconds` wall time.
  void step(float realSeconds);
  // Called between late hooks and UI paint when rendering (the renderer registers it).
  std::function<void(Scene&)> onRender;
  // Called at the input phase before queued events apply (input scripts, the window).
  std::function<void(Engine&)> onInput;
  // Called right after onInput, with every event of this frame queued and not yet applied:
  // what a recorder writes down.
  std::function<void(const Engine&)> onInputQueued;

  // A paused engine still runs its frames (input, UI, hooks, painting) but no time passes:
  // both frame times are 0, so physics, animation, sequences' waits, timers and fades stand.
  bool paused = false;
  // Asked by the game (the pause panel's quit); the frame loops stop after this frame.
  bool quitRequested = false;
  // The game is ending (the game asked to quit, or the window was closed): onQuit runs once,
  // at the first request, while the scene still stands, then quitRequested is set.
  void requestQuit();
  std::function<void(Engine&)> onQuit;
  // Called after every scene load (the first and each reload), once the scene is built and
  // awake and before its first frame: game set-up chosen outside the scene file goes here.
  std::vector<std::function<void(Scene&)>> sceneLoadedListeners;

  // Process-wide services (ad network, analytics) ticked at the start of each frame, after the
  // time update; SDK callbacks are delivered from here, on the main thread.
  std::vector<std::function<void(Engine&)>> tickers;
  // Window focus changes (true = focused / shown). The window calls setFocus.
  std::vector<std::function<void(bool)>> focusListeners;
  void setFocus(bool focused);
  bool focused() const { return focused_; }
  // A focus change that takes effect at the next input phase, in order with the input events
  // (the window queues them, so recordings and replays see them at the same frame).
  void queueFocus(bool focused) { pendingFocus_ = focused ? 1 : 0; }
  // -1 for none, else 0 or 1.
  int pendingFocus() const { return pendingFocus_; }

  int loadsDone() const { return loadsDone_; }

 private:
  void runPhysicsSteps();
  std::unique_ptr<Scene> scene_;
  int pendingLoad_ = -1;
  bool focused_ = true;
  int pendingFocus_ = -1;
  int loadsDone_ = 0;
  Engine* previous_ = nullptr;
};

inline Engine& engine() {
  return Engine::current();
}

}  // namespace arc
