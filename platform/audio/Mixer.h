#pragma once
// Mixes sound effects and one looping music track into interleaved 16-bit stereo. It holds no
// device and no lock: the audio output owns one and calls mix() from its own thread while it
// holds the device lock, and guards the game's calls the same way. Mixing allocates nothing.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/audio/SoundBuffer.h"

namespace arc {

class Mixer {
 public:
  static constexpr int kVoices = 24;
  // At most this many copies of one sound play at once; a new one replaces the oldest.
  static constexpr int kCopiesPerSound = 3;
  // Paused or resumed music and effects fade over this many frames (10 ms), so they never click.
  static constexpr int kMusicFadeFrames = 441;

  // Keeps the sound; returns its id (0, 1, ...). Sounds must share the mixer's sample rate.
  int add(SoundBuffer sound);
  int soundCount() const { return int(sounds_.size()); }

  // Starts a copy of sound `id`. `pitch` 1 plays it as made; 2 an octave up (and twice as
  // short). An unknown id does nothing, and so does any id while the effects are paused.
  void play(int id, float volume = 1, float pitch = 1);
  // Loops sound `id` as the music track (replacing the current one); -1 stops the music.
  void playMusic(int id, float volume);

  void setVolume(float v);  // master volume, 0..1
  float volume() const { return volume_; }
  void setMuted(bool on) { muted_ = on; }
  bool muted() const { return muted_; }
  void setMusicOn(bool on) { musicOn_ = on; }
  bool musicOn() const { return musicOn_; }
  // A paused track fades out and holds its place; resumed, it fades in from there.
  void setMusicPaused(bool on) { musicPaused_ = on; }
  bool musicPaused() const { return musicPaused_; }
  // Paused effects fade out and hold their places, and no new one starts (what happens
  // meanwhile is not heard later); resumed, the held ones fade in from where they were.
  void setEffectsPaused(bool on) { effectsPaused_ = on; }
  bool effectsPaused() const { return effectsPaused_; }

  // Writes `frames` stereo frames (2 × frames values) and advances every voice.
  void mix(int16_t* out, int frames);
  int activeVoices() const;

 private:
  struct Voice {
    int sound = -1;
    double position = 0;  // in samples of the sound
    float step = 1;       // samples per output frame
    float volume = 1;
    uint64_t started = 0;  // order of starting, to find the oldest
  };
  struct Music {
    int sound = -1;
    size_t position = 0;
    float volume = 0;
    float gain = 1;  // the pause fade, 0..1
  };
  Voice* freeVoiceFor(int id);
  float nextSample(Voice& v);
  float nextMusicSample(const std::vector<float>& track);
  float nextEffectsSample();

  std::vector<SoundBuffer> sounds_;
  std::array<Voice, kVoices> voices_{};
  Music music_;
  uint64_t started_ = 0;
  float volume_ = 1;
  bool muted_ = false;
  bool musicOn_ = true;
  bool musicPaused_ = false;
  bool effectsPaused_ = false;
  float effectsGain_ = 1;  // the effects' pause fade, 0..1
};

}  // namespace arc
