#pragma once

// What the collision world reads and writes of a character that owns a body
// in it: the flags that choose the scenes the body enters, how the dash
// treats the others, the state number, and the height the feet keep above
// the ground. The characters build on it; the collision world and the
// explosions reach a body's owner through it and know nothing of the
// characters themselves.

#include "base/Math.h"
#include "world/IModelSkeleton.h"

class CObjeto_colision;

class ICollisionCharacter : public IModelSkeleton {
public:
    ICollisionCharacter(bool isPlayerFlag, bool collidesWithSceneryFlag, float height)
        : isPlayer(isPlayerFlag),
          collidesWithScenery(collidesWithSceneryFlag),
          groundHeight(height) {}

    // The collision world calls it on the player before any character's body
    // leaves: the player lets go of what it holds of that body.
    virtual void forgetCharacter(CObjeto_colision* /*body*/) {}

    bool isPlayer;
    // The body also enters the collision world's scenery, ground and hit
    // scenes (and meets the other characters).
    bool collidesWithScenery;
    bool sceneryCollisionOff = false;
    // Set only by the player's dash, in its middle part.
    bool dashWindow = false;
    // Where the collision world keeps the feet above the ground; a vertical
    // move writes the new height here.
    float groundHeight;
    Vec3 groundDirection{0.0f, 0.0f, 1.0f};
    // The character's numbered state; its class owns the numbers, and the
    // dash spares a character already reeling from a hit.
    int state = -1;
};
