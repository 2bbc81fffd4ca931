/*
 * Owns the SDL device, whose audio thread pulls finished frames from the mixer through callback,
 * while the game's changes go to the same mixer between lock and unlock. play and playMusic do
 * nothing without a device. add and the settings reach the mixer even then, so sounds added before
 * open keep their ids and settings made early still hold once it succeeds.
 */
#include "platform/audio/AudioOutput.h"

#include <SDL2/SDL.h>

namespace arc {

AudioOutput& audio() {
  static AudioOutput output;
  return output;
}

AudioOutput::~AudioOutput() {
  // Stops the callback before mixer_, which it reads, is destroyed along with the other members.
  close();
}

bool AudioOutput::open(std::string& error) {
  if (device_) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("audio: ") + SDL_GetError();
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = kAudioSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;  // ~23 ms: short enough that a throw sounds with its frame
  want.callback = &AudioOutput::callback;
  want.userdata = this;
  SDL_AudioSpec got{};
  // The final 0 allows no changes to the format: SDL converts for the hardware if it must, so
  // callback can count on 16-bit stereo.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
  if (!device_) {
    error = std::string("audio: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  // SDL opens a device paused; the callback starts running from here.
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void AudioOutput::close() {
  if (!device_) return;
  SDL_CloseAudioDevice(device_);
  device_ = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioOutput::callback(void* self, unsigned char* stream, int bytes) {
  // SDL holds the device lock while it calls us.
  auto* out = static_cast<AudioOutput*>(self);
  // A stereo frame takes 4 bytes, so a request of 4096 bytes is 1024 frames.
  out->mixer_.mix(reinterpret_cast<int16_t*>(stream), bytes / int(2 * sizeof(int16_t)));
}

void AudioOutput::lock() const {
  if (device_) SDL_LockAudioDevice(device_);
}

void AudioOutput::unlock() const {
  if (device_) SDL_UnlockAudioDevice(device_);
}

int AudioOutput::add(SoundBuffer sound) {
  lock();
  int id = mixer_.add(std::move(sound));
  unlock();
  return id;
}

void AudioOutput::play(int id, float volume, float pitch) {
  if (!device_) return;
  lock();
  mixer_.play(id, volume, pitch);
  unlock();
}

void AudioOutput::playMusic(int id, float volume) {
  if (!device_) return;
  lock();
  mixer_.playMusic(id, volume);
  unlock();
}

void AudioOutput::setVolume(float v) {
  lock();
  mixer_.setVolume(v);
  unlock();
}

void AudioOutput::setMuted(bool on) {
  lock();
  mixer_.setMuted(on);
  unlock();
}

void AudioOutput::setMusicOn(bool on) {
  lock();
  mixer_.setMusicOn(on);
  unlock();
}

void AudioOutput::setMusicPaused(bool on) {
  lock();
  mixer_.setMusicPaused(on);
  unlock();
}

void AudioOutput::setEffectsPaused(bool on) {
  lock();
  mixer_.setEffectsPaused(on);
  unlock();
}

}  // namespace arc
