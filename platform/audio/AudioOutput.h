#pragma once
// The sound card: an SDL audio device (44.1 kHz, 16-bit stereo) fed by a Mixer from SDL's
// audio thread. The game thread reaches the mixer only through this class, which takes the
// device lock around each call. Until open() succeeds every call is a quiet no-op, which is
// how headless runs stay silent. SDL_AUDIODRIVER=disk writes the mixed stream to a file
// (SDL_DISKAUDIOFILE), which is how tests listen to the game.
#include <string>

#include "platform/audio/Mixer.h"

namespace arc {

class AudioOutput {
 public:
  AudioOutput() = default;
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // False with `error` when no device could be opened (the game then plays silent).
  bool open(std::string& error);
  void close();
  bool isOpen() const { return device_ != 0; }

  int add(SoundBuffer sound);
  void play(int id, float volume = 1, float pitch = 1);
  void playMusic(int id, float volume);
  void setVolume(float v);
  float volume() const { return mixer_.volume(); }
  void setMuted(bool on);
  bool muted() const { return mixer_.muted(); }
  void setMusicOn(bool on);
  bool musicOn() const { return mixer_.musicOn(); }
  void setMusicPaused(bool on);
  bool musicPaused() const { return mixer_.musicPaused(); }
  void setEffectsPaused(bool on);
  bool effectsPaused() const { return mixer_.effectsPaused(); }

 private:
  static void callback(void* self, unsigned char* stream, int bytes);
  void lock() const;
  void unlock() const;
  Mixer mixer_;
  unsigned device_ = 0;
};

// The process-wide output the game plays through.
AudioOutput& audio();

}  // namespace arc
