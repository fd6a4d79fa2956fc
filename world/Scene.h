#pragma once

// The level's scenery: the static scene meshes and the rigidly animated
// scene objects by name, the train, and the one scenery box a script may
// place for a while. Loading (Scene_Load.cpp) builds it from the level's
// "scene.xml" and "colisiones_escenario.xml": one entity per object with its
// render items, the scenery collision volumes, the sky, the grass and the
// tagged effects.
//
// Lifetimes: scripts name scene objects across frames by name only. Show,
// hide and destroy requests made by name are queued and worked off at one
// fixed point, the end of update(), one request per frame: no loop ever sees
// the scene change under it, and expensive changes (a mesh destroyed, items
// re-registered) are spread over frames. Only the immediate show and hide
// act at once, and they never add or remove objects.

#include "world/Tren.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CCollisionWorld;
class CDebugText;
class CEffectManager;
class CGrassManager;
class CObjeto_colision;
class CRenderer;
class TEntity;
class TModelRigidAnimStatic;
class XMLObjetos_colision_escenario;
class XMLScene;

class CScene {
public:
    enum RequestKind { kDestroy = 0, kHide = 1, kShow = 2 };

    // What the scene reaches besides the world services (renderer, meshes,
    // textures, effect, bounding radii and rigid animations, through which
    // its entities build and register their items). Each may stay unset:
    // that part of the work is left out.
    struct Services {
        CCollisionWorld* collisionWorld = nullptr;
        CEffectManager* effects = nullptr;
        CGrassManager* grass = nullptr;
        // The sky texture goes to it.
        CRenderer* renderer = nullptr;
        // The rigid objects' timing line (the debug text's top list).
        CDebugText* debugText = nullptr;
        // Redraws the loading screen between load steps.
        std::function<void()> refresh;
        // The actors and aliens of the old scenery go when it is cleared.
        std::function<void()> killActors;
    };

    CScene();
    ~CScene();
    CScene(const CScene&) = delete;
    CScene& operator=(const CScene&) = delete;

    void setServices(const Services& services) { services_ = services; }

    // --- loading (Scene_Load.cpp) ---
    // Replaces the scenery with the level's: levelPath + fileName, then the
    // scenery collisions of levelPath + "colisiones_escenario.xml" and, when
    // the scene asks for it, the train of "tren.xml". Missing or faulty
    // files are logged and leave their part out; the load goes on.
    void load(const std::string& levelPath, const std::string& fileName);
    // The same from documents in memory (an empty collision text adds no
    // collision volumes and keeps the waypoints).
    void loadText(const std::string& sceneXml, const std::string& collisionXml,
                  const std::string& levelPath = "./data/nivel_0/");
    // Removes the temporary box, the actors, the train's pieces, every scene
    // mesh and rigid object (their items leave the render lists), the
    // scenery volumes the last load added and every pending request.
    void clear();

    // Adopts an object under a name, replacing (and destroying) one of the
    // same name; rigid objects join the end of the update order. Not from
    // inside update.
    void addMesh(const std::string& name, std::unique_ptr<TEntity> mesh);
    void addRigid(const std::string& name, std::unique_ptr<TModelRigidAnimStatic> rigid);

    // --- per frame ---
    // The rigid objects in load order, the train, then one queued request.
    void update(float dt);

    // --- requests by name (exact, case matters) ---
    // Immediate: the scene mesh, else the rigid object, of that name shows
    // or hides at once; an unknown name does nothing. Otherwise queued.
    void showMesh(const std::string& name, bool immediate);
    void hideMesh(const std::string& name, bool immediate);
    // Queued; only scene meshes are destroyed, rigid objects stay.
    void destroyMesh(const std::string& name);
    std::size_t pendingRequests() const { return requests_.size(); }

    // --- rigid animation by name ---
    // A name that is no rigid object is taken as the tag of one of the
    // effect manager's tagged effects, which has a path of its own.
    void playRigid(const std::string& name, bool deactivateAtEnd = false);
    // Stops where it stands; hides it when its play asked to hide at the end.
    void stopRigid(const std::string& name);
    // As stopRigid, then hidden when deactivate is set, shown otherwise.
    void stopRigidAndSetActive(const std::string& name, bool deactivate);
    // Back to the first pose, stopped.
    void resetRigid(const std::string& name);
    void resetRigidAndSetActive(const std::string& name, bool deactivate);

    // The temporary box leaves the collision world's scenery and is deleted.
    void removeTemporaryCollision();
    // The characters' waypoints become the alternative list (the boss part).
    void switchPathfinding();

    // --- lookups ---
    // Null for an unknown name (or one destroyed already).
    TEntity* findMesh(const std::string& name) const;
    TModelRigidAnimStatic* findRigid(const std::string& name) const;
    std::size_t meshCount() const { return meshes_.size(); }
    std::size_t rigidCount() const { return rigids_.size(); }
    std::size_t sceneryCount() const { return scenery_.size(); }
    bool hasTrain() const { return hasTrain_; }

    CTren train;
    // The scenery box a script placed for a while; registered in the
    // collision world (which deletes it if the level is cleared first) and
    // deleted here when removed.
    CObjeto_colision* temporaryCollision = nullptr;

private:
    struct Request {
        std::string name;
        int kind = kShow;
    };

    void build(const XMLScene& scene, const XMLObjetos_colision_escenario* collisions,
               const std::string& levelPath);
    void buildObjects(const XMLScene& scene);
    void buildCollisions(const XMLObjetos_colision_escenario& collisions);
    void buildEffects(const XMLScene& scene);
    void releaseScenery();
    void workOffOneRequest();
    // A rigid-animation name that is no rigid object: true when the effect
    // manager holds an effect of that tag; logs the name otherwise.
    bool isEffectTag(const std::string& name, const char* what) const;
    void refresh() const;

    Services services_;
    std::map<std::string, std::unique_ptr<TEntity>> meshes_;
    // Load order; updated every frame.
    std::vector<std::unique_ptr<TModelRigidAnimStatic>> rigids_;
    std::map<std::string, TModelRigidAnimStatic*> rigidsByName_;
    std::deque<Request> requests_;
    // The scenery volumes the last load put into the collision world, and
    // the world's level generation then: a clearLevel since has deleted them.
    std::vector<CObjeto_colision*> scenery_;
    std::uint32_t sceneryGeneration_ = 0;
    bool hasTrain_ = false;
    std::string levelPath_ = "./data/nivel_0/";
};
