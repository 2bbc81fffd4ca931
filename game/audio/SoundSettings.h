#pragma once
// The player's sound choices, kept in the progress store beside the record: "SoundMuted" and
// "MusicOff" (0 or 1) and "SoundVolume" (0 to 100, 80 until chosen). Keys are written only when
// the player changes a setting, so older save files read exactly as before. `--mute` silences
// one run without touching the stored choice.
namespace arc {

class Store;

namespace soundSettings {

inline constexpr int kDefaultVolume = 80;
inline constexpr int kVolumeStep = 10;

// Reads the stored choices into the audio output; `forceMute` (--mute) wins for this run.
void apply(const Store& store, bool forceMute);
bool muted();
bool musicOn();
int volumePercent();
// Each changes the output at once, writes its key and saves the store.
void setMuted(Store& store, bool on);
void setMusicOn(Store& store, bool on);
void setVolumePercent(Store& store, int percent);

}  // namespace soundSettings
}  // namespace arc
