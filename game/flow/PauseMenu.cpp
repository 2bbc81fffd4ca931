#include "game/flow/PauseMenu.h"

#include "game/ads/AdOverlay.h"
#include "game/audio/Sfx.h"
#include "game/audio/SoundSettings.h"
#include "game/flow/SceneController.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/ui/UIGroup.h"
#include "platform/ui/UIText.h"

namespace arc {

void PauseMenu::reflect(Reflector& r) {
  r.field("panel", panel);
  r.field("soundLabel", soundLabel);
  r.field("musicLabel", musicLabel);
  r.field("volumeLabel", volumeLabel);
  r.op("Open", this, &PauseMenu::Open);
  r.op("Resume", this, &PauseMenu::Resume);
  r.op("ToggleSound", this, &PauseMenu::ToggleSound);
  r.op("ToggleMusic", this, &PauseMenu::ToggleMusic);
  r.op("VolumeUp", this, &PauseMenu::VolumeUp);
  r.op("VolumeDown", this, &PauseMenu::VolumeDown);
  r.op("Quit", this, &PauseMenu::Quit);
}

void PauseMenu::awake() {
  focusedLastFrame_ = engine().focused();
  showPanel(false);
}

void PauseMenu::update() {
  const Engine& e = engine();
  if (e.input.getKeyDown(Key::Escape)) open ? Resume() : Open();
  // Losing focus pauses; coming back leaves the panel up until the player resumes.
  if (focusedLastFrame_ && !e.focused() && !open) Open();
  focusedLastFrame_ = e.focused();
  // The music stops with the game, however the game was paused or let go.
  sfx::holdMusic(sfx::MusicHold::Pause, e.paused);
}

void PauseMenu::onDestroy() {
  // A scene never leaves the game paused behind it.
  if (open && Engine::exists()) engine().paused = false;
  sfx::holdMusic(sfx::MusicHold::Pause, false);
}

// Pausing is for a level being played (or about to be, on the start screen): never over a
// result card, a reload, or a full-screen ad, which has the screen to itself.
bool PauseMenu::mayOpen() const {
  if (AdOverlay::fullscreenAdShowing()) return false;
  const SceneController* controller = scene()->findFirst<SceneController>();
  return !controller || !controller->attemptOver();
}

void PauseMenu::Open() {
  if (open || !mayOpen()) return;
  open = true;
  engine().paused = true;
  refreshLabels();
  showPanel(true);
}

void PauseMenu::Resume() {
  open = false;
  engine().paused = false;
  showPanel(false);
}

void PauseMenu::showPanel(bool on) {
  // No time passes while paused, so the panel appears at once instead of fading.
  if (!panel) return;
  panel->node().setActive(on);
  panel->alpha = on ? 1.0f : 0.0f;
  panel->interactable = on;
}

void PauseMenu::ToggleSound() {
  soundSettings::setMuted(engine().store, !soundSettings::muted());
  refreshLabels();
}

void PauseMenu::ToggleMusic() {
  soundSettings::setMusicOn(engine().store, !soundSettings::musicOn());
  refreshLabels();
}

void PauseMenu::VolumeUp() {
  soundSettings::setVolumePercent(engine().store,
                                  soundSettings::volumePercent() + soundSettings::kVolumeStep);
  refreshLabels();
}

void PauseMenu::VolumeDown() {
  soundSettings::setVolumePercent(engine().store,
                                  soundSettings::volumePercent() - soundSettings::kVolumeStep);
  refreshLabels();
}

void PauseMenu::Quit() {
  engine().requestQuit();
}

void PauseMenu::refreshLabels() {
  if (soundLabel) soundLabel->text = soundSettings::muted() ? "SOUND: OFF" : "SOUND: ON";
  if (musicLabel) musicLabel->text = soundSettings::musicOn() ? "MUSIC: ON" : "MUSIC: OFF";
  if (volumeLabel) volumeLabel->text = std::to_string(soundSettings::volumePercent()) + "%";
}

}  // namespace arc
