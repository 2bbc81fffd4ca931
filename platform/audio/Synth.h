#pragma once
// Building blocks for sounds made in code: enveloped tones and filtered noise added into a
// buffer. Every game sound and the music loop are written with these at start-up, so the game
// ships no sound files. Noise comes from its own seeded generator: making sounds never draws
// from the game's random source.
#include <cstdint>

#include "platform/audio/SoundBuffer.h"

namespace arc::synth {

enum class Wave { Sine, Square, Saw, Triangle, Noise };

// One enveloped note. Times are seconds into the buffer; a note that runs past the end of the
// buffer is cut there.
struct Tone {
  Wave wave = Wave::Sine;
  float start = 0;
  float duration = 0.2f;
  float frequency = 440;   // Hz at the start
  float frequencyEnd = 0;  // Hz at the end (exponential glide); 0 keeps `frequency`
  float volume = 0.5f;
  float attack = 0.005f;   // linear rise
  float decay = 0;         // time constant of an exponential fall after the attack; 0 holds
  float release = 0.01f;   // linear fall over the last seconds of the note
  float lowpass = 0;       // one-pole cut-off in Hz; 0 leaves the note unfiltered
  float highpass = 0;      // one-pole cut-off in Hz; 0 leaves the note unfiltered
  float vibratoHz = 0;     // frequency wobble rate
  float vibratoDepth = 0;  // fraction of the frequency
  uint32_t seed = 1;       // noise generator seed
};

// Adds the note into `buffer` (mixing with what is there).
void add(SoundBuffer& buffer, const Tone& tone);
// Scales the buffer so that its loudest sample is `peak` (a silent buffer stays silent).
void normalise(SoundBuffer& buffer, float peak);
// The loudest absolute sample.
float peakOf(const SoundBuffer& buffer);
// Frequency of a note counted in semitones from A4 (440 Hz).
float noteHz(int semitonesFromA4);

}  // namespace arc::synth
