/*
 * Declares CGameLogicWorld, the game's implementation of ILogicWorld. Each override forwards to a
 * global object, so the class carries almost no state of its own.
 */
#pragma once

#include "scripting/ILogicWorld.h"

#include <string>

// The script host's view of the running game: forwards to the global
// objects. It keeps the checkpoint song, a copy of the current song taken
// when a checkpoint is recorded.
class CGameLogicWorld : public ILogicWorld {
public:
    CCollisionWorld* collisionWorld() override;
    int levelNumber() override;
    bool isPausedOrTutorial() override;
    bool isPlayerInRevolverMode() override;
    // The checkpoint number is passed to the player as given, with no range check here.
    void savePlayerCheckpoint(int checkpoint) override;
    void restorePlayerForCheckpoint() override;
    int alienGroupCount() override;
    bool isAlienGroupOver(int group) override;
    bool noAliensAlive() override;
    CEnemyManager* enemyManager() override;
    void purgeForCheckpoint() override;
    void saveCheckpointSong() override;
    void restoreCheckpointSong() override;
    void showCheckpointSign() override;
    void addDebugLine(const std::string& text, std::uint32_t colour) override;
    void drawWireBox(const Vec3& centre, const Vec3& size, const Quat& rotation,
                     std::uint32_t colour) override;
    CCameraManager* cameraManager() override;
    TLight* shadowLight() override;
    CEffectManager* effectManager() override;
    CActorManager* actorManager() override;
    CCartelManager* cartelManager() override;
    CGrassManager* grassManager() override;
    XMLAudio* audio() override;
    void setTint(std::uint8_t r, std::uint8_t g, std::uint8_t b) override;
    void resetTint() override;
    IEntity* findAlien(int group, int index) override;
    // Returns null for a negative group or index without asking the actor manager.
    IEntity* findActor(const std::string& name, int group, int index) override;
    Vec3 playerPosition() override;
    bool isPlayerBossCameraOn() override;
    // Named on here and forceFar in the definition; it is the same bool, passed straight to the
    // player.
    void switchPlayerBossCamera(bool on) override;
    CObjeto_colision* temporaryCollision() override;
    // Stores the pointer in the scene and nothing more. Clearing it goes through
    // removeTemporaryCollision instead.
    void setTemporaryCollision(CObjeto_colision* box) override;
    void removeTemporaryCollision() override;
    CTren* train() override;
    bool sceneHasTrain() override;
    TEntityPlayer* playerEntity() override;
    void setInputEnabled(bool on) override;
    void setHudVisible(bool on) override;
    bool isTutorialOn() override;
    void openTutorialScreen(const std::string& name) override;
    CCutscenePlayer* cutscenePlayer() override;
    void requestLevelChange(int level) override;
    CScene* scene() override;

private:
    // Empty until saveCheckpointSong first runs. While it stays empty, restoreCheckpointSong fades
    // the music but starts no song.
    std::string checkpointSong_;
};
