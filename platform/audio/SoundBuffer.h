#pragma once
// One sound as mono float samples in [-1, 1] at a fixed sample rate.
#include <vector>

namespace arc {

inline constexpr int kAudioSampleRate = 44100;

struct SoundBuffer {
  int sampleRate = kAudioSampleRate;
  std::vector<float> samples;

  float seconds() const { return float(samples.size()) / float(sampleRate); }
};

// A silent buffer of this length.
SoundBuffer makeSilence(float seconds, int sampleRate = kAudioSampleRate);

}  // namespace arc
