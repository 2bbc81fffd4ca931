/*
 * Maps each Sfx value to the id the audio output gave its buffer, and keeps two bit masks of
 * reasons to pause music and effects. Until makeGameSounds has filled the table, play finds -1 and
 * makes no sound. listenToEngine routes cuts and button presses into play.
 */
#include "game/audio/Sfx.h"

#include <array>

#include "game/audio/GameSounds.h"
#include "platform/audio/AudioOutput.h"
#include "platform/slicer/Sliceable.h"
#include "platform/ui/UIButton.h"

namespace arc::sfx {

namespace {
constexpr float kMusicVolume = 0.35f;
std::array<int, size_t(Sfx::Count)> g_ids = [] {
  std::array<int, size_t(Sfx::Count)> ids{};
  ids.fill(-1);
  return ids;
}();
unsigned g_musicHolds = 0;
unsigned g_effectsHolds = 0;
}  // namespace

void holdMusic(MusicHold why, bool on) {
  // Each reason is one bit: with Pause (1) and FullscreenAd (2) both held the mask is 3, and
  // releasing Pause leaves 2, so the music stays paused.
  const unsigned holds = on ? g_musicHolds | unsigned(why) : g_musicHolds & ~unsigned(why);
  if (holds == g_musicHolds && audio().musicPaused() == (holds != 0)) return;
  g_musicHolds = holds;
  audio().setMusicPaused(holds != 0);
}

void holdEffects(EffectsHold why, bool on) {
  const unsigned holds = on ? g_effectsHolds | unsigned(why) : g_effectsHolds & ~unsigned(why);
  if (holds == g_effectsHolds && audio().effectsPaused() == (holds != 0)) return;
  g_effectsHolds = holds;
  audio().setEffectsPaused(holds != 0);
}

void play(Sfx sound, float volume) {
  if (sound == Sfx::Count) return;
  if (const int id = g_ids[size_t(sound)]; id >= 0) audio().play(id, volume);
}

void listenToEngine() {
  static int cutListener = 0;
  // Drops the listener of an earlier call, so a repeated call does not sound each cut twice.
  Sliceable::removeCutListener(cutListener);
  cutListener = Sliceable::addCutListener([](const CutEvent&) { play(Sfx::Slice); });
  UIButton::pressObserver() = [](UIButton&) { play(Sfx::Tap); };
}

int makeGameSounds() {
  AudioOutput& out = audio();
  // The first id doubles as the already-made flag, so a second call adds nothing and returns 0.
  if (!out.isOpen() || g_ids[0] >= 0) return 0;
  for (size_t i = 0; i < g_ids.size(); ++i)
    g_ids[i] = out.add(makeEffect(Sfx(i)));
  out.playMusic(out.add(makeMusicLoop()), kMusicVolume);
  return int(g_ids.size()) + 1;
}

}  // namespace arc::sfx
