// The mixer on its own (no device): what it writes for played sounds, the music loop, volume,
// mute, and how it shares its voices.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/audio/Mixer.h"
#include "platform/audio/Synth.h"

namespace arc {
namespace {

SoundBuffer constant(float value, size_t samples) {
  SoundBuffer b;
  b.samples.assign(samples, value);
  return b;
}

std::vector<int16_t> mixFrames(Mixer& m, int frames) {
  std::vector<int16_t> out(size_t(frames) * 2, 12345);
  m.mix(out.data(), frames);
  return out;
}

int peak(const std::vector<int16_t>& s) {
  int p = 0;
  for (int16_t v : s)
    p = std::max(p, std::abs(int(v)));
  return p;
}

TEST(Mixer, PlayedSoundsAreHeardAtTheirVolumeUntilTheyEnd) {
  Mixer m;
  const int id = m.add(constant(0.5f, 100));
  EXPECT_EQ(peak(mixFrames(m, 64)), 0);  // nothing playing: silence, whatever was in the buffer
  m.play(id, 0.5f);
  auto out = mixFrames(m, 200);
  // 0.25 through the soft knee: 0.25 / (1 + 0.0625); both channels alike.
  EXPECT_NEAR(out[0], 0.25f / 1.0625f * 32767, 2);
  EXPECT_EQ(out[0], out[1]);
  EXPECT_EQ(out[2 * 150], 0);  // past the sound's end
  EXPECT_EQ(m.activeVoices(), 0);
}

TEST(Mixer, VolumeMuteAndMusicSwitchShapeTheOutput) {
  struct Case {
    float volume;
    bool muted, musicOn;
    bool heard;
  } cases[] = {
      {1, false, true, true},
      {0, false, true, false},
      {1, true, true, false},
      {1, false, false, false},  // music off, and only music plays
  };
  for (const Case& c : cases) {
    Mixer m;
    m.playMusic(m.add(constant(0.4f, 10)), 1);
    m.setVolume(c.volume);
    m.setMuted(c.muted);
    m.setMusicOn(c.musicOn);
    EXPECT_EQ(peak(mixFrames(m, 50)) > 0, c.heard) << c.volume << c.muted << c.musicOn;
  }
}

TEST(Mixer, MusicLoopsWithoutEnd) {
  Mixer m;
  SoundBuffer ramp;
  for (int i = 0; i < 10; ++i)
    ramp.samples.push_back(0.05f * float(i));
  m.playMusic(m.add(ramp), 1);
  auto out = mixFrames(m, 25);
  EXPECT_EQ(out[2 * 3], out[2 * 13]);  // one loop later, the same sample
  EXPECT_EQ(out[2 * 13], out[2 * 23]);
  EXPECT_GT(out[2 * 9], out[2 * 3]);
}

TEST(Mixer, PausedMusicFadesOutHoldsItsPlaceAndFadesBackInFromThere) {
  // A rising track: each output value tells which of its samples was playing.
  SoundBuffer rising;
  for (int i = 0; i < 20000; ++i)
    rising.samples.push_back(0.8f * float(i) / 20000);
  Mixer paused, steady;
  paused.playMusic(paused.add(rising), 1);
  steady.playMusic(steady.add(rising), 1);
  const std::vector<int16_t> reference = mixFrames(steady, 8000);

  const std::vector<int16_t> before = mixFrames(paused, 1000);
  EXPECT_EQ(before[2 * 999], reference[2 * 999]);
  paused.setMusicPaused(true);
  const std::vector<int16_t> fade = mixFrames(paused, Mixer::kMusicFadeFrames);
  EXPECT_LT(std::abs(int(fade.back())), std::abs(int(fade.front()))) << "fading, not cut";
  EXPECT_EQ(peak(mixFrames(paused, 3000)), 0) << "silent while paused";

  paused.setMusicPaused(false);
  const std::vector<int16_t> resumed = mixFrames(paused, 2 * Mixer::kMusicFadeFrames);
  EXPECT_LT(std::abs(int(resumed[0])), std::abs(int(resumed.back()))) << "fading in";
  // Past the fade it plays at full level from about where it stopped, not 3000 frames on.
  const int16_t heard = resumed.back();
  const auto at = std::find(reference.begin(), reference.end(), heard);
  ASSERT_NE(at, reference.end());
  const long sample = long(at - reference.begin()) / 2;
  EXPECT_GE(sample, 1000 + Mixer::kMusicFadeFrames);
  EXPECT_LE(sample, 1000 + 3 * Mixer::kMusicFadeFrames);
}

TEST(Mixer, PausedEffectsFallSilentStartNothingAndGoOnFromWhereTheyWere) {
  // A rising effect, as for the music: each output value tells which sample was playing.
  SoundBuffer rising;
  for (int i = 0; i < 20000; ++i)
    rising.samples.push_back(0.8f * float(i) / 20000);
  Mixer m;
  const int effect = m.add(rising);
  const int other = m.add(constant(0.5f, 20000));
  m.play(effect);
  mixFrames(m, 1000);
  m.setEffectsPaused(true);
  const std::vector<int16_t> fade = mixFrames(m, Mixer::kMusicFadeFrames);
  EXPECT_GT(std::abs(int(fade.front())), 4 * std::abs(int(fade.back()))) << "fading, not cut";
  m.play(other);  // played under the pause: never heard, not even later
  EXPECT_EQ(peak(mixFrames(m, 5000)), 0) << "silent while paused";
  EXPECT_EQ(m.activeVoices(), 1) << "the sounding effect is held, not dropped";

  m.setEffectsPaused(false);
  const std::vector<int16_t> resumed = mixFrames(m, 2 * Mixer::kMusicFadeFrames);
  EXPECT_LT(std::abs(int(resumed[0])), std::abs(int(resumed.back()))) << "fading in";
  // Past the fade it is the rising effect near where it stopped, not 5000 frames on, and
  // alone: the constant effect would have lifted every value by half the range.
  const float heardSample = float(resumed.back()) / 32767.0f;
  const float rawValue = heardSample / (1 - std::fabs(heardSample) * 0.25f);  // undo the knee
  const float sample = rawValue / 0.8f * 20000;
  EXPECT_GE(sample, 1000 + Mixer::kMusicFadeFrames - 20);
  EXPECT_LE(sample, 1000 + 3 * Mixer::kMusicFadeFrames + 20);
  EXPECT_EQ(m.activeVoices(), 1);
}

TEST(Mixer, ASoundRepeatedFastKeepsThreeCopiesAndLeavesVoicesForOthers) {
  Mixer m;
  const int shot = m.add(constant(0.1f, 1000));
  const int other = m.add(constant(0.1f, 1000));
  for (int i = 0; i < 10; ++i)
    m.play(shot);
  EXPECT_EQ(m.activeVoices(), Mixer::kCopiesPerSound);
  m.play(other);
  EXPECT_EQ(m.activeVoices(), Mixer::kCopiesPerSound + 1);
  m.play(99);  // unknown: nothing
  EXPECT_EQ(m.activeVoices(), Mixer::kCopiesPerSound + 1);
}

TEST(Synth, ToneHasItsPitchAndItsEnvelope) {
  SoundBuffer b = makeSilence(0.5f);
  synth::add(b, {.wave = synth::Wave::Sine,
                 .duration = 0.5f,
                 .frequency = 441,
                 .volume = 1,
                 .attack = 0.001f,
                 .decay = 0.1f});
  int crossings = 0;
  for (size_t i = 1; i < b.samples.size(); ++i)
    if ((b.samples[i - 1] < 0) != (b.samples[i] < 0)) ++crossings;
  EXPECT_NEAR(crossings, 441, 3);  // two per period over half a second
  auto loudness = [&](float from, float to) {
    float p = 0;
    for (size_t i = size_t(from * 44100); i < size_t(to * 44100); ++i)
      p = std::max(p, std::fabs(b.samples[i]));
    return p;
  };
  EXPECT_GT(loudness(0.0f, 0.05f), 0.5f);
  EXPECT_LT(loudness(0.4f, 0.5f), 0.05f);  // four decay times later
}

TEST(Synth, NotesAreCountedFromA4AndNormalisingSetsThePeak) {
  EXPECT_FLOAT_EQ(synth::noteHz(0), 440);
  EXPECT_NEAR(synth::noteHz(12), 880, 1e-3);
  EXPECT_NEAR(synth::noteHz(-9), 261.63f, 0.01f);
  SoundBuffer b = makeSilence(0.1f);
  synth::add(b, {.wave = synth::Wave::Noise, .duration = 0.1f, .volume = 0.2f, .lowpass = 2000});
  synth::normalise(b, 0.8f);
  EXPECT_NEAR(synth::peakOf(b), 0.8f, 1e-5f);
  SoundBuffer quiet = makeSilence(0.1f);
  synth::normalise(quiet, 0.8f);
  EXPECT_EQ(synth::peakOf(quiet), 0);
}

}  // namespace
}  // namespace arc
