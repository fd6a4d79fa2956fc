#pragma once

// STAND-IN for the entity class tree and the character base until they are
// built: IEntity, IEntity3D, IPersonaje and TEntityPlayer under their real
// names, with only the fields and operations the collision world reads,
// writes and calls. The real classes replace this header; code that uses
// them includes it and nothing else of the stand-ins.

#include "core/Math.h"

#include <algorithm>
#include <vector>

class CObjeto_colision;

class IEntity {
public:
    virtual ~IEntity() = default;

    virtual void deactivate() { active = false; }

    // Rotation about the vertical axis by the yaw, then the translation to
    // the position.
    void updateWorldMatrix() {
        world = matrixMultiply(matrixRotationY(yaw), matrixTranslation(position));
    }

    Matrix world{1.0f};
    Vec3 position{0.0f};
    float yaw = 0.0f;
    bool active = false;
};

class IEntity3D : public IEntity {
public:
    // The current smoothed forward speed.
    virtual float getSpeed() const { return 0.0f; }
    // source points at the world position the hit came from; the result is
    // the character's own business.
    virtual int hit(int /*damage*/, const Vec3* /*source*/) { return 0; }
};

class IPersonaje : public IEntity3D {
public:
    IPersonaje(bool isPlayerFlag, bool collidesWithCharactersFlag, float height)
        : isPlayer(isPlayerFlag),
          collidesWithCharacters(collidesWithCharactersFlag),
          heightAboveGround(height) {}

    float getSpeed() const override { return speed; }

    bool isPlayer;
    bool collidesWithCharacters;
    bool sceneryCollisionOff = false;
    bool dashHitActive = false;
    float heightAboveGround;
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
