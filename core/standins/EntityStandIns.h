#pragma once

// STAND-IN for the character base and the player until the characters are
// built: IPersonaje and TEntityPlayer under their real names, on the real
// entity tree, with only the fields and operations the collision world
// reads, writes and calls. The real classes replace this header.

#include "world/IModelSkeleton.h"

#include <algorithm>
#include <vector>

class CObjeto_colision;

class IPersonaje : public IModelSkeleton {
public:
    IPersonaje(bool isPlayerFlag, bool collidesWithSceneryFlag, float height)
        : isPlayer(isPlayerFlag),
          collidesWithScenery(collidesWithSceneryFlag),
          groundHeight(height) {}
    ~IPersonaje() override { IPersonaje::deactivate(); }

    void update(float) override {}
    void activate() override { commonActivate(); }
    void deactivate() override { commonDeactivate(); }
    void initFromCatalogue(const std::string&, const std::string&) override {}
    float getSpeed() const override { return speed; }
    bool isHittable() override { return isActiveWithCollision(); }

    bool isPlayer;
    // The body also enters the collision world's scenery, ground and hit
    // scenes (and meets the other characters).
    bool collidesWithScenery;
    bool sceneryCollisionOff = false;
    // Set only by the player's dash, in its middle part.
    bool dashWindow = false;
    bool untouchable = false;
    // Where the collision world keeps the feet above the ground; a vertical
    // move writes the new height here.
    float groundHeight;
    Vec3 groundDirection{0.0f, 0.0f, 1.0f};
    int state = -1;
    float speed = 0.0f;
};

class TEntityPlayer : public IPersonaje {
public:
    TEntityPlayer() : IPersonaje(true, true, 0.0f) {}

    // Drops a body from the characters the current attack touches, so the
    // list never names a body that is gone.
    virtual void forgetCharacter(CObjeto_colision* body) {
        auto it = std::find(touchedCharacters.begin(), touchedCharacters.end(), body);
        if (it != touchedCharacters.end()) {
            touchedCharacters.erase(it);
        }
    }

    std::vector<CObjeto_colision*> touchedCharacters;
};
