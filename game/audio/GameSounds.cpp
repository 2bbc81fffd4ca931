// Each effect is a few enveloped tones and noise bursts; the comments say what the ear should
// take them for.
#include "game/audio/GameSounds.h"

#include "platform/audio/Synth.h"

namespace arc {

using synth::Tone;
using synth::Wave;

namespace {

// Mixes the tones into one silent buffer, then scales the mix to the given peak. Tone volumes
// therefore set only the balance inside an effect, while peak sets how loud it is beside the
// others. The length is passed separately and has to cover the latest start plus duration.
SoundBuffer build(float seconds, std::initializer_list<Tone> tones, float peak = 0.8f) {
  SoundBuffer b = makeSilence(seconds);
  for (const Tone& t : tones)
    synth::add(b, t);
  synth::normalise(b, peak);
  return b;
}

// A rising band of air and a small metallic ping: the blade leaving the hand.
SoundBuffer throwSound() {
  // The two filters leave a band from 1200 to 5000 Hz. Each noise tone in these effects has a seed
  // of its own.
  Tone air{.wave = Wave::Noise,
           .duration = 0.2f,
           .volume = 0.7f,
           .attack = 0.03f,
           .decay = 0.07f,
           .release = 0.05f,
           .lowpass = 5000,
           .highpass = 1200,
           .seed = 3};
  // Starts 0.01 s into the air and ends at 0.11 s, well inside the 0.22 s buffer.
  Tone ping{.wave = Wave::Square,
            .start = 0.01f,
            .duration = 0.1f,
            .frequency = 2100,
            .frequencyEnd = 1900,
            .volume = 0.12f,
            .decay = 0.025f,
            .lowpass = 6000};
  return build(0.22f, {air, ping}, 0.6f);
}

// A soft swell and fall of low air.
SoundBuffer whooshSound() {
  // Attack and release take 0.34 of the 0.35 seconds, so the sound is nearly all swell and fall
  // with no steady middle.
  Tone air{.wave = Wave::Noise,
           .duration = 0.35f,
           .volume = 0.8f,
           .attack = 0.14f,
           .release = 0.2f,
           .lowpass = 1800,
           .highpass = 250,
           .seed = 5};
  return build(0.36f, {air}, 0.45f);
}

// A hiss and a falling saw: steel through meat and wood.
SoundBuffer sliceSound() {
  Tone hiss{.wave = Wave::Noise,
            .duration = 0.09f,
            .volume = 0.8f,
            .attack = 0.002f,
            .decay = 0.03f,
            .highpass = 2800,
            .seed = 7};
  // Drops to a fifth of its starting pitch and outlasts the hiss by 0.05 s, so the cut ends on the
  // tone.
  Tone edge{.wave = Wave::Saw,
            .duration = 0.14f,
            .frequency = 1300,
            .frequencyEnd = 260,
            .volume = 0.35f,
            .attack = 0.002f,
            .decay = 0.05f,
            .lowpass = 4000};
  return build(0.15f, {hiss, edge}, 0.75f);
}

// Inharmonic partials that ring: a plate struck.
SoundBuffer clangSound() {
  Tone a{.duration = 0.5f, .frequency = 523, .volume = 0.5f, .attack = 0.001f, .decay = 0.16f};
  // The copies keep the duration and attack of the first partial, so all four start together; only
  // pitch, volume and decay are changed below.
  Tone b = a, c = a, d = a;
  // The partials lie at about 2.3, 3.7 and 5.4 times the lowest, not at whole multiples, which is
  // what makes the sound metallic. Higher ones are quieter and die away sooner, as in a real
  // plate.
  b.frequency = 1187, b.volume = 0.35f, b.decay = 0.12f;
  c.frequency = 1933, c.volume = 0.25f, c.decay = 0.09f;
  d.frequency = 2811, d.volume = 0.2f, d.decay = 0.06f;
  Tone hit{.wave = Wave::Noise, .duration = 0.02f, .volume = 0.4f, .highpass = 2000, .seed = 9};
  return build(0.5f, {a, b, c, d, hit}, 0.7f);
}

// A deep thump under a long rumble of low noise.
SoundBuffer blastSound() {
  // The thump gives the hit, the rumble carries on for 0.6 s after it, and the short crack
  // sharpens the start. The peak of 0.9 is the highest of the effects.
  Tone thump{.duration = 0.5f,
             .frequency = 90,
             .frequencyEnd = 32,
             .volume = 0.9f,
             .attack = 0.002f,
             .decay = 0.18f};
  Tone rumble{.wave = Wave::Noise,
              .duration = 1.1f,
              .volume = 0.9f,
              .attack = 0.003f,
              .decay = 0.3f,
              .release = 0.3f,
              .lowpass = 700,
              .seed = 11};
  Tone crack{.wave = Wave::Noise, .duration = 0.05f, .volume = 0.5f, .highpass = 1500, .seed = 12};
  return build(1.1f, {thump, rumble, crack}, 0.9f);
}

// A heavy, wobbling swish: a spinning axe.
SoundBuffer axeThrowSound() {
  Tone air{.wave = Wave::Noise,
           .duration = 0.3f,
           .volume = 0.8f,
           .attack = 0.05f,
           .release = 0.15f,
           .lowpass = 900,
           .highpass = 150,
           .seed = 13};
  // A vibrato of 14 Hz over 0.3 s gives about four wobbles, heard as the turns of the axe.
  Tone spin{.wave = Wave::Triangle,
            .duration = 0.3f,
            .frequency = 180,
            .frequencyEnd = 140,
            .volume = 0.25f,
            .attack = 0.05f,
            .release = 0.1f,
            .vibratoHz = 14,
            .vibratoDepth = 0.15f};
  return build(0.3f, {air, spin}, 0.5f);
}

// A dull knock: a blade biting wood.
SoundBuffer axeHitSound() {
  Tone knock{.duration = 0.18f,
             .frequency = 160,
             .frequencyEnd = 70,
             .volume = 0.8f,
             .attack = 0.001f,
             .decay = 0.05f};
  // Much shorter than the knock, so it colours only the first instant of the hit.
  Tone chip{.wave = Wave::Noise,
            .duration = 0.05f,
            .volume = 0.5f,
            .decay = 0.015f,
            .lowpass = 2500,
            .seed = 15};
  return build(0.2f, {knock, chip}, 0.75f);
}

// A short falling square: a toy laser.
SoundBuffer droneShotSound() {
  // The fivefold fall in pitch within 0.13 s makes the laser sound; the lowpass takes the edge off
  // the square wave.
  Tone pew{.wave = Wave::Square,
           .duration = 0.13f,
           .frequency = 1100,
           .frequencyEnd = 220,
           .volume = 0.4f,
           .attack = 0.002f,
           .decay = 0.06f,
           .lowpass = 3500};
  return build(0.14f, {pew}, 0.45f);
}

// A rubbery upward squeak.
SoundBuffer balloonTieSound() {
  Tone squeak{.duration = 0.16f,
              .frequency = 480,
              .frequencyEnd = 1050,
              .volume = 0.5f,
              .attack = 0.01f,
              .release = 0.04f,
              .vibratoHz = 30,
              .vibratoDepth = 0.04f};
  // Follows the squeak about an octave lower, 240 to 520 Hz against 480 to 1050, but without its
  // vibrato.
  Tone body{.wave = Wave::Triangle,
            .duration = 0.16f,
            .frequency = 240,
            .frequencyEnd = 520,
            .volume = 0.2f,
            .attack = 0.01f,
            .release = 0.04f};
  return build(0.17f, {squeak, body}, 0.5f);
}

// A crack of bright noise.
SoundBuffer balloonPopSound() {
  Tone crack{.wave = Wave::Noise,
             .duration = 0.07f,
             .volume = 0.9f,
             .attack = 0.001f,
             .decay = 0.02f,
             .highpass = 900,
             .seed = 17};
  // At 300 Hz, 0.01 s holds just three cycles, too few to be heard as a note.
  Tone click{.wave = Wave::Square, .duration = 0.01f, .frequency = 300, .volume = 0.3f};
  return build(0.08f, {crack, click}, 0.7f);
}

// Two bright notes, the second held: B5 then E6.
SoundBuffer coinSound() {
  // noteHz takes semitones counted from A4, so 14 is B5 and 19, five semitones higher, is E6.
  Tone first{.wave = Wave::Square,
             .duration = 0.07f,
             .frequency = synth::noteHz(14),
             .volume = 0.3f,
             .lowpass = 5000};
  // Starts exactly when the first note ends; changing that note's duration means moving this start
  // as well.
  Tone second{.wave = Wave::Square,
              .start = 0.07f,
              .duration = 0.3f,
              .frequency = synth::noteHz(19),
              .volume = 0.3f,
              .decay = 0.12f,
              .lowpass = 5000};
  return build(0.38f, {first, second}, 0.45f);
}

// A rising major arpeggio that lands on a held chord: C5 E5 G5 C6.
SoundBuffer victorySound() {
  SoundBuffer b = makeSilence(1.4f);
  const int notes[] = {3, 7, 10, 15};
  for (int i = 0; i < 4; ++i) {
    const float start = 0.12f * float(i);
    // Notes start at 0, 0.12, 0.24 and 0.36 s. The first three last 0.5 s, so they still sound
    // when the last one enters, which forms the chord. The last ends at 1.36 s, inside the 1.4 s
    // buffer.
    const float length = i == 3 ? 1.0f : 0.5f;
    synth::add(b, {.wave = Wave::Square,
                   .start = start,
                   .duration = length,
                   .frequency = synth::noteHz(notes[i]),
                   .volume = 0.22f,
                   .decay = 0.35f,
                   .release = 0.2f,
                   .lowpass = 3000});
    // Doubles each note twelve semitones, one octave, lower to give the thin square wave some
    // body.
    synth::add(b, {.wave = Wave::Triangle,
                   .start = start,
                   .duration = length,
                   .frequency = synth::noteHz(notes[i] - 12),
                   .volume = 0.3f,
                   .decay = 0.4f,
                   .release = 0.2f});
  }
  synth::normalise(b, 0.6f);
  return b;
}

// A slow chromatic fall with a sagging last note: G4 F#4 F4, then E4 bending down.
SoundBuffer lossSound() {
  SoundBuffer b = makeSilence(1.5f);
  const int notes[] = {-2, -3, -4};
  // Each note lasts 0.24 s of its 0.25 s step, which leaves a small gap between them.
  for (int i = 0; i < 3; ++i)
    synth::add(b, {.wave = Wave::Saw,
                   .start = 0.25f * float(i),
                   .duration = 0.24f,
                   .frequency = synth::noteHz(notes[i]),
                   .volume = 0.3f,
                   .attack = 0.01f,
                   .release = 0.05f,
                   .lowpass = 1400});
  // Takes over on the next step, at 0.75 s, and fills the buffer to its end at 1.5 s. The pitch
  // slides two semitones, from E4 to D4.
  synth::add(b, {.wave = Wave::Saw,
                 .start = 0.75f,
                 .duration = 0.75f,
                 .frequency = synth::noteHz(-5),
                 .frequencyEnd = synth::noteHz(-7),
                 .volume = 0.3f,
                 .attack = 0.01f,
                 .release = 0.3f,
                 .lowpass = 1200,
                 .vibratoHz = 6,
                 .vibratoDepth = 0.01f});
  synth::normalise(b, 0.55f);
  return b;
}

// A short soft click.
SoundBuffer tapSound() {
  // The very short decay leaves a tick instead of a note, and its peak of 0.4 is the lowest of the
  // effects, which suits a sound heard often.
  Tone click{.duration = 0.05f,
             .frequency = 1250,
             .frequencyEnd = 900,
             .volume = 0.5f,
             .attack = 0.001f,
             .decay = 0.012f};
  return build(0.05f, {click}, 0.4f);
}

}  // namespace

// Synthesises the effect anew on every call and keeps no copy, so a caller that plays a sound
// repeatedly should hold on to the buffer.
SoundBuffer makeEffect(Sfx sound) {
  switch (sound) {
    case Sfx::Throw:
      return throwSound();
    case Sfx::Whoosh:
      return whooshSound();
    case Sfx::Slice:
      return sliceSound();
    case Sfx::Clang:
      return clangSound();
    case Sfx::Blast:
      return blastSound();
    case Sfx::AxeThrow:
      return axeThrowSound();
    case Sfx::AxeHit:
      return axeHitSound();
    case Sfx::DroneShot:
      return droneShotSound();
    case Sfx::BalloonTie:
      return balloonTieSound();
    case Sfx::BalloonPop:
      return balloonPopSound();
    case Sfx::Coin:
      return coinSound();
    case Sfx::Victory:
      return victorySound();
    case Sfx::Loss:
      return lossSound();
    case Sfx::Tap:
      return tapSound();
    // Count is no sound and yields the empty buffer below. With no default case, a compiler can
    // warn when a new Sfx value is missing from this switch.
    case Sfx::Count:
      break;
  }
  return {};
}

}  // namespace arc
