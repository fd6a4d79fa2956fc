#include "base/MathHelpers.h"
#include "world/CollisionWorld.h"
#include "world/ICollisionCharacter.h"
#include "world/Objeto_colision.h"
#include "world/Objeto_colision_suelo.h"

#include <cmath>
#include <map>

// The three per-frame steps move characters on x and z (and on y for the
// ground only); nothing here falls, jumps or slides.

namespace {

constexpr float kMargin = 0.001f;

bool sparedFromDash(int state) {
    return state == 16 || state == 17 || state == 18;
}

// The share of the push each side takes when one of them is the player: a
// player standing still stays put, a dashing player stays put and knocks the
// other over. Returns false when the player has no special treatment.
bool playerWeights(ICollisionCharacter& player, ICollisionCharacter& other, float playerSpeed, float& wPlayer,
                   float& wOther) {
    if (!player.dashWindow) {
        if (playerSpeed < kMargin) {
            wPlayer = 0.0f;
            wOther = 1.0f;
        }
        return false;
    }
    if (sparedFromDash(other.state)) {
        return false;
    }
    wPlayer = 0.0f;
    wOther = 1.0f;
    return true;
}

}  // namespace

void CCollisionWorld::separateCharacters() {
    clearContacts();
    placeCharacterBodies();
    if (DT_Test(characterScene_, characterTable_) == 0) {
        return;
    }
    // Hits call into characters, which may query the world or remove bodies:
    // act on a list of our own that removals still void.
    acting_ = std::move(contacts_);
    contacts_.clear();
    for (std::size_t i = 0; i < acting_.size(); ++i) {
        const TCollisionContact& c = *acting_[i];
        if (c.first == nullptr) {
            continue;
        }
        ICollisionCharacter* a = characterOf(c.first);
        ICollisionCharacter* b = characterOf(c.second);
        Vec3 pA = a->position;
        Vec3 pB = b->position;
        const float sA = a->getSpeed();
        const float sB = b->getSpeed();
        float wA = 0.5f;
        float wB = 0.5f;
        if (a->isPlayer) {
            if (playerWeights(*a, *b, sA, wA, wB)) {
                b->hit(0, &a->position);
            }
        } else if (b->isPlayer) {
            if (playerWeights(*b, *a, sB, wB, wA)) {
                a->hit(0, &b->position);
            }
        }
        if (acting_[i]->first == nullptr) {
            continue;  // the hit took one of them out of the world
        }
        const Vec3& n = c.normal;
        if (std::fabs(n.x) > kMargin) {
            const float m = kMargin * sign(n.x);
            pA.x += (n.x + m) * wA;
            pB.x -= (n.x - m) * wB;
        }
        if (std::fabs(n.z) > kMargin) {
            const float m = kMargin * sign(n.z);
            pA.z += (n.z + m) * wA;
            pB.z -= (n.z - m) * wB;
        }
        a->position = pA;
        a->updateWorldMatrix();
        b->position = pB;
        b->updateWorldMatrix();
    }
    acting_.clear();
}

void CCollisionWorld::pushOutOfScenery() {
    clearContacts();
    if (DT_Test(sceneryScene_, sceneryTable_) == 0) {
        return;
    }
    // The scenery class comes first in its table, so the body is the second
    // of each pair and -vector moves it out.
    std::map<CObjeto_colision*, Vec3> pushes;
    for (const auto& c : contacts_) {
        if (c->first == nullptr) {
            continue;
        }
        CObjeto_colision* body = c->first->getTag() == kTagScenery ? c->second : c->first;
        auto [it, fresh] = pushes.try_emplace(body, c->normal);
        if (!fresh) {
            it->second += c->normal;
        }
    }
    for (const auto& [body, s] : pushes) {
        ICollisionCharacter* owner = characterOf(body);
        Vec3 p = owner->position;
        if (std::fabs(s.x) > kMargin) {
            p.x -= s.x + kMargin * sign(s.x);
        }
        if (std::fabs(s.z) > kMargin) {
            p.z -= s.z + kMargin * sign(s.z);
        }
        owner->position = p;
        owner->updateWorldMatrix();
        body->setPosition(p.x, p.y + body->getRadius(), p.z);
    }
}

namespace {

bool insideFootprint(const CObjeto_colision& ground, const Vec3& point) {
    const Vec3& g = ground.getPosition();
    float sx = 0.0f, sy = 0.0f, sz = 0.0f;
    ground.getSize(sx, sy, sz);
    return g.x - sx * 0.5f <= point.x && point.x <= g.x + sx * 0.5f && g.z - sz * 0.5f <= point.z &&
           point.z <= g.z + sz * 0.5f;
}

}  // namespace

void CCollisionWorld::snapToGround() {
    clearContacts();
    if (DT_Test(groundScene_, groundTable_) == 0) {
        return;
    }
    // Only ground boxes have tag 0 in the ground scene, and addGround takes
    // nothing else.
    std::map<CObjeto_colision*, const CObjeto_colision_suelo*> chosen;
    for (const auto& c : contacts_) {
        if (c->first == nullptr) {
            continue;
        }
        const bool groundFirst = c->first->getTag() == kTagGround;
        const auto* ground =
            static_cast<const CObjeto_colision_suelo*>(groundFirst ? c->first : c->second);
        CObjeto_colision* body = groundFirst ? c->second : c->first;
        auto [it, fresh] = chosen.try_emplace(body, ground);
        // A body keeps its box while it stands inside that box's footprint,
        // so overlapping boxes do not make it flicker between heights.
        if (!fresh && !insideFootprint(*it->second, body->getPosition())) {
            it->second = ground;
        }
    }
    for (const auto& [body, ground] : chosen) {
        ICollisionCharacter* owner = characterOf(body);
        const float h = ground->getHeightAt(body->getPosition());
        owner->position.y = h + owner->groundHeight;
        owner->updateWorldMatrix();
        const Vec3& p = owner->position;
        body->setPosition(p.x, p.y + body->getRadius(), p.z);
        owner->groundDirection = ground->getSlopeDirection(owner->yaw);
    }
}
