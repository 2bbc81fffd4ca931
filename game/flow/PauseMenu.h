#pragma once
// The pause panel. Esc opens it (and closes it again), as does the window losing focus, but
// only before or during a level: not over a result card nor over a full-screen ad. While
// it is open the engine is paused: no time passes, nothing moves, the music holds, and only the
// panel's controls answer. It offers resume, the control mode (ModeChoice buttons on the panel),
// sound on or off, music on or off, volume down and up, and quit.
#include "platform/core/Component.h"

namespace arc {

class UIGroup;
class UIText;

class PauseMenu : public Behaviour {
  ARC_COMPONENT(PauseMenu)
  Ref<UIGroup> panel;
  Ref<UIText> soundLabel;
  Ref<UIText> musicLabel;
  Ref<UIText> volumeLabel;
  bool open = false;

  void reflect(Reflector& r) override;
  void awake() override;
  void update() override;
  void onDestroy() override;

  void Open();
  void Resume();
  void ToggleSound();
  void ToggleMusic();
  void VolumeUp();
  void VolumeDown();
  void Quit();

 private:
  bool mayOpen() const;
  void showPanel(bool on);
  void refreshLabels();
  bool focusedLastFrame_ = true;
};

}  // namespace arc
