#pragma once

#include "base/Math.h"

#include <cstdint>
#include <string>

class CActorManager;
class CCameraManager;
class CCartelManager;
class CCollisionWorld;
class CEffectManager;
class CEnemyManager;
class CGrassManager;
class CObjeto_colision;
class CCutscenePlayer;
class CScene;
class CTren;
class IEntity;
class TEntityPlayer;
class TLight;
class XMLAudio;

// What the script host reads of the game and asks of it: the level number
// and game state, the player's checkpoint and revolver state, the alien
// groups, music, the HUD and the debug overlays, and the objects the camera
// and world functions drive. The game supplies one that
// forwards to its objects; tests supply a recording one. Every operation must
// be safe to call from inside a script call.
class ILogicWorld {
public:
    virtual ~ILogicWorld() = default;

    // Where trigger boxes are registered and tested; null means no boxes.
    virtual CCollisionWorld* collisionWorld() = 0;
    virtual int levelNumber() = 0;
    // The timed queue stands still while either is true.
    virtual bool isPausedOrTutorial() = 0;

    // --- player ---
    // No queued call runs and the queue clock stands still while true.
    virtual bool isPlayerInRevolverMode() = 0;
    // Stores the checkpoint number and the current bullet count.
    virtual void savePlayerCheckpoint(int checkpoint) = 0;
    // The player's part of a checkpoint restore, in this order: pause
    // allowed again, life back to full, the saved bullets, free attack slots.
    virtual void restorePlayerForCheckpoint() = 0;

    // --- alien groups ---
    virtual int alienGroupCount() = 0;
    // No live alien, and no spawn point or a finished one. Only called with
    // 0 <= group < alienGroupCount().
    virtual bool isAlienGroupOver(int group) = 0;
    virtual bool noAliensAlive() = 0;
    // The owner of the alien groups the scripts command; null: no aliens.
    virtual CEnemyManager* enemyManager() = 0;
    // Projectiles, TNT, barrel and TNT slots, barrels and particle systems
    // go; the aliens stay (the restore script handles them).
    virtual void purgeForCheckpoint() = 0;

    // --- music ---
    // Copies the current song name as the checkpoint song.
    virtual void saveCheckpointSong() = 0;
    // Fades the music down and plays the checkpoint song from its start.
    virtual void restoreCheckpointSong() = 0;

    // --- HUD and debug ---
    virtual void showCheckpointSign() = 0;
    virtual void addDebugLine(const std::string& text, std::uint32_t colour) = 0;
    virtual void drawWireBox(const Vec3& centre, const Vec3& size, const Quat& rotation,
                             std::uint32_t colour) = 0;

    // --- what the camera and world functions drive ---
    // Any of these may be null: the functions that need it then do nothing.
    virtual CCameraManager* cameraManager() = 0;
    // The shadow light, whose depth range and extent the scripts set.
    virtual TLight* shadowLight() = 0;
    virtual CEffectManager* effectManager() = 0;
    virtual CCartelManager* cartelManager() = 0;
    virtual CGrassManager* grassManager() = 0;
    virtual XMLAudio* audio() = 0;
    // The cows, saucers and menu barrel the actor functions create and steer.
    virtual CActorManager* actorManager() = 0;
    // The renderer's screen tint, in bytes.
    virtual void setTint(std::uint8_t r, std::uint8_t g, std::uint8_t b) = 0;
    virtual void resetTint() = 0;

    // --- entities the camera follows or looks at ---
    // The alien in that slot of that group; null when the group or the slot
    // does not exist or the slot is empty.
    virtual IEntity* findAlien(int group, int index) = 0;
    // The cow ("vaca") or saucer (any other name) in that slot; null when
    // there is none.
    virtual IEntity* findActor(const std::string& name, int group, int index) = 0;
    virtual Vec3 playerPosition() = 0;
    // The player's boss-camera flag, and the player's switch of it.
    virtual bool isPlayerBossCameraOn() = 0;
    virtual void switchPlayerBossCamera(bool on) = 0;

    // --- the scene's temporary scenery box ---
    // At most one, registered in collisionWorld(); the pointer does not own:
    // the collision world deletes a box still registered when the level is
    // cleared, and whoever takes one out of it deletes it.
    virtual CObjeto_colision* temporaryCollision() = 0;
    virtual void setTemporaryCollision(CObjeto_colision* box) = 0;
    // Takes the held box out of the collision world, deletes it and forgets
    // it; nothing when none is held.
    virtual void removeTemporaryCollision() = 0;

    // --- the scene's train ---
    // Null when there is no scene to hold one.
    virtual CTren* train() { return nullptr; }
    // The level's scene switched the train on.
    virtual bool sceneHasTrain() { return false; }

    // --- the player, input, HUD and tutorial screens ---
    // The hero the scripts place, hide and lock; null: no player to drive.
    virtual TEntityPlayer* playerEntity() { return nullptr; }
    virtual void setInputEnabled(bool) {}
    virtual void setHudVisible(bool) {}
    // The configuration's tutorial flag.
    virtual bool isTutorialOn() { return false; }
    // Names the tutorial screen and opens it; it opens only while the game
    // is being played, but the name is kept in any case.
    virtual void openTutorialScreen(const std::string&) {}

    // --- cutscenes and the level change ---
    // The player of the cutscene file logica.xml names; null: no cutscenes.
    virtual CCutscenePlayer* cutscenePlayer() { return nullptr; }
    // Asks for the level to be loaded at the end of the frame's update (a
    // script may ask from inside a trigger event, while the boxes are being
    // walked). Only called with level 0 or 1.
    virtual void requestLevelChange(int) {}
    // --- the level's scenery ---
    // The scene whose meshes and rigid objects the scripts show, hide and
    // animate by name; null: no scene to drive.
    virtual CScene* scene() { return nullptr; }
};
