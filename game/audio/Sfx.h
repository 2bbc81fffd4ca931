#pragma once
// The game's sound effects. Any behaviour plays one with sfx::play(Sfx::Slice); nothing is
// heard until the sounds are made (makeGameSounds, after the audio output opened), so headless
// runs and tests are silent and pay nothing.
namespace arc {

enum class Sfx {
  Throw,      // a shuriken leaves the hand
  Whoosh,     // a stroke begins, a balloon is launched
  Slice,      // something is cut
  Clang,      // armour breaks off
  Blast,      // a barrel goes off
  AxeThrow,   // an enemy lets an axe go
  AxeHit,     // an axe strikes
  DroneShot,  // a drone fires
  BalloonTie,
  BalloonPop,
  Coin,  // gold paid or spent
  Victory,
  Loss,
  Tap,  // a UI control is pressed
  Count
};

namespace sfx {

void play(Sfx sound, float volume = 1);
// Synthesises every effect and the music loop into the audio output and starts the music.
// Does nothing when the output is not open. Returns the number of sounds made.
int makeGameSounds();
// Makes cuts and UI presses sound: the engine tells of them, not the game's behaviours.
void listenToEngine();

// Reasons for the music to hold its place; it plays on once none is left.
enum class MusicHold : unsigned { Pause = 1, FullscreenAd = 2 };
void holdMusic(MusicHold why, bool on);
// Reasons for the effects to fall silent; sounding ones hold their place and go on once none
// is left, and effects played meanwhile are never heard.
enum class EffectsHold : unsigned { FullscreenAd = 1 };
void holdEffects(EffectsHold why, bool on);

}  // namespace sfx
}  // namespace arc
