#pragma once
// The recipes of the game's sounds: each effect and the music loop, written with the synth.
#include "game/audio/Sfx.h"
#include "platform/audio/SoundBuffer.h"

namespace arc {

SoundBuffer makeEffect(Sfx sound);
// An eight-second loop (120 beats per minute, four bars) in A minor.
SoundBuffer makeMusicLoop();

}  // namespace arc
