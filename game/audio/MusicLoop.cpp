// The music: four bars of A minor (Am, F, C, G) at 120 beats per minute, a bass on the
// eighths, a plucked arpeggio, a kick on every beat and a hat on the off-beats. Every note ends
// inside the loop, so the loop joins without a click.
#include "game/audio/GameSounds.h"
#include "platform/audio/Synth.h"

namespace arc {

using synth::Tone;
using synth::Wave;

namespace {
constexpr float kBeat = 0.5f;  // seconds at 120 bpm
constexpr int kBars = 4;

// Root of each bar in semitones from A4, and the chord's third and fifth above it.
struct Chord {
  int root, third, fifth;
};
constexpr Chord kChords[kBars] = {{-12, 3, 7}, {-16, 4, 7}, {-9, 4, 7}, {-14, 4, 7}};

void bass(SoundBuffer& b, float barStart, const Chord& c) {
  for (int i = 0; i < 8; ++i) {
    const int note = c.root - 12 + ((i % 4 == 3) ? 12 : 0);
    synth::add(b, {.wave = Wave::Triangle,
                   .start = barStart + float(i) * kBeat / 2,
                   .duration = kBeat / 2 * 0.9f,
                   .frequency = synth::noteHz(note),
                   .volume = 0.5f,
                   .attack = 0.005f,
                   .release = 0.03f});
  }
}

void arpeggio(SoundBuffer& b, float barStart, const Chord& c) {
  const int steps[] = {0, 1, 2, 1, 0, 2, 1, 2};
  for (int i = 0; i < 8; ++i) {
    const int offsets[] = {0, c.third, c.fifth};
    const int note = c.root + 12 + offsets[steps[i]];
    synth::add(b, {.wave = Wave::Square,
                   .start = barStart + float(i) * kBeat / 2,
                   .duration = kBeat / 2 * 0.95f,
                   .frequency = synth::noteHz(note),
                   .volume = 0.12f,
                   .attack = 0.003f,
                   .decay = 0.08f,
                   .release = 0.02f,
                   .lowpass = 2200});
  }
}

void drums(SoundBuffer& b, float barStart, uint32_t seed) {
  for (int beat = 0; beat < 4; ++beat) {
    const float t = barStart + float(beat) * kBeat;
    synth::add(b, {.start = t,
                   .duration = 0.2f,
                   .frequency = 110,
                   .frequencyEnd = 40,
                   .volume = 0.6f,
                   .attack = 0.001f,
                   .decay = 0.06f});
    synth::add(b, {.wave = Wave::Noise,
                   .start = t + kBeat / 2,
                   .duration = 0.05f,
                   .volume = 0.15f,
                   .decay = 0.015f,
                   .highpass = 6000,
                   .seed = seed + uint32_t(beat)});
  }
}

}  // namespace

SoundBuffer makeMusicLoop() {
  SoundBuffer b = makeSilence(kBeat * 4 * kBars);
  for (int bar = 0; bar < kBars; ++bar) {
    const float start = float(bar) * kBeat * 4;
    bass(b, start, kChords[bar]);
    arpeggio(b, start, kChords[bar]);
    drums(b, start, 100 + uint32_t(bar) * 8);
  }
  synth::normalise(b, 0.7f);
  return b;
}

}  // namespace arc
