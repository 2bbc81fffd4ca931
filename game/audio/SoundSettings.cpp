/*
 * Carries the mute, music and volume choices between the store and the audio output. apply loads
 * all three; each setter changes the output first, then writes its key and saves. Mute and music
 * are read back from the output, while the volume percentage is kept in g_volume.
 */
#include "game/audio/SoundSettings.h"

#include <algorithm>

#include "platform/audio/AudioOutput.h"
#include "platform/store/Store.h"

namespace arc::soundSettings {

namespace {
constexpr const char* kMutedKey = "SoundMuted";
constexpr const char* kMusicOffKey = "MusicOff";
constexpr const char* kVolumeKey = "SoundVolume";
int g_volume = kDefaultVolume;
}  // namespace

void apply(const Store& store, bool forceMute) {
  AudioOutput& out = audio();
  out.setMuted(forceMute || store.getInt(kMutedKey) == 1);
  // The key holds the off state: 1 stops the music and any other value leaves it on.
  out.setMusicOn(store.getInt(kMusicOffKey) != 1);
  g_volume =
      std::clamp(store.hasKey(kVolumeKey) ? store.getInt(kVolumeKey) : kDefaultVolume, 0, 100);
  out.setVolume(float(g_volume) / 100.0f);
}

// Reports the output's state, so a run started with forceMute reads as muted whatever the store
// holds.
bool muted() {
  return audio().muted();
}

bool musicOn() {
  return audio().musicOn();
}

int volumePercent() {
  return g_volume;
}

void setMuted(Store& store, bool on) {
  audio().setMuted(on);
  store.setInt(kMutedKey, on ? 1 : 0);
  store.save();
}

void setMusicOn(Store& store, bool on) {
  audio().setMusicOn(on);
  store.setInt(kMusicOffKey, on ? 0 : 1);
  store.save();
}

void setVolumePercent(Store& store, int percent) {
  g_volume = std::clamp(percent, 0, 100);
  audio().setVolume(float(g_volume) / 100.0f);
  store.setInt(kVolumeKey, g_volume);
  store.save();
}

}  // namespace arc::soundSettings
