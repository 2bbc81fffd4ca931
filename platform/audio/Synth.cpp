/*
 * Renders notes sample by sample into a mono buffer. For each sample, add takes the waveform at
 * the current phase, passes it through the optional low-pass and then the high-pass, scales it by
 * volume and envelope, and sums it onto what is there. Sums may exceed 1, and normalise can bring
 * the finished buffer to a chosen peak.
 */
#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>

namespace arc {

SoundBuffer makeSilence(float seconds, int sampleRate) {
  SoundBuffer b;
  b.sampleRate = sampleRate;
  b.samples.assign(size_t(std::max(0.0f, seconds) * float(sampleRate)), 0.0f);
  return b;
}

namespace synth {
namespace {

constexpr float kTwoPi = 6.2831853f;

// xorshift32: cheap, seedable, and separate from the game's random source.
struct Noise {
  uint32_t state;
  // Xorshift can never leave a state of zero, so seed 0 is replaced by 1.
  explicit Noise(uint32_t seed) : state(seed ? seed : 1u) {}
  float next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return float(state) / 2147483648.0f - 1.0f;
  }
};

// Expects a phase in [0, 1), one full cycle; noise ignores the phase and draws a new value on each
// call.
float waveAt(Wave w, float phase, Noise& noise) {
  switch (w) {
    case Wave::Sine:
      return std::sin(kTwoPi * phase);
    case Wave::Square:
      return phase < 0.5f ? 1.0f : -1.0f;
    case Wave::Saw:
      return 2.0f * phase - 1.0f;
    case Wave::Triangle:
      return phase < 0.5f ? 4.0f * phase - 1.0f : 3.0f - 4.0f * phase;
    case Wave::Noise:
      return noise.next();
  }
  return 0;
}

float envelope(const Tone& t, float local) {
  float e = 1;
  if (t.attack > 0 && local < t.attack) e = local / t.attack;
  // With attack 0.005 and decay 0.1 the level at 0.105 s is 1/e, about 0.37. The release below
  // multiplies this, so the two falls combine.
  if (t.decay > 0 && local >= t.attack) e *= std::exp(-(local - t.attack) / t.decay);
  const float untilEnd = t.duration - local;
  if (t.release > 0 && untilEnd < t.release) e *= std::max(0.0f, untilEnd / t.release);
  return e;
}

// One-pole filter coefficient for a cut-off at `hz`.
float onePole(float hz, int rate) {
  // At 44100 Hz a cut-off of 1000 Hz gives about 0.13: each sample moves the filter 13% of the way
  // to its input.
  return 1.0f - std::exp(-kTwoPi * hz / float(rate));
}

}  // namespace

void add(SoundBuffer& b, const Tone& t) {
  const int rate = b.sampleRate;
  const size_t first = size_t(std::max(0.0f, t.start) * float(rate));
  const size_t count = size_t(std::max(0.0f, t.duration) * float(rate));
  // A note starting past the end leaves last below first, and the loop does not run.
  const size_t last = std::min(b.samples.size(), first + count);
  const float endHz = t.frequencyEnd > 0 ? t.frequencyEnd : t.frequency;
  // Gliding in the logarithm gives equal musical steps in equal times: 440 to 880 Hz passes 622 Hz
  // halfway. The floor of 1 Hz keeps the logarithm finite.
  const float glide = std::log(std::max(endHz, 1.0f) / std::max(t.frequency, 1.0f));
  const float lp = t.lowpass > 0 ? onePole(t.lowpass, rate) : 1.0f;
  const float hp = t.highpass > 0 ? onePole(t.highpass, rate) : 0.0f;
  Noise noise(t.seed);
  float phase = 0, low = 0, slow = 0;
  for (size_t i = first; i < last; ++i) {
    const float local = float(i - first) / float(rate);
    const float k = t.duration > 0 ? local / t.duration : 0;
    float hz = t.frequency * std::exp(glide * k);
    if (t.vibratoHz > 0) hz *= 1.0f + t.vibratoDepth * std::sin(kTwoPi * t.vibratoHz * local);
    float s = waveAt(t.wave, phase, noise);
    // Phase is accumulated rather than computed from time, so a changing frequency bends the wave
    // without jumps.
    phase += hz / float(rate);
    phase -= std::floor(phase);
    low += (s - low) * lp;  // low-pass
    s = low;
    if (t.highpass > 0) {
      slow += (s - slow) * hp;  // what a low-pass at the high-pass cut-off keeps...
      s -= slow;                // ...is taken away
    }
    b.samples[i] += s * t.volume * envelope(t, local);
  }
}

float peakOf(const SoundBuffer& b) {
  float peak = 0;
  for (float s : b.samples)
    peak = std::max(peak, std::fabs(s));
  return peak;
}

void normalise(SoundBuffer& b, float peak) {
  const float current = peakOf(b);
  if (current <= 0) return;
  const float k = peak / current;
  for (float& s : b.samples)
    s *= k;
}

float noteHz(int semitonesFromA4) {
  // Twelve semitones double the frequency: 12 gives 880 Hz, -12 gives 220 Hz.
  return 440.0f * std::pow(2.0f, float(semitonesFromA4) / 12.0f);
}

}  // namespace synth
}  // namespace arc
