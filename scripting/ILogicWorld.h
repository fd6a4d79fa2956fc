#pragma once

#include "core/Math.h"

#include <cstdint>
#include <string>

class CCollisionWorld;
class CEnemyManager;

// What the script host reads of the game and asks of it: the level number
// and game state, the player's checkpoint and revolver state, the alien
// groups, music, the HUD and the debug overlays. The game supplies one that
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
};
