#pragma once

#include "characters/EntityPlayer.h"
#include "scripting/ILogicWorld.h"
#include "scripting/Logic.h"
#include "world/CollisionWorld.h"
#include "world/Tren.h"
#include "world/Objeto_colision_LOD.h"

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <string>
#include <vector>

// Records what the script host asks of the game as text ("player.save 2");
// queries answer from fields a test sets. Debug lines are counted apart so
// they do not crowd the call list.
class CRecordingLogicWorld : public ILogicWorld {
public:
    std::vector<std::string> calls;
    std::vector<std::string> debugLines;
    CCollisionWorld* collision = nullptr;
    int level = 0;
    bool paused = false;
    bool revolver = false;
    // One entry per alien group: true when the group is over.
    std::vector<bool> groupsOver;
    bool aliensAlive = false;
    // Null unless a test hands the script functions an enemy manager.
    CEnemyManager* enemies = nullptr;

    CCollisionWorld* collisionWorld() override { return collision; }
    int levelNumber() override { return level; }
    bool isPausedOrTutorial() override { return paused; }
    bool isPlayerInRevolverMode() override { return revolver; }
    void savePlayerCheckpoint(int checkpoint) override {
        calls.push_back("player.save " + std::to_string(checkpoint));
    }
    void restorePlayerForCheckpoint() override { calls.push_back("player.restore"); }
    int alienGroupCount() override { return static_cast<int>(groupsOver.size()); }
    bool isAlienGroupOver(int group) override {
        return groupsOver.at(static_cast<size_t>(group));
    }
    bool noAliensAlive() override { return !aliensAlive; }
    CEnemyManager* enemyManager() override { return enemies; }
    void purgeForCheckpoint() override { calls.push_back("purge"); }
    void saveCheckpointSong() override { calls.push_back("song.save"); }
    void restoreCheckpointSong() override { calls.push_back("song.restore"); }
    void showCheckpointSign() override { calls.push_back("hud.checkpoint"); }
    void addDebugLine(const std::string& text, std::uint32_t) override {
        debugLines.push_back(text);
    }
    void drawWireBox(const Vec3& centre, const Vec3&, const Quat&, std::uint32_t colour) override {
        char text[96];
        std::snprintf(text, sizeof text, "box %g %g %g %08X", centre.x, centre.y, centre.z,
                      colour);
        calls.push_back(text);
    }

    // The objects the camera and world functions drive; a test points at
    // real ones (null: that topic has nothing to drive).
    CCameraManager* camera = nullptr;
    TLight* light = nullptr;
    CEffectManager* effects = nullptr;
    CCartelManager* signs = nullptr;
    CGrassManager* grass = nullptr;
    XMLAudio* sound = nullptr;
    CActorManager* actorMgr = nullptr;
    // Aliens by (group, index); cows and saucers by (name, group, index).
    std::map<std::pair<int, int>, IEntity*> aliens;
    std::map<std::tuple<std::string, int, int>, IEntity*> actors;
    Vec3 player{0.0f};
    bool bossCamera = false;
    // Held as the scene holds it: not owned while registered.
    CObjeto_colision* temporaryBox = nullptr;

    CCameraManager* cameraManager() override { return camera; }
    TLight* shadowLight() override { return light; }
    CEffectManager* effectManager() override { return effects; }
    CCartelManager* cartelManager() override { return signs; }
    CGrassManager* grassManager() override { return grass; }
    XMLAudio* audio() override { return sound; }
    CActorManager* actorManager() override { return actorMgr; }
    void setTint(std::uint8_t r, std::uint8_t g, std::uint8_t b) override {
        calls.push_back("tint " + std::to_string(r) + " " + std::to_string(g) + " " +
                        std::to_string(b));
    }
    void resetTint() override { calls.push_back("tint.reset"); }
    IEntity* findAlien(int group, int index) override {
        auto it = aliens.find({group, index});
        return it != aliens.end() ? it->second : nullptr;
    }
    IEntity* findActor(const std::string& name, int group, int index) override {
        auto it = actors.find({name, group, index});
        return it != actors.end() ? it->second : nullptr;
    }
    Vec3 playerPosition() override { return player; }
    bool isPlayerBossCameraOn() override { return bossCamera; }
    void switchPlayerBossCamera(bool on) override {
        calls.push_back(std::string("player.bossCamera ") + (on ? "on" : "off"));
    }
    CObjeto_colision* temporaryCollision() override { return temporaryBox; }
    void setTemporaryCollision(CObjeto_colision* box) override { temporaryBox = box; }
    void removeTemporaryCollision() override {
        calls.push_back("scene.removeTemporaryCollision");
        if (temporaryBox != nullptr && collision != nullptr) {
            collision->removeScenery(temporaryBox);
            delete temporaryBox;
        }
        temporaryBox = nullptr;
    }

    // The scene's train (null: no scene) and its switch.
    CTren* tren = nullptr;
    bool trainOn = false;
    CTren* train() override { return tren; }
    bool sceneHasTrain() override { return trainOn; }

    // The player the scripts drive (null: none), the tutorial flag, and the
    // input, HUD and tutorial-screen requests as calls.
    TEntityPlayer* hero = nullptr;
    bool tutorial = false;
    TEntityPlayer* playerEntity() override { return hero; }
    void setInputEnabled(bool on) override { calls.push_back(on ? "input.on" : "input.off"); }
    void setHudVisible(bool on) override { calls.push_back(on ? "hud.show" : "hud.hide"); }
    bool isTutorialOn() override { return tutorial; }
    void openTutorialScreen(const std::string& name) override {
        calls.push_back("tutorial " + name);
    }

    // The cutscene player the scripts drive (null: none); level changes are
    // recorded as calls and handed to onLevelRequest when a test sets it.
    CCutscenePlayer* cutscenes = nullptr;
    std::function<void(int)> onLevelRequest;
    CCutscenePlayer* cutscenePlayer() override { return cutscenes; }
    void requestLevelChange(int level) override {
        calls.push_back("level.request " + std::to_string(level));
        if (onLevelRequest) {
            onLevelRequest(level);
        }
    }
    // The scenery the scene functions drive (null: none).
    CScene* sceneObj = nullptr;
    CScene* scene() override { return sceneObj; }
};

// What the scripts of a test did, in order: each test script reports
// through the registered function "anotar" (one string).
std::vector<std::string>& scriptJournal();

// A host with the recording world and "anotar" registered, its state opened
// over an empty logic file. The collision world is built before the host and
// outlives it, as in the game.
struct LogicFixture {
    LogicFixture();
    ~LogicFixture();
    // Runs the text as a script file and fails the test when it does not run.
    void run(const std::string& script);

    CCollisionWorld collision;
    CRecordingLogicWorld world;
    CLogic logic;
};

// A player standing in the collision world whose body the test moves.
struct PlayerBody {
    explicit PlayerBody(CCollisionWorld& world);
    ~PlayerBody();
    void moveTo(float x, float y, float z);

    CCollisionWorld& world;
    TEntityPlayer player;
    std::unique_ptr<CObjeto_colision_LOD> body;
};
