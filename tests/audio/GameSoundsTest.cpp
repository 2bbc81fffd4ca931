// The game's own sounds: every effect and the music loop are made in code, heard, and short
// enough for what they mark.
#include <gtest/gtest.h>

#include "game/audio/GameSounds.h"
#include "game/audio/Sfx.h"
#include "platform/audio/Synth.h"

namespace arc {
namespace {

TEST(GameSounds, EveryEffectIsMadeAudibleAndShort) {
  for (int i = 0; i < int(Sfx::Count); ++i) {
    const SoundBuffer b = makeEffect(Sfx(i));
    EXPECT_GT(synth::peakOf(b), 0.3f) << i;
    EXPECT_LE(synth::peakOf(b), 1.0f) << i;
    EXPECT_GT(b.seconds(), 0.02f) << i;
    EXPECT_LT(b.seconds(), 1.6f) << i;
  }
}

TEST(GameSounds, TheMusicLoopsEightSecondsAndJoinsWithoutAClick) {
  const SoundBuffer music = makeMusicLoop();
  EXPECT_NEAR(music.seconds(), 8.0f, 1e-3f);
  EXPECT_GT(synth::peakOf(music), 0.5f);
  // Every note has ended before the loop starts again.
  EXPECT_LT(std::abs(music.samples.back()), 0.01f);
  EXPECT_LT(std::abs(music.samples.front()), 0.01f);
}

}  // namespace
}  // namespace arc
