/*
 * Keeps the scene meshes in a map that owns them, and the rigid objects in an owning vector that
 * sets the update order, with a name index beside it. A queue holds show, hide and destroy
 * requests. update runs every rigid object and logs their total time, steps the train when there
 * is one, then applies at most one request. The rigid-animation calls fall back to tagged effects
 * when a name is no rigid object, and the temporary collision box is handed between this scene and
 * the collision world.
 */
#include "world/Scene.h"

#include "base/DebugText.h"
#include "base/Log.h"
#include "base/Timer.h"
#include "world/CollisionWorld.h"
#include "world/EffectManager.h"
#include "world/Entity.h"
#include "world/ModelRigidAnimStatic.h"
#include "world/Objeto_colision.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kRigidTimingColour = 0xFF00FFFF;

}  // namespace

CScene::CScene() = default;

CScene::~CScene() {
    clear();
}

TEntity* CScene::findMesh(const std::string& name) const {
    auto found = meshes_.find(name);
    return found != meshes_.end() ? found->second.get() : nullptr;
}

TModelRigidAnimStatic* CScene::findRigid(const std::string& name) const {
    auto found = rigidsByName_.find(name);
    return found != rigidsByName_.end() ? found->second : nullptr;
}

void CScene::addMesh(const std::string& name, std::unique_ptr<TEntity> mesh) {
    // Assigning over an existing name destroys the old entity here, before the new one is stored.
    meshes_[name] = std::move(mesh);
}

void CScene::addRigid(const std::string& name, std::unique_ptr<TModelRigidAnimStatic> rigid) {
    auto previous = rigidsByName_.find(name);
    // The old object of the same name is erased from the owning vector, which destroys it; without
    // this it would stay in the update order with no name pointing at it.
    if (previous != rigidsByName_.end()) {
        TModelRigidAnimStatic* old = previous->second;
        rigids_.erase(std::remove_if(rigids_.begin(), rigids_.end(),
                                     [old](const auto& r) { return r.get() == old; }),
                      rigids_.end());
    }
    rigidsByName_[name] = rigid.get();
    rigids_.push_back(std::move(rigid));
}

void CScene::update(float dt) {
    CTimer stopwatch;
    stopwatch.start();
    // A rigid object may ask for requests from its update; they only queue,
    // so the list stays as it is for the whole loop.
    for (const auto& rigid : rigids_) {
        rigid->update(dt);
    }
    // The time covers only the rigid loop, not the train or the request.
    const double elapsed = stopwatch.stop();
    if (services_.debugText != nullptr) {
        services_.debugText->addLinef(kRigidTimingColour, true, "---- RIGIDOS: N:%i T:%lf",
                                      static_cast<int>(rigids_.size()), elapsed);
    }
    if (hasTrain_) {
        train.update(dt);
    }
    workOffOneRequest();
}

void CScene::workOffOneRequest() {
    if (requests_.empty()) {
        return;
    }
    // The request is copied out and popped before anything acts on it, so erasing a mesh below
    // never touches the queue entry.
    const Request request = requests_.front();
    requests_.pop_front();

    // A scene mesh wins over a rigid object of the same name.
    auto mesh = meshes_.find(request.name);
    if (mesh != meshes_.end()) {
        switch (request.kind) {
            case kDestroy:
                // Its destructor takes its items out of the render lists.
                meshes_.erase(mesh);
                break;
            case kHide:
                mesh->second->deactivate();
                break;
            default:
                mesh->second->activate();
                break;
        }
        return;
    }
    // A destroy request for a rigid object matches neither branch below and is dropped without a
    // warning.
    if (TModelRigidAnimStatic* rigid = findRigid(request.name)) {
        // Rigid objects are not destroyed by request: the list the frame
        // walks keeps them until the level goes.
        if (request.kind == kHide) {
            rigid->deactivate();
        } else if (request.kind == kShow) {
            rigid->activate();
        }
        return;
    }
    // Only names that are neither meshes nor rigid objects reach this warning.
    LOG_WARNING("world", "scene: no object \"%s\" to %s", request.name.c_str(),
                request.kind == kDestroy ? "destroy"
                : request.kind == kHide  ? "hide"
                                         : "show");
}

void CScene::showMesh(const std::string& name, bool immediate) {
    // A queued name is looked up only when the request is worked off, by which time it may already
    // be destroyed and only gets a warning.
    if (!immediate) {
        requests_.push_back(Request{name, kShow});
        return;
    }
    if (TEntity* mesh = findMesh(name)) {
        mesh->activate();
    } else if (TModelRigidAnimStatic* rigid = findRigid(name)) {
        rigid->activate();
    } else {
        LOG_WARNING("world", "scene: no object \"%s\" to show", name.c_str());
    }
}

void CScene::hideMesh(const std::string& name, bool immediate) {
    if (!immediate) {
        requests_.push_back(Request{name, kHide});
        return;
    }
    if (TEntity* mesh = findMesh(name)) {
        mesh->deactivate();
    } else if (TModelRigidAnimStatic* rigid = findRigid(name)) {
        rigid->deactivate();
    } else {
        LOG_WARNING("world", "scene: no object \"%s\" to hide", name.c_str());
    }
}

void CScene::destroyMesh(const std::string& name) {
    // Destroy has no immediate form: removing an entity always waits for the queue.
    requests_.push_back(Request{name, kDestroy});
}

bool CScene::isEffectTag(const std::string& name, const char* what) const {
    // Without an effect manager every unknown name is logged.
    if (services_.effects != nullptr && services_.effects->findTagged(name) != nullptr) {
        return true;
    }
    LOG_WARNING("world", "scene: no rigid object or effect \"%s\" to %s", name.c_str(), what);
    return false;
}

void CScene::playRigid(const std::string& name, bool deactivateAtEnd) {
    if (TModelRigidAnimStatic* rigid = findRigid(name)) {
        rigid->play(deactivateAtEnd);
    } else if (isEffectTag(name, "play")) {
        services_.effects->playTaggedEffectPath(name);
    }
}

void CScene::stopRigid(const std::string& name) {
    if (TModelRigidAnimStatic* rigid = findRigid(name)) {
        rigid->halt();
    } else if (isEffectTag(name, "stop")) {
        services_.effects->resetTaggedEffect(name);
    }
}

void CScene::stopRigidAndSetActive(const std::string& name, bool deactivate) {
    // stopRigid already handles an effect tag; the active flag below touches only a rigid object,
    // so a tag is stopped but neither shown nor hidden.
    stopRigid(name);
    if (TModelRigidAnimStatic* rigid = findRigid(name)) {
        if (deactivate) {
            rigid->deactivate();
        } else {
            rigid->activate();
        }
    }
}

void CScene::resetRigid(const std::string& name) {
    if (TModelRigidAnimStatic* rigid = findRigid(name)) {
        rigid->rewind();
    } else if (isEffectTag(name, "reset")) {
        services_.effects->resetTaggedEffect(name);
    }
}

void CScene::resetRigidAndSetActive(const std::string& name, bool deactivate) {
    // As above, a tag is reset but only a rigid object changes visibility.
    resetRigid(name);
    if (TModelRigidAnimStatic* rigid = findRigid(name)) {
        if (deactivate) {
            rigid->deactivate();
        } else {
            rigid->activate();
        }
    }
}

void CScene::removeTemporaryCollision() {
    if (temporaryCollision == nullptr) {
        return;
    }
    CObjeto_colision* box = temporaryCollision;
    // The member is cleared first, so whatever path returns below, the box is released at most
    // once.
    temporaryCollision = nullptr;
    if (services_.collisionWorld == nullptr) {
        return;
    }
    const std::vector<CObjeto_colision*>& scenery = services_.collisionWorld->getScenery();
    // Deleting a box the world already freed would delete it twice, so its presence in the scenery
    // list decides who owns it.
    if (std::find(scenery.begin(), scenery.end(), box) == scenery.end()) {
        // The world's clearLevel deleted it with the rest of the level.
        return;
    }
    services_.collisionWorld->removeScenery(box);
    // Out of the world it is ours.
    std::unique_ptr<CObjeto_colision> gone(box);
}

void CScene::switchPathfinding() {
    if (services_.collisionWorld != nullptr) {
        CCollisionWorld& world = *services_.collisionWorld;
        world.setWaypoints(world.getAlternativeWaypoints());
    }
}
