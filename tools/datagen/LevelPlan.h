#pragma once

// Level 0's layout in numbers, shared by the terrain mesh, its blend mask,
// the scenery and the notes in LEVEL0_PLAN.md. World units are metres, +Y is
// up, the level runs from the menu plaza at the origin north along +Z to the
// boss plateau.

namespace datagen::level0 {

// The terrain heightfield covers this rectangle.
constexpr float kMinX = -160.0f, kMaxX = 160.0f;
constexpr float kMinZ = -120.0f, kMaxZ = 380.0f;
constexpr float kCell = 4.0f;  // grid spacing of the terrain mesh

// Menu plaza: a paved disc around the player's menu spot (0, 0, 0), its
// paving a hair above the ground so it never fights it.
constexpr float kPlazaRadius = 12.0f;
constexpr float kPlazaFloorY = 0.03f;
constexpr int kPlazaSides = 48;
// The herd's meadow, fenced, around the plaza.
constexpr float kMeadowMinX = -50.0f, kMeadowMaxX = 50.0f;
constexpr float kMeadowMinZ = -60.0f, kMeadowMaxZ = 40.0f;

// A shallow pond in the meadow, south-west of the plaza in the menu's view,
// ringed by reeds. Its meshes are built round the origin; the scene places
// them here.
constexpr float kPondX = -17.0f, kPondZ = -34.0f, kPondRadius = 6.0f;

// The road leaves the plaza northwards along x = 0.
constexpr float kRoadX = 0.0f;
constexpr float kRoadHalfWidth = 5.0f;
constexpr float kRoadStartZ = kPlazaRadius;
constexpr float kRoadEndZ = 260.0f;
// Open ground beside the road where alien waves spawn and fight.
constexpr float kWaveAZ = 80.0f, kWaveBZ = 150.0f, kWaveHalfSize = 18.0f;

// The road is level up to kClimbStartZ, climbs evenly to the plateau height
// at kClimbEndZ and stays there.
constexpr float kClimbStartZ = 40.0f;
constexpr float kClimbEndZ = 255.0f;

// Railway for the train sequence, parallel to the road, east of it.
constexpr float kRailX = 26.0f;
constexpr float kRailStartZ = -100.0f, kRailEndZ = 250.0f;
constexpr float kRailGauge = 1.5f;
// The train runs north from the meadow and stops with its coal wagon over
// the stretch of railway its explosion breaks (a separate mesh, left out of
// the railway's own).
constexpr float kTrainStartZ = -60.0f, kTrainStopZ = 135.0f;
constexpr float kWagonGap = 7.5f;  // locomotive's middle to the wagon's
constexpr float kRailBreakStartZ = 116.0f, kRailBreakEndZ = 136.0f;

// The scenery's walls close the walkable corridor at x = +-kCorridorWallX
// and z = kSouthWallZ.
constexpr float kCorridorWallX = 55.0f, kSouthWallZ = -70.0f;

// Boss arena: the plateau the boss fight hard-codes.
constexpr float kBossX = -4.5f;
constexpr float kArenaMinZ = 260.0f, kArenaMaxZ = 340.0f;
constexpr float kArenaFloorY = 48.87f;
constexpr float kArenaHalfWidth = 40.0f;

// A grassy knoll in the meadow's east: a ridge along z at x = kKnollRidgeX,
// rising evenly from kKnollHalfWidth either side to kKnollHeight, at full
// height from kKnollMinZ to kKnollMaxZ and falling to the meadow over one
// terrain cell at each end. Its two flanks are the level's ramps along x.
constexpr float kKnollRidgeX = 40.0f, kKnollHalfWidth = 8.0f, kKnollHeight = 1.0f;
constexpr float kKnollMinZ = 16.0f, kKnollMaxZ = 36.0f;
// The terrain's columns across the knoll (a finer grid than kCell).
constexpr float kKnollColumn = 0.5f;

// The mountains that ring the valley beyond the terrain's rectangle, so no
// view (the arena's, some 60 m up, included) sees past the ground: from the
// terrain's border a plain rises to a crest kRangeReach further out, the
// rectangle's corners rounded off, its peaks kRangeMinHeight to
// kRangeMaxHeight high. Far enough that from the plaza they barely top the
// southern hills; high enough to stand above the arena's views.
constexpr float kRangeReach = 650.0f;
constexpr float kRangeCentreZ = 130.0f;  // the peaks vary round this point
constexpr float kRangeMinHeight = 85.0f, kRangeMaxHeight = 150.0f;

// Height of the walkable corridor at z: flat, an even climb, the plateau. It
// is flat across x: floor boxes and one ramp along z.
float corridorHeight(float z);
// The knoll above the meadow's floor at (x, z); 0 off it.
float knollHeight(float x, float z);
// How far the hills that close the level in rise above the corridor.
float hillRise(float x, float z);
// Ground height at (x, z): the corridor, the knoll and the hills. Wherever
// characters walk it is the corridor or the knoll's flanks, which the ground
// collision describes.
float groundHeight(float x, float z);
// 0 on meadow grass, 1 on the road, the plaza and the arena floor.
float roadWeight(float x, float z);

}  // namespace datagen::level0
