#pragma once

// The mix: how loud each kind of sound is heard, one ladder for every
// effect and song. Levels are loudness in LUFS over the loudest 400 ms
// (loudestLufs), not peaks: a sustained cry carries far more to the ear than
// a short blow of the same peak. The game plays every sample at volume 0.3
// and the songs at 0.5 (-10.5 and -6 dB), which the songs' level allows for.

namespace datagen::mix {

// From the quietest up, each rung a step the ear tells apart.
// The menu's move and change, and the boss's steps, heard over and over.
constexpr float kTicksAndSteps = -22.3f;
// Blows, whooshes, splats, voices and animals, the reload, the alien's
// burst, the menu's accept and back (which stand clear of its move).
constexpr float kBlowsAndVoices = -17.5f;
// The revolver's shot.
constexpr float kShot = -14.5f;
// Explosions, the area blast, the stampede, the boss's laser and punch.
constexpr float kBlasts = -11.5f;

// Every song: under the quietest effect as the game plays them (-22.3 at
// 0.3 is heard at -32.8; -27.8 at 0.5 at -33.8).
constexpr float kSongs = -27.8f;

// No effect's peak goes past this; a louder one is limited to it.
constexpr float kCeiling = 0.9f;

}  // namespace datagen::mix
