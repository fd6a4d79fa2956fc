#pragma once

#include "base/Math.h"
#include "platform/Collision.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CObjeto_colision;
class CObjeto_colision_LOD;
class CObjeto_colision_suelo;
class IEntity;
class ICollisionCharacter;
struct LoadIssue;
class XMLObjetos_colision_suelo;

// One pair the collision library reported in a test. A record whose body was
// removed from the world since the test has both pointers null.
struct TCollisionContact {
    CObjeto_colision* first = nullptr;
    CObjeto_colision* second = nullptr;
    // The library's penetration vector: moving first by +normal separates the
    // pair. Zero for the ground, trigger and hit responses.
    Vec3 normal{0.0f};
};

// The game's one collision world: every collision volume of the running
// level in groups by role, six collision-library scenes with their response
// tables, and the per-frame push-apart, push-out and ground snap of the
// characters. Between frames it answers which characters a hit volume or a
// sphere touches, which trigger boxes the player is in, and whether a ray
// reaches the scenery.
//
// The response callbacks only append contact records; every step and query
// acts on them after its test has returned, so nothing a callback reports
// can move, remove or delete a volume while the library walks its pairs.
//
// Ownership: ground, scenery and trigger objects still registered when the
// level is cleared (ground, scenery) or the world is destroyed (all groups,
// character bodies too) are deleted by the world; an object removed before
// that belongs to whoever removed it. Character bodies must have an owner
// that is a character (ICollisionCharacter) when they are added.
class CCollisionWorld {
public:
    CCollisionWorld();
    ~CCollisionWorld();
    CCollisionWorld(const CCollisionWorld&) = delete;
    CCollisionWorld& operator=(const CCollisionWorld&) = delete;

    // --- registration (every object must already have a shape) ---
    void addGround(CObjeto_colision_suelo* object);
    // Reads the owner's flags once: the body enters the ground scene always,
    // the character, hit and scenery scenes when the owner collides with
    // scenery, the trigger scene when the owner is the player. A body
    // without a character owner is refused with a warning.
    void addCharacter(CObjeto_colision_LOD* body);
    void addScenery(CObjeto_colision* object);
    void addTrigger(CObjeto_colision* object);
    void addBoneCollision(CObjeto_colision* object);
    // Puts a body whose owner had scenery collision off back into the
    // scenery scene and clears the owner's flag.
    void enableSceneryCollision(CObjeto_colision_LOD* body);

    // --- removal (nothing is deleted; unknown objects change nothing) ---
    // Tells the player to forget the body first, then takes it out of the
    // character group and its scenes. Contact records naming it are voided.
    void removeCharacter(CObjeto_colision_LOD* body);
    void removeFromTriggerScene(CObjeto_colision* object);
    void removeTrigger(CObjeto_colision* object);
    void removeScenery(CObjeto_colision* object);
    // The entity is about to be deleted: every character body it owns
    // leaves as removeCharacter takes it out, and the world no longer names
    // it as the player. Its bodies are not deleted.
    void forgetEntity(const IEntity* entity);
    // Deletes the ground and scenery objects; characters, triggers and bone
    // objects stay.
    void clearLevel();
    // Grows by one at every clearLevel: whoever removes scenery it added
    // later compares it to tell whether clearLevel deleted those objects
    // in between.
    std::uint32_t getLevelGeneration() const { return levelGeneration_; }

    // Reads levelPath + fileName (see XMLObjetos_colision_suelo) and adds one
    // ground box per record, calling refresh (when given) after each. False
    // when the file is missing or malformed; the boxes read before a problem
    // are kept. Issues are appended to issues when given.
    bool loadGround(const std::string& levelPath, const std::string& fileName,
                    const std::function<void()>& refresh = {},
                    std::vector<LoadIssue>* issues = nullptr);
    // The same over a document in memory.
    bool loadGroundText(const std::string& text, const std::string& name,
                        std::vector<LoadIssue>* issues = nullptr);

    // --- per frame ---
    // The character push-apart, the scenery push-out and the ground snap,
    // each when its test flag is set.
    void update();
    // Overlapping characters move apart; the dashing player knocks the
    // characters it runs into.
    void separateCharacters();
    // Characters leave the scenery they overlap, once per step however many
    // obstacles they touch.
    void pushOutOfScenery();
    // Every character touching ground stands on it at its height above
    // ground, and its ground direction follows the slope.
    void snapToGround();

    void renderDebug() const;
    void setDebugDrawGround(bool on) { debugGround_ = on; }
    void setDebugDrawCharacters(bool on) { debugCharacters_ = on; }
    void setDebugDrawScenery(bool on) { debugScenery_ = on; }
    void setDebugDrawExtra(bool on) { debugExtra_ = on; }
    void setTestFlags(bool ground, bool scenery, bool characters) {
        testGround_ = ground;
        testScenery_ = scenery;
        testCharacters_ = characters;
    }

    // --- queries ---
    // Character bodies (whose owners collide with scenery) the volume touches, in
    // contact order; excluded (may be null) is never among them and keeps its
    // own place in the hit scene.
    std::vector<CObjeto_colision*> queryCharactersTouching(CObjeto_colision* volume,
                                                           CObjeto_colision* excluded);
    std::vector<CObjeto_colision*> queryCharactersInSphere(float x, float y, float z, float radius);
    bool touchesAnyCharacter(CObjeto_colision* volume);
    // The trigger boxes the player's body is in, where the frame left it.
    std::vector<CObjeto_colision*> testTriggers();
    // The highest walking height of the ground under the point that is not
    // above it; false (height untouched) when no ground lies under it.
    bool groundHeightBelow(const Vec3& point, float& height) const;
    // True when the segment from the first point to the second meets scenery.
    bool rayCast(float fromX, float fromY, float fromZ, float toX, float toY, float toZ);

    // --- waypoints of the level, filled by the scene loading ---
    void setWaypoints(std::vector<Vec3> points) { waypoints_ = std::move(points); }
    void setAlternativeWaypoints(std::vector<Vec3> points) {
        alternativeWaypoints_ = std::move(points);
    }
    const std::vector<Vec3>& getWaypoints() const { return waypoints_; }
    const std::vector<Vec3>& getAlternativeWaypoints() const { return alternativeWaypoints_; }

    // The groups, for the debug views and the tests.
    const std::vector<CObjeto_colision*>& getCharacters() const { return characters_; }
    const std::vector<CObjeto_colision*>& getGround() const { return ground_; }
    const std::vector<CObjeto_colision*>& getScenery() const { return scenery_; }
    const std::vector<CObjeto_colision*>& getTriggers() const { return triggers_; }
    const std::vector<CObjeto_colision*>& getBoneObjects() const { return boneObjects_; }
    // The records of the last test; valid until the next one.
    const std::vector<std::unique_ptr<TCollisionContact>>& getContacts() const { return contacts_; }

private:
    static int onGroundContact(void* client, void* a, void* b, const DT_CollData* data);
    static int onSceneryContact(void* client, void* a, void* b, const DT_CollData* data);
    static int onCharacterContact(void* client, void* a, void* b, const DT_CollData* data);
    static int onHitContact(void* client, void* a, void* b, const DT_CollData* data);
    static int onTriggerContact(void* client, void* a, void* b, const DT_CollData* data);

    // The character a registered body belongs to.
    static ICollisionCharacter* characterOf(const CObjeto_colision* body);
    void record(void* a, void* b, const Vec3& normal);
    bool addGroundRecords(const XMLObjetos_colision_suelo& loader, bool parsed,
                          const std::function<void()>& refresh, std::vector<LoadIssue>* issues);
    void clearContacts() { contacts_.clear(); }
    void voidContactsOf(const CObjeto_colision* object);
    // Every body at its owner's feet raised by its radius.
    void placeCharacterBodies();
    bool isCharacter(const CObjeto_colision* object) const;
    bool inHitScene(const CObjeto_colision* object) const;
    std::vector<CObjeto_colision*> charactersFromHitContacts() const;

    std::vector<std::unique_ptr<TCollisionContact>> contacts_;
    // The records a step is acting on while it calls into characters, which
    // may run queries of their own (refilling contacts_) or remove bodies.
    std::vector<std::unique_ptr<TCollisionContact>> acting_;

    std::vector<CObjeto_colision*> characters_;
    DT_ResponseClass characterGroundClass_ = 0;
    DT_ResponseClass characterSceneryClass_ = 0;
    DT_ResponseClass characterHitClass_ = 0;
    DT_ResponseClass characterTriggerClass_ = 0;
    DT_ResponseClass characterClass_ = 0;
    DT_Scene* characterScene_ = nullptr;
    DT_RespTable* characterTable_ = nullptr;

    std::vector<CObjeto_colision*> ground_;
    DT_Scene* groundScene_ = nullptr;
    DT_RespTable* groundTable_ = nullptr;
    DT_ResponseClass groundClass_ = 0;

    std::vector<CObjeto_colision*> scenery_;
    DT_Scene* sceneryScene_ = nullptr;
    DT_RespTable* sceneryTable_ = nullptr;
    DT_ResponseClass sceneryClass_ = 0;

    DT_Scene* rayScene_ = nullptr;
    DT_RespTable* rayTable_ = nullptr;
    DT_ResponseClass rayClass_ = 0;
    DT_ResponseClass rayOtherClass_ = 0;

    std::vector<CObjeto_colision*> boneObjects_;

    DT_Scene* hitScene_ = nullptr;
    DT_RespTable* hitTable_ = nullptr;
    DT_ResponseClass hitClass_ = 0;

    std::vector<CObjeto_colision*> triggers_;
    DT_Scene* triggerScene_ = nullptr;
    DT_RespTable* triggerTable_ = nullptr;
    DT_ResponseClass triggerClass_ = 0;

    std::unique_ptr<CObjeto_colision_LOD> probe_;
    // The player's own body's owner while that body is registered; told to
    // forget every body that leaves.
    ICollisionCharacter* player_ = nullptr;

    bool debugGround_ = false;
    bool debugCharacters_ = false;
    bool debugScenery_ = false;
    bool debugExtra_ = false;
    bool testGround_ = true;
    bool testScenery_ = true;
    bool testCharacters_ = true;

    std::vector<Vec3> waypoints_;
    std::vector<Vec3> alternativeWaypoints_;
    std::uint32_t levelGeneration_ = 0;
};

// True when the ray from the first point through the second, without end,
// meets the object.
bool rayCastObject(float fromX, float fromY, float fromZ, float toX, float toY, float toZ,
                   const CObjeto_colision* object);
