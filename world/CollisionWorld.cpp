/*
 * Keeps the level's collision objects in six scene and response-table pairs of the DT_ collision
 * library: ground, scenery push-out, character against character, hit volumes, triggers and rays.
 * The response callbacks only record pairs into contacts_. The per-frame update and the queries
 * then read that list, and each reader empties it before its own test, except touchesAnyCharacter.
 * Removing an object voids its records instead of erasing them, so readers skip records whose
 * first pointer is null. The world deletes what its ground, character, scenery and trigger groups
 * hold when it is destroyed, and clearLevel deletes the ground and scenery ones.
 */
#include "world/CollisionWorld.h"

#include "base/Log.h"
#include "base/XMLParser.h"
#include "world/ICollisionCharacter.h"
#include "world/Objeto_colision_LOD.h"
#include "world/Objeto_colision_suelo.h"
#include "world/XMLObjetos_colision_suelo.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// A normal whose x and z are both within 0.001 is treated as vertical or empty and is not
// recorded. The y part is never looked at.
constexpr float kSignificant = 0.001f;

bool isSignificant(const Vec3& v) {
    return std::fabs(v.x) > kSignificant || std::fabs(v.z) > kSignificant;
}

CObjeto_colision* asVolume(void* client) {
    // Every callback takes both of its pointers as CObjeto_colision objects.
    return static_cast<CObjeto_colision*>(client);
}

bool contains(const std::vector<CObjeto_colision*>& group, const CObjeto_colision* object) {
    return std::find(group.begin(), group.end(), object) != group.end();
}

// Only the first occurrence goes. The result lets the remove methods skip the library calls for an
// object that was never registered.
bool eraseFirst(std::vector<CObjeto_colision*>& group, const CObjeto_colision* object) {
    auto it = std::find(group.begin(), group.end(), object);
    if (it == group.end()) {
        return false;
    }
    group.erase(it);
    return true;
}

// An object enters a scene with its class in the scene's table.
void enter(DT_Scene* scene, DT_RespTable* table, DT_Object* object, DT_ResponseClass cls) {
    DT_AddObject(scene, object);
    DT_SetResponseClass(table, object, cls);
}

// A null object and one without a library object are both logged and turned away.
bool hasShape(const CObjeto_colision* object, const char* what) {
    if (object == nullptr || object->getObject() == nullptr) {
        LOG_WARNING("world", "%s without a shape ignored", what);
        return false;
    }
    return true;
}

}  // namespace

// addCharacter admits only bodies whose owner is a character, so every body
// in the character group (and every tag-1 object of the character, hit,
// scenery and ground scenes) leads back to one.
ICollisionCharacter* CCollisionWorld::characterOf(const CObjeto_colision* body) {
    return static_cast<ICollisionCharacter*>(static_cast<const CObjeto_colision_LOD*>(body)->getOwner());
}

CCollisionWorld::CCollisionWorld() {
    characterScene_ = DT_CreateScene();
    characterTable_ = DT_CreateRespTable();
    groundScene_ = DT_CreateScene();
    groundTable_ = DT_CreateRespTable();
    sceneryScene_ = DT_CreateScene();
    sceneryTable_ = DT_CreateRespTable();
    rayScene_ = DT_CreateScene();
    rayTable_ = DT_CreateRespTable();
    hitScene_ = DT_CreateScene();
    hitTable_ = DT_CreateRespTable();
    triggerScene_ = DT_CreateScene();
    triggerTable_ = DT_CreateRespTable();

    // The library reports the lower class of a pair first. The push-out
    // moves a character by -vector, which separates it only when it is the
    // second of the pair: the scenery class must come first in its table.
    sceneryClass_ = DT_GenResponseClass(sceneryTable_);
    characterSceneryClass_ = DT_GenResponseClass(sceneryTable_);
    characterGroundClass_ = DT_GenResponseClass(groundTable_);
    groundClass_ = DT_GenResponseClass(groundTable_);
    characterHitClass_ = DT_GenResponseClass(hitTable_);
    hitClass_ = DT_GenResponseClass(hitTable_);
    characterTriggerClass_ = DT_GenResponseClass(triggerTable_);
    triggerClass_ = DT_GenResponseClass(triggerTable_);
    // The character table has one class with a class response, so every pair of characters in that
    // scene reaches the callback.
    characterClass_ = DT_GenResponseClass(characterTable_);
    rayClass_ = DT_GenResponseClass(rayTable_);
    rayOtherClass_ = DT_GenResponseClass(rayTable_);

    DT_AddPairResponse(rayTable_, rayClass_, rayOtherClass_, onSceneryContact, DT_DEPTH_RESPONSE,
                       this);
    DT_AddPairResponse(groundTable_, characterGroundClass_, groundClass_, onGroundContact,
                       DT_SIMPLE_RESPONSE, this);
    DT_AddPairResponse(sceneryTable_, sceneryClass_, characterSceneryClass_, onSceneryContact,
                       DT_DEPTH_RESPONSE, this);
    DT_AddClassResponse(characterTable_, characterClass_, onCharacterContact, DT_DEPTH_RESPONSE,
                        this);
    DT_AddPairResponse(hitTable_, characterHitClass_, hitClass_, onHitContact, DT_DEPTH_RESPONSE,
                       this);
    DT_AddPairResponse(triggerTable_, characterTriggerClass_, triggerClass_, onTriggerContact,
                       DT_DEPTH_RESPONSE, this);

    // One hit-volume sphere, reused and reshaped by every sphere query.
    probe_ = std::make_unique<CObjeto_colision_LOD>(kTagHitVolume);
}

// The scene's temporary collision object is the scene's to drop before the
// world goes (the level load and the scene's own teardown do it): the scene
// is gone by the time the game object, and this world with it, is destroyed.
CCollisionWorld::~CCollisionWorld() {
    DT_DestroyScene(characterScene_);
    DT_DestroyScene(groundScene_);
    DT_DestroyScene(sceneryScene_);
    DT_DestroyScene(rayScene_);
    DT_DestroyScene(hitScene_);
    DT_DestroyScene(triggerScene_);
    DT_DestroyRespTable(characterTable_);
    DT_DestroyRespTable(groundTable_);
    DT_DestroyRespTable(sceneryTable_);
    DT_DestroyRespTable(rayTable_);
    DT_DestroyRespTable(hitTable_);
    DT_DestroyRespTable(triggerTable_);
    // Bone objects are not in this list, so they are not deleted here.
    for (auto* group : {&ground_, &characters_, &scenery_, &triggers_}) {
        for (CObjeto_colision* object : *group) {
            delete object;
        }
        group->clear();
    }
    contacts_.clear();
    acting_.clear();
}

// --- callbacks: record only ---

void CCollisionWorld::record(void* a, void* b, const Vec3& normal) {
    // The pair is kept in the order the library reported it, which is the order the push-out
    // relies on.
    auto contact = std::make_unique<TCollisionContact>();
    contact->first = asVolume(a);
    contact->second = asVolume(b);
    contact->normal = normal;
    contacts_.push_back(std::move(contact));
}

// A record is made only when exactly one side is ground. The simple response carries no data, so
// the normal is zero.
int CCollisionWorld::onGroundContact(void* client, void* a, void* b, const DT_CollData*) {
    const bool groundA = asVolume(a)->getTag() == kTagGround;
    const bool groundB = asVolume(b)->getTag() == kTagGround;
    if (groundA != groundB) {
        static_cast<CCollisionWorld*>(client)->record(a, b, Vec3(0.0f));
    }
    return DT_CONTINUE;
}

// Only a pair of one scenery object and one non-scenery object, with a normal that moves sideways,
// is recorded.
int CCollisionWorld::onSceneryContact(void* client, void* a, void* b, const DT_CollData* data) {
    const bool sceneryA = asVolume(a)->getTag() == kTagScenery;
    const bool sceneryB = asVolume(b)->getTag() == kTagScenery;
    if (sceneryA != sceneryB && isSignificant(data->normal)) {
        static_cast<CCollisionWorld*>(client)->record(a, b, data->normal);
    }
    return DT_CONTINUE;
}

int CCollisionWorld::onCharacterContact(void* client, void* a, void* b, const DT_CollData* data) {
    if (asVolume(a)->getTag() == kTagCharacterBody && asVolume(b)->getTag() == kTagCharacterBody &&
        isSignificant(data->normal)) {
        static_cast<CCollisionWorld*>(client)->record(a, b, data->normal);
    }
    return DT_CONTINUE;
}

// The normal must be significant for the pair to count, but the record stores a zero normal,
// because readers use only the two objects.
int CCollisionWorld::onHitContact(void* client, void* a, void* b, const DT_CollData* data) {
    const std::uint32_t tagA = asVolume(a)->getTag();
    const std::uint32_t tagB = asVolume(b)->getTag();
    const bool pair = (tagA == kTagCharacterBody && tagB == kTagHitVolume) ||
                      (tagA == kTagHitVolume && tagB == kTagCharacterBody);
    if (pair && isSignificant(data->normal)) {
        static_cast<CCollisionWorld*>(client)->record(a, b, Vec3(0.0f));
    }
    return DT_CONTINUE;
}

// Triggers record any overlap with a character body, with no test on the normal.
int CCollisionWorld::onTriggerContact(void* client, void* a, void* b, const DT_CollData*) {
    const std::uint32_t tagA = asVolume(a)->getTag();
    const std::uint32_t tagB = asVolume(b)->getTag();
    if ((tagA == kTagTrigger && tagB == kTagCharacterBody) ||
        (tagA == kTagCharacterBody && tagB == kTagTrigger)) {
        static_cast<CCollisionWorld*>(client)->record(a, b, Vec3(0.0f));
    }
    // DT_CONTINUE lets the test go on reporting the remaining pairs.
    return DT_CONTINUE;
}

// Both ends are nulled instead of the record being erased, so lists being walked keep their size.
// Readers skip a record by its null first pointer.
void CCollisionWorld::voidContactsOf(const CObjeto_colision* object) {
    for (auto* list : {&contacts_, &acting_}) {
        for (auto& contact : *list) {
            if (contact->first == object || contact->second == object) {
                contact->first = nullptr;
                contact->second = nullptr;
            }
        }
    }
}

// --- registration ---

void CCollisionWorld::addGround(CObjeto_colision_suelo* object) {
    // Unlike characters, ground boxes are not checked for duplicates.
    if (!hasShape(object, "ground box")) {
        return;
    }
    ground_.push_back(object);
    enter(groundScene_, groundTable_, object->getObject(), groundClass_);
}

void CCollisionWorld::addCharacter(CObjeto_colision_LOD* body) {
    if (!hasShape(body, "character body")) {
        return;
    }
    // This dynamic_cast is the check that the static_cast in characterOf relies on for every body
    // admitted here.
    ICollisionCharacter* owner = dynamic_cast<ICollisionCharacter*>(body->getOwner());
    if (owner == nullptr) {
        LOG_WARNING("world", "character body without a character owner ignored");
        return;
    }
    if (contains(characters_, body)) {
        return;
    }
    characters_.push_back(body);
    DT_Object* object = body->getObject();
    // Every character is in the ground scene. Only owners that collide with scenery enter the
    // character, hit and scenery scenes, and only the player enters the trigger scene.
    enter(groundScene_, groundTable_, object, characterGroundClass_);
    if (owner->collidesWithScenery) {
        enter(characterScene_, characterTable_, object, characterClass_);
        enter(hitScene_, hitTable_, object, characterHitClass_);
        enter(sceneryScene_, sceneryTable_, object, characterSceneryClass_);
    }
    if (owner->isPlayer) {
        enter(triggerScene_, triggerTable_, object, characterTriggerClass_);
        // player_ follows the owner of the last player body added.
        player_ = owner;
    }
}

void CCollisionWorld::addScenery(CObjeto_colision* object) {
    if (!hasShape(object, "scenery object")) {
        return;
    }
    scenery_.push_back(object);
    enter(sceneryScene_, sceneryTable_, object->getObject(), sceneryClass_);
    // Scenery is also the whole content of the ray scene, so rayCast sees scenery only.
    enter(rayScene_, rayTable_, object->getObject(), rayClass_);
}

void CCollisionWorld::addTrigger(CObjeto_colision* object) {
    if (!hasShape(object, "trigger box")) {
        return;
    }
    triggers_.push_back(object);
    enter(triggerScene_, triggerTable_, object->getObject(), triggerClass_);
}

// Bone objects are only listed here; no scene is entered on their behalf.
void CCollisionWorld::addBoneCollision(CObjeto_colision* object) {
    if (object != nullptr) {
        boneObjects_.push_back(object);
    }
}

// Only the scenery scene is re-entered, and only while the owner's sceneryCollisionOff flag is
// set, which is cleared here.
void CCollisionWorld::enableSceneryCollision(CObjeto_colision_LOD* body) {
    if (!isCharacter(body)) {
        return;
    }
    ICollisionCharacter* owner = characterOf(body);
    if (owner->sceneryCollisionOff) {
        owner->sceneryCollisionOff = false;
        enter(sceneryScene_, sceneryTable_, body->getObject(), characterSceneryClass_);
    }
}

// --- removal ---

void CCollisionWorld::removeCharacter(CObjeto_colision_LOD* body) {
    // The player is told to forget the body even when the body turns out not to be registered.
    if (player_ != nullptr) {
        player_->forgetCharacter(body);
    }
    if (!eraseFirst(characters_, body)) {
        return;
    }
    voidContactsOf(body);
    // The player may hold a second body for a while (a rebuilt one entered
    // before the old one left); it is forgotten with its last body only.
    if (player_ != nullptr && characterOf(body) == player_ &&
        std::none_of(characters_.begin(), characters_.end(), [this](const CObjeto_colision* other) {
            return characterOf(other) == player_;
        })) {
        player_ = nullptr;
    }
    // Out of every scene the body may be in, whatever its owner's flags say
    // now: a body left in a scene would be reported after its owner let it go.
    DT_Object* object = body->getObject();
    for (DT_Scene* scene :
         {groundScene_, characterScene_, hitScene_, sceneryScene_, triggerScene_}) {
        DT_RemoveObject(scene, object);
    }
}

// Every registered body whose owner is this entity is removed. player_ is cleared even when the
// entity had no body left.
void CCollisionWorld::forgetEntity(const IEntity* entity) {
    if (entity == nullptr) {
        return;
    }
    // A copy: removal erases from the group being walked.
    std::vector<CObjeto_colision*> bodies = characters_;
    for (CObjeto_colision* body : bodies) {
        auto* lod = static_cast<CObjeto_colision_LOD*>(body);
        if (static_cast<const IEntity*>(lod->getOwner()) == entity) {
            removeCharacter(lod);
        }
    }
    if (player_ != nullptr && static_cast<const IEntity*>(player_) == entity) {
        player_ = nullptr;
    }
}

// Only objects listed as bone objects are taken out of the trigger scene.
void CCollisionWorld::removeFromTriggerScene(CObjeto_colision* object) {
    if (eraseFirst(boneObjects_, object)) {
        voidContactsOf(object);
        DT_RemoveObject(triggerScene_, object->getObject());
    }
}

void CCollisionWorld::removeTrigger(CObjeto_colision* object) {
    if (eraseFirst(triggers_, object)) {
        voidContactsOf(object);
        DT_RemoveObject(triggerScene_, object->getObject());
    }
}

void CCollisionWorld::removeScenery(CObjeto_colision* object) {
    if (eraseFirst(scenery_, object)) {
        voidContactsOf(object);
        DT_RemoveObject(sceneryScene_, object->getObject());
        DT_RemoveObject(rayScene_, object->getObject());
    }
}

// Ground and scenery are removed and deleted. Characters and triggers stay registered, and the
// generation counter counts the clears.
void CCollisionWorld::clearLevel() {
    for (CObjeto_colision* object : ground_) {
        voidContactsOf(object);
        DT_RemoveObject(groundScene_, object->getObject());
        delete object;
    }
    ground_.clear();
    for (CObjeto_colision* object : scenery_) {
        voidContactsOf(object);
        DT_RemoveObject(sceneryScene_, object->getObject());
        DT_RemoveObject(rayScene_, object->getObject());
        delete object;
    }
    scenery_.clear();
    ++levelGeneration_;
}

// --- loading ---

namespace {

// Its problems are logged once each by the reader, which says this.
constexpr const char* kGroundFallback = "ground not read is not walked on";

}  // namespace

// refresh is called once after each ground box is added, when it is set.
bool CCollisionWorld::loadGround(const std::string& levelPath, const std::string& fileName,
                                 const std::function<void()>& refresh,
                                 std::vector<LoadIssue>* issues) {
    XMLObjetos_colision_suelo loader;
    loader.setFallback(kGroundFallback);
    const bool parsed = loader.parseFile(levelPath + fileName);
    return addGroundRecords(loader, parsed, refresh, issues);
}

bool CCollisionWorld::loadGroundText(const std::string& text, const std::string& name,
                                     std::vector<LoadIssue>* issues) {
    XMLObjetos_colision_suelo loader;
    loader.setFallback(kGroundFallback);
    // Only a result of 1 from parseText counts as parsed.
    const bool parsed = loader.parseText(text, name) == 1;
    return addGroundRecords(loader, parsed, {}, issues);
}

bool CCollisionWorld::addGroundRecords(const XMLObjetos_colision_suelo& loader, bool parsed,
                                       const std::function<void()>& refresh,
                                       std::vector<LoadIssue>* issues) {
    if (issues != nullptr) {
        // The reader's problems are appended to the caller's list, not put in its place.
        issues->insert(issues->end(), loader.getIssues().begin(), loader.getIssues().end());
    }
    for (const TSueloData& r : loader.getRecords()) {
        // Each record becomes a new ground box owned through ground_, deleted by clearLevel or by
        // the destructor.
        addGround(new CObjeto_colision_suelo(r.kind, r.position.x, r.position.y, r.position.z,
                                             r.size.x, r.size.y, r.size.z, r.sense));
        if (refresh) {
            refresh();
        }
    }
    // Boxes built from the records stay even when the result is false.
    return parsed && loader.getIssues().empty();
}

// --- per frame ---

void CCollisionWorld::update() {
    if (testCharacters_) {
        separateCharacters();
    }
    if (testScenery_) {
        pushOutOfScenery();
    }
    if (testGround_) {
        snapToGround();
    }
}

void CCollisionWorld::renderDebug() const {
    if (debugGround_) {
        for (const CObjeto_colision* object : ground_) {
            object->render(0xFF0000FF);
        }
    }
    if (debugCharacters_) {
        for (const CObjeto_colision* object : characters_) {
            object->render(0xFFFF0000);
        }
    }
    if (debugScenery_) {
        for (const CObjeto_colision* object : scenery_) {
            object->render(0xFF00FFFF);
        }
    }
}

// --- queries ---

bool CCollisionWorld::isCharacter(const CObjeto_colision* object) const {
    return object != nullptr && contains(characters_, object);
}

bool CCollisionWorld::inHitScene(const CObjeto_colision* object) const {
    return isCharacter(object) && characterOf(object)->collidesWithScenery;
}

// The highest ground surface at or below the point, among the boxes whose x-z footprint contains
// it. For example, with surfaces at 1 and 3, a point at y 2 gives 1 and a point at y 4 gives 3.
// With none, height is left unchanged and the result is false.
bool CCollisionWorld::groundHeightBelow(const Vec3& point, float& height) const {
    bool found = false;
    float best = 0.0f;
    for (const CObjeto_colision* object : ground_) {
        const auto* ground = static_cast<const CObjeto_colision_suelo*>(object);
        const Vec3& g = ground->getPosition();
        float sx = 0.0f, sy = 0.0f, sz = 0.0f;
        ground->getSize(sx, sy, sz);
        if (std::fabs(point.x - g.x) > sx * 0.5f || std::fabs(point.z - g.z) > sz * 0.5f) {
            continue;
        }
        const float h = ground->getHeightAt(point);
        if (h <= point.y && (!found || h > best)) {
            best = h;
            found = true;
        }
    }
    if (found) {
        height = best;
    }
    return found;
}

void CCollisionWorld::placeCharacterBodies() {
    for (CObjeto_colision* body : characters_) {
        const Vec3& p = characterOf(body)->position;
        // The body's centre is raised by its radius above the character's position, so the bottom
        // of the body meets the feet.
        body->setPosition(p.x, p.y + body->getRadius(), p.z);
    }
}

std::vector<CObjeto_colision*> CCollisionWorld::charactersFromHitContacts() const {
    std::vector<CObjeto_colision*> result;
    for (const auto& c : contacts_) {
        // A voided record has both ends null, so testing the first is enough.
        if (c->first == nullptr) {
            continue;
        }
        if (c->first->getTag() == kTagHitVolume && c->second->getTag() == kTagCharacterBody) {
            result.push_back(c->second);
        } else if (c->second->getTag() == kTagHitVolume &&
                   c->first->getTag() == kTagCharacterBody) {
            result.push_back(c->first);
        }
    }
    return result;
}

std::vector<CObjeto_colision*> CCollisionWorld::queryCharactersTouching(
    CObjeto_colision* volume, CObjeto_colision* excluded) {
    // A volume that is already a body in the hit scene is refused, since it would be taken out of
    // the scene at the end.
    if (volume == nullptr || volume->getObject() == nullptr || inHitScene(volume)) {
        return {};
    }
    // The volume is in the hit scene only for this test. The excluded body leaves the scene so
    // that it cannot be reported, and only if it was in the scene.
    enter(hitScene_, hitTable_, volume->getObject(), hitClass_);
    // Only a body that was in the hit scene goes back into it afterwards.
    const bool restoreExcluded = excluded != nullptr && inHitScene(excluded);
    if (restoreExcluded) {
        DT_RemoveObject(hitScene_, excluded->getObject());
    }
    // The list is emptied first, so the result holds only this test's contacts.
    clearContacts();
    placeCharacterBodies();
    std::vector<CObjeto_colision*> result;
    if (DT_Test(hitScene_, hitTable_) > 0) {
        result = charactersFromHitContacts();
    }
    DT_RemoveObject(hitScene_, volume->getObject());
    if (restoreExcluded) {
        DT_AddObject(hitScene_, excluded->getObject());
    }
    return result;
}

std::vector<CObjeto_colision*> CCollisionWorld::queryCharactersInSphere(float x, float y, float z,
                                                                        float radius) {
    // The probe is reshaped and moved at each call, and earlier spheres leave nothing behind.
    probe_->makeSphere(radius);
    probe_->setPosition(x, y, z);
    return queryCharactersTouching(probe_.get(), nullptr);
}

bool CCollisionWorld::touchesAnyCharacter(CObjeto_colision* volume) {
    if (volume == nullptr || volume->getObject() == nullptr || inHitScene(volume)) {
        return false;
    }
    enter(hitScene_, hitTable_, volume->getObject(), hitClass_);
    placeCharacterBodies();
    // The contact list is left as it is: records of an earlier query stay
    // for their reader, and this test's own are dropped by the next user
    // that empties the list (the frame's push-apart at the latest).
    const bool touched = DT_Test(hitScene_, hitTable_) > 0;
    DT_RemoveObject(hitScene_, volume->getObject());
    return touched;
}

std::vector<CObjeto_colision*> CCollisionWorld::testTriggers() {
    std::vector<CObjeto_colision*> result;
    // Each trigger appears once for each contact it has with a character body in the trigger
    // scene.
    clearContacts();
    DT_Test(triggerScene_, triggerTable_);
    for (const auto& c : contacts_) {
        if (c->first == nullptr) {
            continue;
        }
        if (c->first->getTag() == kTagTrigger && c->second->getTag() == kTagCharacterBody) {
            result.push_back(c->first);
        } else if (c->second->getTag() == kTagTrigger && c->first->getTag() == kTagCharacterBody) {
            result.push_back(c->second);
        }
    }
    return result;
}

bool CCollisionWorld::rayCast(float fromX, float fromY, float fromZ, float toX, float toY,
                              float toZ) {
    float param = 0.0f;
    Vec3 normal;
    // The segment runs from the first point to the second (parameter limit 1), against the ray
    // scene with no object excluded.
    return DT_RayCast(rayScene_, nullptr, Vec3(fromX, fromY, fromZ), Vec3(toX, toY, toZ), 1.0f,
                      param, normal) != nullptr;
}

bool rayCastObject(float fromX, float fromY, float fromZ, float toX, float toY, float toZ,
                   const CObjeto_colision* object) {
    if (object == nullptr || object->getObject() == nullptr) {
        return false;
    }
    const Vec3 from(fromX, fromY, fromZ);
    // The ray is stretched 1000 units along its direction with no limit on the parameter, so it
    // tests the direction and not the segment between the points.
    const Vec3 target = from + vec3Normalize(Vec3(toX, toY, toZ) - from) * 1000.0f;
    float param = 0.0f;
    Vec3 normal;
    return DT_ObjectRayCast(object->getObject(), from, target, FLT_MAX, param, normal);
}
