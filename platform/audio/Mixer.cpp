/*
 * Sums the playing voices and the looped music track one frame at a time, applies the master
 * volume and writes the same value to both channels. play puts a sound into a voice chosen by
 * freeVoiceFor, and nextSample frees that voice when the sound runs out. The pause flags only set
 * a direction: the gains move inside mix, one step per frame, so a fade progresses only while
 * frames are being asked for.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace arc {

int Mixer::add(SoundBuffer sound) {
  sounds_.push_back(std::move(sound));
  return int(sounds_.size()) - 1;
}

void Mixer::setVolume(float v) {
  volume_ = std::clamp(v, 0.0f, 1.0f);
}

Mixer::Voice* Mixer::freeVoiceFor(int id) {
  Voice* oldestCopy = nullptr;
  Voice* idle = nullptr;
  // Matters only when no voice is idle; by then each voice has been compared, so starting from the
  // first one is sound.
  Voice* oldest = &voices_[0];
  int copies = 0;
  for (Voice& v : voices_) {
    if (v.sound < 0) {
      if (!idle) idle = &v;
      continue;
    }
    if (v.sound == id) {
      ++copies;
      if (!oldestCopy || v.started < oldestCopy->started) oldestCopy = &v;
    }
    if (v.started < oldest->started) oldest = &v;
  }
  // A sound repeated fast replaces its own oldest copy; with every voice busy the oldest goes.
  if (copies >= kCopiesPerSound) return oldestCopy;
  return idle ? idle : oldest;
}

void Mixer::play(int id, float volume, float pitch) {
  if (effectsPaused_ || id < 0 || id >= soundCount() || sounds_[size_t(id)].samples.empty()) return;
  *freeVoiceFor(id) =
      Voice{id, 0.0, std::clamp(pitch, 0.25f, 4.0f), std::max(0.0f, volume), ++started_};
}

void Mixer::playMusic(int id, float volume) {
  if (id >= soundCount()) id = -1;
  // The gain starts at 1, so a new track begins without a fade-in; if music is paused it fades out
  // from there.
  music_ = Music{id, 0, std::max(0.0f, volume)};
}

float Mixer::nextSample(Voice& v) {
  const std::vector<float>& s = sounds_[size_t(v.sound)].samples;
  const size_t i = size_t(v.position);
  if (i + 1 >= s.size()) {
    // The last sample has no right neighbour to blend with, so it plays as it is and the voice is
    // freed in the same call.
    v.sound = -1;  // finished
    return i < s.size() ? s[i] * v.volume : 0.0f;
  }
  // Position 10.25 blends three quarters of sample 10 with one quarter of sample 11.
  const float f = float(v.position - double(i));
  v.position += double(v.step);
  return (s[i] + (s[i + 1] - s[i]) * f) * v.volume;
}

float Mixer::nextMusicSample(const std::vector<float>& track) {
  constexpr float kFadeStep = 1.0f / float(kMusicFadeFrames);
  music_.gain = musicPaused_ ? std::max(0.0f, music_.gain - kFadeStep)
                             : std::min(1.0f, music_.gain + kFadeStep);
  if (music_.gain <= 0) return 0;  // paused: the track keeps its place
  const float s = musicOn_ ? track[music_.position] * music_.volume * music_.gain : 0.0f;
  // Moves on even with the music switched off, so switching it on again joins the track further
  // along, unlike a pause.
  music_.position = (music_.position + 1) % track.size();
  return s;
}

float Mixer::nextEffectsSample() {
  constexpr float kFadeStep = 1.0f / float(kMusicFadeFrames);
  effectsGain_ = effectsPaused_ ? std::max(0.0f, effectsGain_ - kFadeStep)
                                : std::min(1.0f, effectsGain_ + kFadeStep);
  if (effectsGain_ <= 0) return 0;  // paused: every voice keeps its place
  float sum = 0;
  for (Voice& v : voices_)
    if (v.sound >= 0) sum += nextSample(v);
  return sum * effectsGain_;
}

void Mixer::mix(int16_t* out, int frames) {
  const float gain = muted_ ? 0.0f : volume_;
  const std::vector<float>* track =
      music_.sound >= 0 ? &sounds_[size_t(music_.sound)].samples : nullptr;
  for (int f = 0; f < frames; ++f) {
    float sum = nextEffectsSample();
    if (track && !track->empty()) sum += nextMusicSample(*track);
    // A soft knee keeps many loud sounds at once from clipping hard.
    const float x = sum * gain;
    // A sum of 1 comes out as 0.8, and 4/3 comes out as exactly 1; only louder sums reach the
    // clamp.
    const float shaped = x / (1.0f + std::fabs(x) * 0.25f);
    const auto s = int16_t(std::lround(std::clamp(shaped, -1.0f, 1.0f) * 32767.0f));
    out[2 * f] = s;
    out[2 * f + 1] = s;
  }
}

int Mixer::activeVoices() const {
  return int(
      std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.sound >= 0; }));
}

}  // namespace arc
