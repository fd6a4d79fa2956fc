// drovanta_driver --frames N [--step SECONDS] [--press FRAME:ACTION]...
//                 [--shot FRAME:FILE.png]... [--shot-loading FILE.png] [--state]
//                 [--actions] [--player] [--start-game] [--test-view] [--bullets N]
//                 [--alien X,Y,Z,YAW]... [--lua FRAME:CODE]... [--defeat-boss FRAME]
//                 [--autopilot]
//                 [--debug-view render|collision|logic]... [--camera] [--ufos]
//                 [--bone-boxes] [--size WxH] [--settings FILE] [--debug-text]
//                 [--timed-screenshots] [--antialias LEVEL] [--hud] [--boss] [--signs]
//                 [--train] [--light] [--aliens] [--post-effects] [--boss-shots DIR]
//                 [--particles off|black] [--particle-cover] [--boss-mesh]
//                 [--boss-mesh-from FRAME]
//                 [--hero-mesh] [--hero-mesh-frames FROM:TO]... [--tint]
//                 [--markers] [--marker-shots DIR] [--explosions]
// drovanta_driver --bench [--scenario menu|wave|boss] [--frames N] [--step SECONDS]
//                 [--test-view] [--start-game] [--bullets N] [--alien X,Y,Z,YAW]...
//                 [--lua FRAME:CODE]... [--antialias LEVEL]
//
// Runs the game from the current directory (which must hold ./data/) for N
// frames. Shots are PNG files, or BMP when the name ends in ".bmp". Frame 1 is the load (step 0);
// every later frame advances the game by the fixed step. An action pressed at frame F is down for
// the input poll at the end of frame F, so the update of frame F+1 sees it newly pressed; it is
// released for the poll of frame F+1. Actions without a key are pressed on a virtual pad that is
// plugged in for the run. A shot at frame F saves that frame as the player would see it;
// --shot-loading saves the loading screen as last presented during the load. With --state,
// "frame N state S" is printed after each frame; with --actions, "frame N pressed A B ..." lists
// the actions the frame's input poll found newly pressed; with --player, "frame N player S X Y Z
// YAW LIFE BULLETS" gives the player's state, position, heading, life and bullets; --start-game
// starts a new game during frame 1, after the load, as a player does from the main menu (RETURN,
// then the new-game sequence, run without drawing at the run's step up to 1/30 s), so frame 2 is
// the first frame of play;
// --test-view shows the renderer's developer scene in place of the
// level's scenery. Exits 0 when the run completes (or the
// game quits by itself), non-zero on any failure. With --bench, the load (and the scenario's
// lead-in) is followed by a few frames to settle and then N measured frames (300 unless --frames
// says), after which the mean CPU time per frame of the update and of the render submission (this
// thread's CPU time, so the GPU's own work is left out), the frames per second (wall clock) and,
// on the software rasteriser, its worker threads' mean CPU time per frame each are printed,
// then per pass of the frame the time, draw calls and triangles, from up to 60 more frames that
// wait for the GPU at each pass.
// With --start-game, --bullets sets the player's bullets and each --alien places a melee alien at
// X, Y, Z facing YAW degrees (in a group of the driver's own).
// --lua runs a chunk of Lua in the level scripts' state at the end of the frame's update (the
// developer's console: move the player, clear a wave); --defeat-boss strikes the final boss down
// at that frame as if its last life had been beaten out of it.
// --autopilot plays the game through the controls from the main menu (tools/driver/Autopilot.h),
// logging "frame N autopilot GOAL" at each change of goal and a summary at the end; it draws one
// frame in kAutopilotDrawEvery (and every frame a shot asks for): the game's update does not
// depend on the drawing, and a whole game then takes minutes, not an hour.
// --debug-view turns a developer view on: "render" the debug render (wire
// frusta, the player's sphere, explosives, the debug text), "collision" that
// with the collision world's shapes, "logic" that with the trigger boxes.
// --camera prints "frame N camera EX EY EZ TX TY TZ mode M follows WHO bone B"
// (the game camera's eye and target, its mode, whether it follows the player
// or another entity, and the bone it looks at, "-" for none) after each frame,
// and "frame N camera-settling shaking|turning..." while a hit's shake moves
// the view or it swings round to a heading or height still more than ten
// degrees away, and "frame N camera-lens FOV NEAR UX UY UZ" (the vertical
// field of view in degrees, the near plane and the up vector, rolled while
// a hit shakes the view).
// --ufos prints "frame N ufo G I STATE X Y Z hull HX HY HZ" for every saucer
// after each frame (its place and where its hull is drawn); --bone-boxes
// prints "frame N bone-boxes K", the count of collision boxes that trackers
// carry on bones. --debug-text prints "frame N debug
// top|bottom TEXT" for each line of the debug text after the frame's render.
// --timed-screenshots turns the developer's timed screenshots on: the
// composed frame goes to ./data/screenshoots/ every 5 to 15 s of game time.
// The settings are the driver's own, held in memory: the shipped ones in a
// WxH window (1024x768 unless --size says); the player's config.xml is never
// read or written, so a player's choice cannot change a test's frames.
// --settings FILE reads the settings from FILE and writes the options page's
// changes there instead, as the game does with config.xml (--size is then
// the file's).
// --antialias runs at that antialiasing level (0 to 4) in place of the shipped
// one.
// --hud prints "frame N hud BULLETS chambers C label L": the bullet count the
// HUD's revolver shows, the bullets its pictures draw (read from the art) and
// the count its label says ("-" while no label is drawn).
// --boss prints, while the final boss
// exists, "frame N boss STATE OPEN X Y Z YAW" (its state, 1 when its weak
// points are open, its place and heading), "frame N boss-weak I X Y Z" for
// each weak point and, for each collision volume of its body (the head and
// forearm boxes, the weak points' boxes, the fallen body's spheres and their
// skirts, the stuck fist's spheres), "frame N boss-volume box CX CY CZ SX SY SZ QW QX QY QZ"
// (centre, full sizes, orientation) or "frame N boss-volume sphere CX CY CZ R",
// and for each block of the body the fight's views keep out of their line to
// the hero "frame N boss-body AX AY AZ BX BY BZ R" (the points within R of the
// segment from A to B); while the laser is lit, "frame N boss-beam OX OY OZ DX
// DY DZ" (the drawn rod's start and unit direction, 90 units long) and
// "frame N boss-laser-box" with its hit box as a boss-volume box.
// --signs prints, for each image of each sign on the screen, "frame N sign
// NAME ALPHA X0 Y0 X1 Y1" (its rectangle as fractions of the screen, top left
// to bottom right), and "frame N hero-box X0 Y0 X1 Y1", the box the hero
// stands in (0.6 m wide, 1.8 m high) projected through the game camera, when
// all of it is in front of the eye.
// --train prints, once the train has started and while it has pieces, "frame N
// train STATE X Y Z" (its state and the place of its leading piece, the
// locomotive); --light prints
// "frame N light EXTENT GOAL" (the shadow light's extent and the one it moves
// toward).
// --aliens prints "frame N alien G I STATE X Y Z REACH" for every alien in
// play after the frame: its group and slot, its state, its place and the
// distance (along x plus along z to the hero) within which it strikes.
// --post-effects prints, after each drawn frame that shows god rays or the
// radial blur, "frame N post-effects RAYS RADIAL HERO WHOLE" and a "frame N
// blast SX SY FRONT" line for each explosion driving them
// (tools/driver/PostEffectsProbe.h); every such frame is drawn, and of the
// others only the shots'.
// --boss-shots draws every frame that starts in play with the final boss
// there (the autopilot's undrawn frames included) and saves it as
// DIR/fN.bmp, N the frame.
// --particles off draws no billboard particles (dust, smoke, sparks), and
// --particles black draws each black with its own alpha; the game plays as
// it would, so a frame set against the same frame without them shows what
// they hide: 1 - black / off is their cover at each pixel.
// --particle-cover measures that cover over the hero's box on every frame of
// play a blast burns near him or the eye and two seconds after, drawn or
// not, and prints "frame N particle-cover COVER"
// (tools/driver/ParticleCoverProbe.h); it draws each such frame twice more
// where the particles reach the box, so it goes with neither --particles nor
// --post-effects, which read the frame the game drew.
// --boss-mesh prints, while the final boss exists, "frame N boss-mesh X Y Z
// X Y Z ..." (every vertex of the drawn robot in the world, skinned as the
// renderer skins it) and, on the first such frame, "frame N
// boss-mesh-triangles A B C ..." (its triangles as vertex indices).
// --boss-mesh-from FRAME prints the same from that frame on only, so a long
// run prints the moment it looks at.
// --markers prints "frame N marker ID K M00 M01 ... M33" for each ground
// marker after the frame: its id, the index K of the texture frame it shows
// and the world matrix it was drawn with, row by row.
// --marker-shots draws every frame that shows a ground marker (the
// autopilot's undrawn frames included) and saves it as DIR/fN.bmp.
// --explosions prints "frame N explosion X Y Z T RAYS RADIAL" for each live
// explosion after the frame: its place, its age in seconds, and 1 or 0 for
// whether its curve sets the god rays and the radial blur (the more relevant
// of two at once is the one drawn), whether or not the frame is drawn.
// --hero-mesh prints the same of the hero, while he is in the world:
// "frame N hero-mesh X Y Z ..." and, on the first such frame, "frame N
// hero-mesh-triangles A B C ..."; --hero-mesh-frames FROM:TO (repeatable)
// prints them on those frames only (some 40 kB a frame).
// --tint prints "frame N tint R G B", the colour the renderer multiplies the
// frame by (255 255 255 when nothing tints it).

#include "base/Config.h"
#include "characters/ActorManager.h"
#include "characters/Boss.h"
#include "characters/EnemyManager.h"
#include "characters/IIAAlien.h"
#include "characters/Ovni.h"
#include "characters/Weakness.h"
#include "game/App.h"
#include "game/Game.h"
#include "game/GameCameraHost.h"
#include "game/Globals.h"
#include "platform/SDLVirtualPad.h"
#include "render/CameraManager.h"
#include "render/Light.h"
#include "tools/driver/Autopilot.h"
#include "tools/driver/Bench.h"
#include "tools/driver/HudChambers.h"
#include "tools/driver/NewGame.h"
#include "tools/driver/ParticleCoverProbe.h"
#include "tools/driver/PostEffectsProbe.h"
#include "world/CartelManager.h"
#include "world/CollisionWorld.h"
#include "world/EntityManager.h"
#include "world/Explosion.h"
#include "world/Objeto_colision_LOD.h"
#include "world/Scene.h"
#include "world/Tracker.h"
#include "world/TrackerManager.h"
#include "world/Tren.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Options {
    int frames = 0;
    float step = 1.0f / 60.0f;
    std::multimap<int, int> presses;  // frame -> action
    std::multimap<int, std::string> shots;
    std::string loadingShot;
    bool printState = false;
    bool printActions = false;
    bool bench = false;
    std::string scenario;  // with --bench
    bool printPlayer = false;
    bool startGame = false;
    bool testView = false;
    int bullets = -1;                     // with --start-game: the player's bullets
    std::vector<std::string> aliens;      // with --start-game: "X Y Z YAW" of melee aliens
    std::multimap<int, std::string> lua;  // frame -> chunk
    std::vector<int> defeatBoss;          // frames
    bool autopilot = false;
    bool printCamera = false;
    bool printUfos = false;
    bool printBoneBoxes = false;
    ScreenMode screen;  // windowed at the shipped size unless --size says
    std::string settingsFile;  // --settings: read and written as the game does config.xml
    bool printDebugText = false;
    int antialias = -1;  // -1: config.xml's
    bool printHud = false;
    bool printBoss = false;
    bool printSigns = false;
    bool printTrain = false;
    bool printLight = false;
    bool printAliens = false;
    bool printBossMesh = false;
    int bossMeshFrom = 0;
    bool printHeroMesh = false;
    std::vector<std::pair<int, int>> heroMeshFrames;  // empty: every frame
    bool printTint = false;
    int drawEvery = 0;  // 0: every frame, or one in 20 with --autopilot
    bool printPostEffects = false;
    std::string bossShots;  // folder for a shot of every frame with the boss
    bool printMarkers = false;
    bool printExplosions = false;
    std::string markerShots;  // folder for a shot of every frame with a ground marker
    CRenderer::ParticleDrawing particles = CRenderer::ParticleDrawing::kNormal;
    bool printParticleCover = false;
};

int usage(const char* problem) {
    std::fprintf(stderr,
                 "drovanta_driver: %s\nusage: drovanta_driver --frames N [--step SECONDS] "
                 "[--press FRAME:ACTION]... [--shot FRAME:FILE.png]... [--shot-loading FILE.png] "
                 "[--state] [--actions] [--player] [--start-game] [--test-view] [--bullets N] "
                 "[--alien X,Y,Z,YAW]... [--lua FRAME:CODE]... [--defeat-boss FRAME] [--autopilot] "
                 "[--debug-view render|collision|logic]... [--camera] [--ufos] [--bone-boxes] "
                 "[--size WxH] [--settings FILE] [--debug-text] [--timed-screenshots] "
                 "[--antialias LEVEL] [--hud] [--boss]\n"
                 "       [--signs] [--train] [--light] [--aliens] [--draw-every N]\n"
                 "       [--post-effects] [--boss-shots DIR]\n"
                 "       [--particles off|black] [--particle-cover] [--boss-mesh]\n"
                 "       [--boss-mesh-from FRAME]\n"
                 "       [--hero-mesh] [--hero-mesh-frames FROM:TO]... [--tint]\n"
                 "       [--markers] [--marker-shots DIR] [--explosions]\n"
                 "       drovanta_driver --bench [--scenario menu|wave|boss] [--frames N] "
                 "[--step SECONDS] [--test-view] [--start-game] [--bullets N] "
                 "[--alien X,Y,Z,YAW]... [--lua FRAME:CODE]... [--antialias LEVEL]\n",
                 problem);
    return 2;
}

bool parseInt(const std::string& text, int& out) {
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || value < 0 || value > 100000000) {
        return false;
    }
    out = static_cast<int>(value);
    return true;
}

// "FRAME:REST"
bool splitFrame(const std::string& text, int& frame, std::string& rest) {
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos || !parseInt(text.substr(0, colon), frame) || frame < 1) {
        return false;
    }
    rest = text.substr(colon + 1);
    return !rest.empty();
}

constexpr int kStickXAction = 4;
constexpr int kStickYAction = 5;

// Actions without a key are pressed on a virtual pad: its button, or the
// stick pushed fully right (action 4) or up (action 5).
bool pressable(int action) {
    return g_input.keyForAction(action) != 0 || g_input.buttonForAction(action) != 0 ||
           action == kStickXAction || action == kStickYAction;
}

bool writeImage(const std::string& file, const std::vector<std::uint8_t>& rgba, int w, int h) {
    // BMP (uncompressed, so scripts can read its pixels) when the name asks.
    const bool bmp = file.size() > 4 && file.compare(file.size() - 4, 4, ".bmp") == 0;
    const int written = bmp ? stbi_write_bmp(file.c_str(), w, h, 4, rgba.data())
                            : stbi_write_png(file.c_str(), w, h, 4, rgba.data(), w * 4);
    if (written == 0) {
        std::fprintf(stderr, "drovanta_driver: cannot write %s\n", file.c_str());
        return false;
    }
    return true;
}

bool writeShot(CApp& app, const std::string& file) {
    std::vector<std::uint8_t> rgba;
    int w = 0;
    int h = 0;
    if (!app.readBackBuffer(rgba, w, h)) {
        std::fprintf(stderr, "drovanta_driver: cannot read the frame for %s\n", file.c_str());
        return false;
    }
    return writeImage(file, rgba, w, h);
}

void printBossVolume(int frame, const CObjeto_colision* volume) {
    if (volume == nullptr) {
        return;
    }
    const Vec3& c = volume->getPosition();
    if (volume->getKind() == CObjeto_colision_LOD::kSphere) {
        std::printf("frame %d boss-volume sphere %.3f %.3f %.3f %.3f\n", frame,
                    static_cast<double>(c.x), static_cast<double>(c.y), static_cast<double>(c.z),
                    static_cast<double>(volume->getRadius()));
        return;
    }
    Vec3 size(0.0f);
    volume->getSize(size.x, size.y, size.z);
    const Quat& q = volume->getOrientation();
    std::printf("frame %d boss-volume box %.3f %.3f %.3f %.3f %.3f %.3f %.5f %.5f %.5f %.5f\n",
                frame, static_cast<double>(c.x), static_cast<double>(c.y),
                static_cast<double>(c.z), static_cast<double>(size.x),
                static_cast<double>(size.y), static_cast<double>(size.z),
                static_cast<double>(q.w), static_cast<double>(q.x), static_cast<double>(q.y),
                static_cast<double>(q.z));
}

void printBoss(int frame) {
    const CFinal_Boss* boss = g_enemyManager.getBoss();
    if (boss == nullptr) {
        return;
    }
    std::printf("frame %d boss %d %d %.3f %.3f %.3f %.4f\n", frame, boss->state,
                boss->areWeakPointsExposed() ? 1 : 0, static_cast<double>(boss->position.x),
                static_cast<double>(boss->position.y), static_cast<double>(boss->position.z),
                static_cast<double>(boss->yaw));
    for (std::size_t i = 0; i < boss->weakPoints.size(); ++i) {
        if (const CWeakness* weak = boss->weakPoints[i].get()) {
            std::printf("frame %d boss-weak %zu %.3f %.3f %.3f\n", frame, i,
                        static_cast<double>(weak->position.x),
                        static_cast<double>(weak->position.y),
                        static_cast<double>(weak->position.z));
            printBossVolume(frame, weak->hitObject.get());
        }
    }
    printBossVolume(frame, boss->headBox.get());
    printBossVolume(frame, boss->forearmBox.get());
    for (const auto& sphere : boss->bodyObstacles) {
        printBossVolume(frame, sphere.get());
    }
    for (const auto& sphere : boss->bodySkirts) {
        printBossVolume(frame, sphere.get());
    }
    for (const auto& sphere : boss->fistObstacles) {
        printBossVolume(frame, sphere.get());
    }
    // The laser while it is lit: the drawn rod (its start and unit
    // direction; the rod is 90 units long) and its hit box.
    for (std::uint32_t handle : boss->meshTrackers) {
        const TTracker* tracker = g_entityManager.trackers.find(handle);
        const IEntity* beam = tracker != nullptr ? tracker->attached.get() : nullptr;
        if (beam == nullptr || !beam->active) {
            continue;
        }
        std::printf("frame %d boss-beam %.3f %.3f %.3f %.5f %.5f %.5f\n", frame,
                    static_cast<double>(beam->world[3][0]), static_cast<double>(beam->world[3][1]),
                    static_cast<double>(beam->world[3][2]), static_cast<double>(beam->world[2][0]),
                    static_cast<double>(beam->world[2][1]), static_cast<double>(beam->world[2][2]));
        if (const CObjeto_colision* box = boss->laserBox.get()) {
            const Vec3& c = box->getPosition();
            Vec3 size(0.0f);
            box->getSize(size.x, size.y, size.z);
            const Quat& q = box->getOrientation();
            std::printf(
                "frame %d boss-laser-box %.3f %.3f %.3f %.3f %.3f %.3f %.5f %.5f %.5f %.5f\n", frame,
                static_cast<double>(c.x), static_cast<double>(c.y), static_cast<double>(c.z),
                static_cast<double>(size.x), static_cast<double>(size.y),
                static_cast<double>(size.z), static_cast<double>(q.w), static_cast<double>(q.x),
                static_cast<double>(q.y), static_cast<double>(q.z));
        }
    }
    std::vector<CameraObstacle> body;
    CGameCameraHost().getBossBody(body);
    for (const CameraObstacle& part : body) {
        std::printf("frame %d boss-body %.3f %.3f %.3f %.3f %.3f %.3f %.3f\n", frame,
                    static_cast<double>(part.from.x), static_cast<double>(part.from.y),
                    static_cast<double>(part.from.z), static_cast<double>(part.to.x),
                    static_cast<double>(part.to.y), static_cast<double>(part.to.z),
                    static_cast<double>(part.radius));
    }
}

// "frame N LABEL X Y Z ..." with every vertex of a skinned mesh as the
// renderer skins it, and on the first call only "frame N LABEL-triangles A B
// C ...": its triangles as vertex indices, which no pose changes.
void printSkinnedMesh(int frame, const char* label, const std::vector<Vec3>& vertices,
                      const std::vector<std::uint16_t>& triangles, bool& trianglesPrinted) {
    std::printf("frame %d %s", frame, label);
    for (const Vec3& v : vertices) {
        std::printf(" %.3f %.3f %.3f", static_cast<double>(v.x), static_cast<double>(v.y),
                    static_cast<double>(v.z));
    }
    std::printf("\n");
    if (!trianglesPrinted) {
        trianglesPrinted = true;
        std::printf("frame %d %s-triangles", frame, label);
        for (std::uint16_t i : triangles) {
            std::printf(" %u", static_cast<unsigned>(i));
        }
        std::printf("\n");
    }
}

void printBossMesh(int frame) {
    static bool trianglesPrinted = false;
    const CFinal_Boss* boss = g_enemyManager.getBoss();
    std::vector<Vec3> vertices;
    std::vector<std::uint16_t> triangles;
    if (boss == nullptr || !boss->getSkinnedMesh(vertices, triangles)) {
        return;
    }
    printSkinnedMesh(frame, "boss-mesh", vertices, triangles, trianglesPrinted);
}

void printMarkers(int frame) {
    for (const auto& marker : g_entityManager.indicadores.getMarkers()) {
        std::printf("frame %d marker %d %d", frame, marker->id, marker->frameIndex);
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) {
                std::printf(" %.5f", static_cast<double>(marker->world[r][c]));
            }
        }
        std::printf("\n");
    }
}

// The hero as the boss's mesh is printed, while he is in the world.
void printHeroMesh(int frame) {
    static bool trianglesPrinted = false;
    std::vector<Vec3> vertices;
    std::vector<std::uint16_t> triangles;
    if (!g_player.active || !g_player.getSkinnedMesh(vertices, triangles)) {
        return;
    }
    printSkinnedMesh(frame, "hero-mesh", vertices, triangles, trianglesPrinted);
}

void printExplosions(int frame) {
    for (const TExplosion& blast : g_entityManager.explosiones.getLive()) {
        std::printf("frame %d explosion %.3f %.3f %.3f %.3f %d %d\n", frame,
                    static_cast<double>(blast.position.x), static_cast<double>(blast.position.y),
                    static_cast<double>(blast.position.z), static_cast<double>(blast.time),
                    blast.godRaysOn ? 1 : 0, blast.radialOn ? 1 : 0);
    }
}

void printAliens(int frame) {
    for (int g = 0; g < g_enemyManager.groupCount(); ++g) {
        const TAlienGroup* group = g_enemyManager.getGroup(g);
        for (std::size_t i = 0; group != nullptr && i < group->slots.size(); ++i) {
            if (const IIAAlien* alien = group->slots[i].get()) {
                std::printf("frame %d alien %d %zu %d %.3f %.3f %.3f %.3f\n", frame, g, i,
                            alien->state, static_cast<double>(alien->position.x),
                            static_cast<double>(alien->position.y),
                            static_cast<double>(alien->position.z),
                            static_cast<double>(alien->params.weaponReach));
            }
        }
    }
}

void printSigns(int frame) {
    for (const TCartel& sign : g_entityManager.carteles.getShown()) {
        for (const TCartelImagen& image : sign.images) {
            const float x0 = image.centred ? image.x - image.width * 0.5f : image.x;
            const float y0 = image.centred ? image.y - image.height * 0.5f : image.y;
            std::printf("frame %d sign %s %.3f %.4f %.4f %.4f %.4f\n", frame, sign.name.c_str(),
                        static_cast<double>(sign.alpha), static_cast<double>(x0),
                        static_cast<double>(y0), static_cast<double>(x0 + image.width),
                        static_cast<double>(y0 + image.height));
        }
    }
    Vec2 low;
    Vec2 high;
    if (!projectHeroBox(low, high)) {
        return;
    }
    std::printf("frame %d hero-box %.4f %.4f %.4f %.4f\n", frame, static_cast<double>(low.x),
                static_cast<double>(low.y), static_cast<double>(high.x),
                static_cast<double>(high.y));
}

constexpr int kAutopilotDrawEvery = 20;

// Keys go down and up as the autopilot holds them; actions without a key go
// to the pad's buttons, the stick to the pad's stick.
void applyAutopilotControls(CApp& app, const AutopilotControls& now,
                            const AutopilotControls& before, std::uint16_t& buttons,
                            std::int16_t& stickX, std::int16_t& stickY) {
    auto holds = [](const AutopilotControls& c, int action) {
        return std::find(c.held.begin(), c.held.end(), action) != c.held.end();
    };
    for (int action : before.held) {
        if (!holds(now, action) && g_input.keyForAction(action) != 0) {
            app.injectKey(g_input.keyForAction(action), false);
        }
    }
    for (int action : now.held) {
        if (g_input.keyForAction(action) != 0) {
            if (!holds(before, action)) {
                app.injectKey(g_input.keyForAction(action), true);
            }
        } else {
            buttons = static_cast<std::uint16_t>(buttons | g_input.buttonForAction(action));
        }
    }
    auto axis = [](float v) {
        return static_cast<std::int16_t>(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
    };
    stickX = axis(now.stickX);
    stickY = axis(now.stickY);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--state") {
            options.printState = true;
        } else if (arg == "--actions") {
            options.printActions = true;
        } else if (arg == "--bench") {
            options.bench = true;
        } else if (arg == "--start-game") {
            options.startGame = true;
        } else if (arg == "--player") {
            options.printPlayer = true;
        } else if (arg == "--autopilot") {
            options.autopilot = true;
        } else if (arg == "--test-view") {
            options.testView = true;
        } else if (arg == "--camera") {
            options.printCamera = true;
        } else if (arg == "--hud") {
            options.printHud = true;
        } else if (arg == "--ufos") {
            options.printUfos = true;
        } else if (arg == "--particles" && hasValue) {
            const std::string drawing = argv[++i];
            if (drawing != "off" && drawing != "black") {
                return usage("--particles needs off or black");
            }
            options.particles = drawing == "off" ? CRenderer::ParticleDrawing::kHidden
                                                 : CRenderer::ParticleDrawing::kBlack;
        } else if (arg == "--particle-cover") {
            options.printParticleCover = true;
        } else if (arg == "--bone-boxes") {
            options.printBoneBoxes = true;
        } else if (arg == "--debug-text") {
            options.printDebugText = true;
        } else if (arg == "--timed-screenshots") {
            g_debugSwitches.timedScreenshots = true;
        } else if (arg == "--boss") {
            options.printBoss = true;
        } else if (arg == "--boss-mesh") {
            options.printBossMesh = true;
        } else if (arg == "--boss-mesh-from" && hasValue) {
            if (!parseInt(argv[++i], options.bossMeshFrom) || options.bossMeshFrom < 1) {
                return usage("--boss-mesh-from needs a frame");
            }
            options.printBossMesh = true;
        } else if (arg == "--markers") {
            options.printMarkers = true;
        } else if (arg == "--explosions") {
            options.printExplosions = true;
        } else if (arg == "--hero-mesh") {
            options.printHeroMesh = true;
        } else if (arg == "--hero-mesh-frames" && hasValue) {
            int from = 0;
            std::string rest;
            int to = 0;
            if (!splitFrame(argv[++i], from, rest) || !parseInt(rest, to) || to < from) {
                return usage("--hero-mesh-frames needs FROM:TO");
            }
            options.printHeroMesh = true;
            options.heroMeshFrames.emplace_back(from, to);
        } else if (arg == "--tint") {
            options.printTint = true;
        } else if (arg == "--signs") {
            options.printSigns = true;
        } else if (arg == "--train") {
            options.printTrain = true;
        } else if (arg == "--light") {
            options.printLight = true;
        } else if (arg == "--aliens") {
            options.printAliens = true;
        } else if (arg == "--post-effects") {
            options.printPostEffects = true;
        } else if (arg == "--debug-view" && hasValue) {
            const std::string view = argv[++i];
            if (view != "render" && view != "collision" && view != "logic") {
                return usage("--debug-view needs render, collision or logic");
            }
            g_debugSwitches.debugRender = true;
            g_debugSwitches.collisionDebug = g_debugSwitches.collisionDebug || view == "collision";
            g_debugSwitches.logicDebug = g_debugSwitches.logicDebug || view == "logic";
        } else if (arg == "--draw-every" && hasValue) {
            if (!parseInt(argv[++i], options.drawEvery) || options.drawEvery < 1) {
                return usage("--draw-every needs a positive number");
            }
        } else if (arg == "--frames" && hasValue) {
            if (!parseInt(argv[++i], options.frames) || options.frames < 1) {
                return usage("--frames needs a positive number");
            }
        } else if (arg == "--step" && hasValue) {
            char* end = nullptr;
            options.step = std::strtof(argv[++i], &end);
            if (*end != '\0' || !(options.step >= 0.0f) || options.step > 10.0f) {
                return usage("--step needs seconds between 0 and 10");
            }
        } else if (arg == "--scenario" && hasValue) {
            options.scenario = argv[++i];
            if (!isBenchScenario(options.scenario)) {
                return usage("--scenario needs menu, wave or boss");
            }
        } else if (arg == "--bullets" && hasValue) {
            if (!parseInt(argv[++i], options.bullets) || options.bullets < 0) {
                return usage("--bullets needs a count");
            }
        } else if (arg == "--alien" && hasValue) {
            std::string place = argv[++i];
            std::replace(place.begin(), place.end(), ',', ' ');
            options.aliens.push_back(place);
        } else if (arg == "--press" && hasValue) {
            int frame = 0;
            int action = 0;
            std::string rest;
            if (!splitFrame(argv[++i], frame, rest) || !parseInt(rest, action)) {
                return usage("--press needs FRAME:ACTION");
            }
            if (!pressable(action)) {
                return usage("no key or pad input presses that action");
            }
            options.presses.emplace(frame, action);
        } else if (arg == "--shot" && hasValue) {
            int frame = 0;
            std::string file;
            if (!splitFrame(argv[++i], frame, file)) {
                return usage("--shot needs FRAME:FILE.png");
            }
            options.shots.emplace(frame, file);
        } else if (arg == "--lua" && hasValue) {
            int frame = 0;
            std::string code;
            if (!splitFrame(argv[++i], frame, code)) {
                return usage("--lua needs FRAME:CODE");
            }
            options.lua.emplace(frame, code);
        } else if (arg == "--defeat-boss" && hasValue) {
            int frame = 0;
            if (!parseInt(argv[++i], frame) || frame < 1) {
                return usage("--defeat-boss needs a frame");
            }
            options.defeatBoss.push_back(frame);
        } else if (arg == "--size" && hasValue) {
            ScreenMode& screen = options.screen;
            char tail = '\0';
            if (std::sscanf(argv[++i], "%dx%d%c", &screen.width, &screen.height, &tail) != 2 ||
                std::min(screen.width, screen.height) < 320 ||
                std::max(screen.width, screen.height) > 16384) {
                // The settings take the size as a player's file would give
                // it: one the screens are not laid out for is reported there
                // and replaced.
                return usage("--size needs WxH, each 320 to 16384");
            }
        } else if (arg == "--settings" && hasValue) {
            options.settingsFile = argv[++i];
        } else if (arg == "--antialias" && hasValue) {
            if (!parseInt(argv[++i], options.antialias) || options.antialias > 4) {
                return usage("--antialias needs a level from 0 to 4");
            }
        } else if (arg == "--boss-shots" && hasValue) {
            options.bossShots = argv[++i];
        } else if (arg == "--marker-shots" && hasValue) {
            options.markerShots = argv[++i];
        } else if (arg == "--shot-loading" && hasValue) {
            options.loadingShot = argv[++i];
        } else {
            return usage(("unknown or incomplete argument " + arg).c_str());
        }
    }
    if (options.bench && (!options.presses.empty() || !options.shots.empty() ||
                          !options.loadingShot.empty() || options.printState ||
                          options.printActions || options.printPlayer || options.printDebugText ||
                          g_debugSwitches.timedScreenshots || !options.defeatBoss.empty())) {
        return usage("--bench takes no presses, shots, prints or --defeat-boss");
    }
    if (options.printParticleCover &&
        (options.bench || options.printPostEffects ||
         options.particles != CRenderer::ParticleDrawing::kNormal)) {
        return usage("--particle-cover goes with neither --bench, --post-effects nor --particles");
    }
    if (!options.scenario.empty() && !options.bench) {
        return usage("--scenario needs --bench");
    }
    if (options.frames < 1 && !options.bench) {
        return usage("--frames is required");
    }

    CSDLVirtualPad pad;
    for (const auto& [frame, action] : options.presses) {
        if (g_input.keyForAction(action) == 0 && !pad.isAttached() && !pad.attach()) {
            return 1;
        }
    }
    // The autopilot steers with the pad's stick.
    if (options.autopilot && !pad.isAttached() && !pad.attach()) {
        return 1;
    }
    CAutopilot autopilot;
    AutopilotControls autopilotBefore;
    g_debugSwitches.testView = options.testView;
    if (options.settingsFile.empty()) {
        g_game.config.keepInMemory(options.screen, CConfig::kShippedTutorial,
                                   CConfig::kShippedAntialias);
    } else {
        // The file stands for a player's config.xml: read at the start,
        // written by the options page (a folder there makes its save fail).
        g_game.config = CConfig(&gScreenMode, options.settingsFile);
    }
    CApp app;
    app.setAntialiasOverride(options.antialias);
    if (!app.startUp()) {
        pad.detach();
        app.shutDown();
        return 1;
    }
    g_renderer.setParticleDrawing(options.particles);
    if (options.bench) {
        BenchOptions bench;
        bench.scenario = options.scenario;
        bench.frames = options.frames;
        bench.step = options.step;
        bench.startGame = options.startGame;
        bench.bullets = options.bullets;
        bench.aliens = options.aliens;
        bench.lua = options.lua;
        const int result = runBench(app, bench);
        app.shutDown();
        return result;
    }
    bool ok = true;
    // Each loading-screen frame is read just before its present; the file
    // gets the last one once the run ends.
    std::vector<std::uint8_t> loadingPixels;
    int loadingWidth = 0;
    int loadingHeight = 0;
    if (!options.loadingShot.empty()) {
        g_loadingScreen.setBeforePresent([&] {
            std::vector<std::uint8_t> rgba;
            int w = 0;
            int h = 0;
            if (app.readBackBuffer(rgba, w, h)) {
                loadingPixels.swap(rgba);
                loadingWidth = w;
                loadingHeight = h;
            }
        });
    }
    const int drawEvery =
        options.drawEvery > 0 ? options.drawEvery : options.autopilot ? kAutopilotDrawEvery : 1;
    for (int frame = 1; frame <= options.frames && ok; ++frame) {
        for (auto [it, end] = options.presses.equal_range(frame - 1); it != end; ++it) {
            app.injectKey(g_input.keyForAction(it->second), false);
        }
        std::uint16_t buttons = 0;
        std::int16_t stickX = 0;
        std::int16_t stickY = 0;
        for (auto [it, end] = options.presses.equal_range(frame); it != end; ++it) {
            const int action = it->second;
            app.injectKey(g_input.keyForAction(action), true);
            buttons = static_cast<std::uint16_t>(buttons | g_input.buttonForAction(action));
            stickX = action == kStickXAction ? 32767 : stickX;
            stickY = action == kStickYAction ? 32767 : stickY;
        }
        if (options.autopilot && frame > 1) {
            const AutopilotControls now = autopilot.decide(frame, options.step, stdout);
            applyAutopilotControls(app, now, autopilotBefore, buttons, stickX, stickY);
            autopilotBefore = now;
        }
        pad.setButtons(buttons);
        pad.setLeftStick(stickX, stickY);
        if (!app.pumpEvents()) {
            std::fprintf(stderr, "drovanta_driver: stopped at frame %d\n", frame);
            ok = false;
            break;
        }
        const bool bossShot = !options.bossShots.empty() && g_game.state == kStatePlaying &&
                              g_enemyManager.getBoss() != nullptr;
        auto showsMarker = [] { return !g_entityManager.indicadores.getMarkers().empty(); };
        auto shoot = [&] {
            for (auto [it, end] = options.shots.equal_range(frame); it != end; ++it) {
                ok = writeShot(app, it->second) && ok;
            }
            if (bossShot) {
                const std::string file = options.bossShots + "/f" + std::to_string(frame) + ".bmp";
                ok = writeShot(app, file) && ok;
            }
            if (!options.markerShots.empty() && showsMarker()) {
                const std::string file =
                    options.markerShots + "/f" + std::to_string(frame) + ".bmp";
                ok = writeShot(app, file) && ok;
            }
        };
        bool drawn = true;
        if (frame == 1) {
            if (!app.runLoadFrame()) {
                ok = false;
                break;
            }
            app.renderFrame(shoot);
            if (options.startGame) {
                if (!startNewGameFromMenu(app, options.step)) {
                    ok = false;
                    break;
                }
                setUpPlay(options.bullets, options.aliens);
            }
        } else if ((options.printPostEffects || frame % drawEvery != 0) &&
                   options.shots.count(frame) == 0 && !bossShot) {
            if (options.printPostEffects) {
                drawn = updateDrawingPostEffects(app, options.step, shoot);
            } else if (!options.markerShots.empty()) {
                // A marker made in this frame's update is drawn in it.
                drawn = updateDrawingWhen(app, options.step, showsMarker, shoot);
            } else {
                updateWithoutDrawing(options.step);
                drawn = false;
            }
        } else if (options.printPostEffects) {
            drawKeepingComposition([&] { app.runFrame(options.step, shoot); });
        } else {
            app.runFrame(options.step, shoot);
        }
        // Before the Lua, which may move the hero off the place just drawn.
        if (options.printParticleCover) {
            printParticleCover(frame, frame == 1 ? 0.0f : options.step);
        }
        for (auto [it, end] = options.lua.equal_range(frame); it != end; ++it) {
            if (!g_game.logic.runScriptText(it->second, "driver")) {
                std::fprintf(stderr, "drovanta_driver: the Lua of frame %d failed\n", frame);
                ok = false;
            }
        }
        if (std::find(options.defeatBoss.begin(), options.defeatBoss.end(), frame) !=
            options.defeatBoss.end()) {
            CFinal_Boss* boss = g_enemyManager.getBoss();
            if (boss == nullptr) {
                std::fprintf(stderr, "drovanta_driver: no boss to defeat at frame %d\n", frame);
                ok = false;
            } else {
                boss->vulnerable = true;
                boss->hit(boss->bossLife, nullptr);
            }
        }
        if (options.printState) {
            std::printf("frame %d state %d\n", frame, g_game.state);
        }
        if (options.printPlayer) {
            std::printf(
                "frame %d player %d %.3f %.3f %.3f %.3f %d %d\n", frame, g_player.state,
                static_cast<double>(g_player.position.x), static_cast<double>(g_player.position.y),
                static_cast<double>(g_player.position.z), static_cast<double>(g_player.yaw),
                g_player.life, g_player.bullets);
        }
        if (options.printCamera) {
            const Vec3 eye = g_cameraManager.getCamera().getEye();
            const Vec3 target = g_cameraManager.getCamera().getTarget();
            const IEntity* followed = g_cameraManager.getFollowedEntity();
            const bool followsPlayer = followed == nullptr || followed == &g_player;
            const std::string& bone = g_cameraManager.getBone();
            std::printf("frame %d camera %.3f %.3f %.3f %.3f %.3f %.3f mode %d follows %s bone %s\n",
                        frame, static_cast<double>(eye.x), static_cast<double>(eye.y),
                        static_cast<double>(eye.z), static_cast<double>(target.x),
                        static_cast<double>(target.y), static_cast<double>(target.z),
                        g_cameraManager.getMode(), followsPlayer ? "player" : "other",
                        bone.empty() ? "-" : bone.c_str());
            const CCamera& lens = g_cameraManager.getCamera();
            std::printf("frame %d camera-lens %.3f %.3f %.5f %.5f %.5f\n", frame,
                        static_cast<double>(lens.getFov() * 180.0f / kPi),
                        static_cast<double>(lens.getNear()), static_cast<double>(lens.getUp().x),
                        static_cast<double>(lens.getUp().y), static_cast<double>(lens.getUp().z));
            if (g_cameraManager.isShaking() || g_cameraManager.isTurning()) {
                std::printf("frame %d camera-settling%s%s\n", frame,
                            g_cameraManager.isShaking() ? " shaking" : "",
                            g_cameraManager.isTurning() ? " turning" : "");
            }
        }
        if (options.printHud) {
            // What the revolver draws: the bullets in its pictures, and the
            // count its label says ("-" while it draws none).
            const std::vector<CGuiGun::Layer> layers = g_hud.gun.drawnLayers();
            std::vector<std::string> files;
            for (const CGuiGun::Layer& layer : layers) {
                files.push_back(layer.file);
            }
            const bool labelled = layers.size() > 1;  // the count's overlay over the gun
            std::printf("frame %d hud %d chambers %d label %s\n", frame, g_hud.gun.shown,
                        files.empty() ? 0
                                      : countDrawnChambers(files, std::string("./data/textures/") +
                                                                      g_game.config.getTextureFolder()),
                        labelled ? std::to_string(g_hud.gun.shown).c_str() : "-");
        }
        if (options.printUfos) {
            for (unsigned g = 0; g < g_actorManager.ufoGroupCount(); ++g) {
                for (unsigned i = 0; i < g_actorManager.ufoSlotCount(g); ++i) {
                    if (const TOvni* ufo = g_actorManager.getUfo(g, i)) {
                        const Vec3 hull = ufo->getHullPosition();
                        std::printf("frame %d ufo %u %u %d %.3f %.3f %.3f hull %.3f %.3f %.3f\n",
                                    frame, g, i, ufo->state, static_cast<double>(ufo->position.x),
                                    static_cast<double>(ufo->position.y),
                                    static_cast<double>(ufo->position.z),
                                    static_cast<double>(hull.x), static_cast<double>(hull.y),
                                    static_cast<double>(hull.z));
                    }
                }
            }
        }
        if (options.printBoneBoxes) {
            std::printf("frame %d bone-boxes %zu\n", frame,
                        g_game.collisionWorld.getBoneObjects().size());
        }
        if (options.printDebugText) {
            for (int i = 0; i < g_debugText.getTopCount(); ++i) {
                std::printf("frame %d debug top %s\n", frame,
                            g_debugText.getTopLine(i).text.c_str());
            }
            for (int i = 0; i < g_debugText.getBottomCount(); ++i) {
                std::printf("frame %d debug bottom %s\n", frame,
                            g_debugText.getBottomLine(i).text.c_str());
            }
        }
        if (options.printBoss) {
            printBoss(frame);
        }
        if (options.printSigns) {
            printSigns(frame);
        }
        if (options.printTrain && g_scene.train.getState() != CTren::kNotStarted &&
            !g_scene.train.getPieces().empty()) {
            const Vec3& lead = g_scene.train.getPieces().front()->position;
            std::printf("frame %d train %d %.3f %.3f %.3f\n", frame, g_scene.train.getState(),
                        static_cast<double>(lead.x), static_cast<double>(lead.y),
                        static_cast<double>(lead.z));
        }
        if (options.printLight) {
            std::printf("frame %d light %.3f %.3f\n", frame,
                        static_cast<double>(g_light.getExtent()),
                        static_cast<double>(g_light.getGoalExtent()));
        }
        if (options.printAliens) {
            printAliens(frame);
        }
        if (options.printPostEffects && drawn) {
            printPostEffects(frame);
        }
        if (options.printBossMesh && frame >= options.bossMeshFrom) {
            printBossMesh(frame);
        }
        if (options.printMarkers) {
            printMarkers(frame);
        }
        if (options.printExplosions) {
            printExplosions(frame);
        }
        if (options.printHeroMesh &&
            (options.heroMeshFrames.empty() ||
             std::any_of(options.heroMeshFrames.begin(), options.heroMeshFrames.end(),
                         [frame](const std::pair<int, int>& w) {
                             return frame >= w.first && frame <= w.second;
                         }))) {
            printHeroMesh(frame);
        }
        if (options.printTint) {
            const Vec3 tint = g_renderer.getTint() * 255.0f;
            std::printf("frame %d tint %.0f %.0f %.0f\n", frame, static_cast<double>(tint.x),
                        static_cast<double>(tint.y), static_cast<double>(tint.z));
        }
        if (options.printActions) {
            std::string pressed;
            for (int action = 0; action < CInput::kActionCount; ++action) {
                if (g_input.isPressed(action)) {
                    pressed += " " + std::to_string(action);
                }
            }
            if (!pressed.empty()) {
                std::printf("frame %d pressed%s\n", frame, pressed.c_str());
            }
        }
        std::fflush(stdout);
        if (g_game.quit) {
            std::fprintf(stderr, "drovanta_driver: the game quit at frame %d\n", frame);
            break;
        }
        if (options.autopilot && autopilot.finished()) {
            break;
        }
    }
    if (options.autopilot) {
        autopilot.printSummary(stdout);
    }
    g_loadingScreen.setBeforePresent({});
    if (!options.loadingShot.empty()) {
        if (loadingPixels.empty()) {
            std::fprintf(stderr, "drovanta_driver: no loading screen was drawn for %s\n",
                         options.loadingShot.c_str());
            ok = false;
        } else {
            ok = writeImage(options.loadingShot, loadingPixels, loadingWidth, loadingHeight) && ok;
        }
    }
    pad.detach();  // while SDL still runs
    app.shutDown();
    return ok ? 0 : 1;
}
