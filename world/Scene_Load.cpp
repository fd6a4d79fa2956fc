/*
 * Turns the parsed scene and collision files into the scene's contents. Each object becomes a
 * static entity or a rigidly animated one with one render item per usable material, each collision
 * record a scenery volume registered in the collision world, and each effect record a tagged
 * effect with an optional path. load and loadText both clear first and then run build, which
 * preloads meshes, then builds objects, collisions, train, sky, grass and effects in that order
 * and releases the meshes' split copies last. refresh runs after each step so the loading screen
 * keeps redrawing.
 */
#include "base/Log.h"
#include "base/Parse.h"
#include "base/XMLParser.h"
#include "render/BoundingSphereTable.h"
#include "render/GrassManager.h"
#include "render/MeshManager.h"
#include "render/RenderItem.h"
#include "render/Renderer.h"
#include "render/VertexBuffer.h"
#include "world/CollisionWorld.h"
#include "world/EffectManager.h"
#include "world/Entity.h"
#include "world/ModelRigidAnimStatic.h"
#include "world/Objeto_colision_LOD.h"
#include "world/RigidAnimCache.h"
#include "world/RigidAnimData.h"
#include "world/RigidAnimPlayer.h"
#include "world/Scene.h"
#include "world/WorldServices.h"
#include "world/XMLObjetos_colision_escenario.h"
#include "world/XMLScene.h"

namespace {

// Appended to levelPath as it stands, so the path needs its own trailing '/'.
constexpr const char* kSceneryFile = "colisiones_escenario.xml";
constexpr const char* kTrainFile = "tren.xml";

// The readers log each problem of these files once; these say what the
// level is built with when one cannot be read.
constexpr const char* kSceneFallback = "objects not read are left out of the level";
constexpr const char* kSceneryFallback = "scenery not read has no collision volume";

// The render item kind of a material kind; 0 for a kind that builds no
// item (unknown, or water on a rigidly animated object).
int itemKindOf(const std::string& kind, bool rigid) {
    // Kinds match exactly; any other string, or a different case, yields 0 and the material is
    // skipped with a warning.
    if (kind == "objeto") {
        return kMaterialObjeto;
    }
    if (kind == "escenario") {
        return kMaterialEscenario;
    }
    if (kind == "escenario_transparente") {
        return kMaterialEscenarioTransparente;
    }
    if (kind == "water") {
        return rigid ? 0 : kMaterialWater;
    }
    if (kind == "terreno") {
        return kMaterialTerreno;
    }
    return 0;
}

// The textures each kind draws with, from the material's fields.
TTextureSet texturesOf(const TSceneMaterialData& material, int itemKind) {
    TTextureSet set;
    set.diffuse = material.diffuse;
    set.normal = material.normal;
    set.specular = material.specular;
    // Objects take only the three base maps; every other kind also gets a lightmap.
    if (itemKind == kMaterialObjeto) {
        return set;
    }
    set.lightmap = material.lightmap;
    // Terrain takes a second set of maps and a mask; escenario, escenario_transparente and water
    // take a dirt map instead.
    if (itemKind == kMaterialTerreno) {
        set.diffuse2 = material.diffuse2;
        set.normal2 = material.normal2;
        set.specular2 = material.specular2;
        set.mask = material.mask;
    } else {
        set.dirt = material.suciedad;
    }
    return set;
}

// One item per usable material, in material order. A material without a
// sub-mesh id (or one past the mesh's sub-meshes) would draw a range the
// mesh does not have: it is left out, and so is a kind that builds nothing.
// The ground of an object that never moves (not rigidly animated) has its
// level triangles split from its slopes, as `world` places them.
std::vector<TRenderItem> buildItems(const TSceneObjectData& object, const IRenderOwner& owner,
                                    bool rigid, const Matrix& world) {
    const TRenderItemSources& sources = worldServices().renderSources;
    // Without a mesh manager the buffer is null and the sub-mesh range check below is skipped.
    IVertexBuffer* buffer =
        sources.meshes != nullptr ? sources.meshes->getMesh(object.meshFile) : nullptr;
    std::vector<TRenderItem> items;
    for (const TSceneMaterialData& material : object.materials) {
        const int kind = itemKindOf(material.kind, rigid);
        if (kind == 0) {
            LOG_WARNING("world", "scene object \"%s\": material kind \"%s\" draws nothing%s",
                        object.name.c_str(), material.kind.c_str(),
                        rigid ? " on an animated object" : "");
            continue;
        }
        // Ids count from 1, so id 1 is the mesh's first range; the item gets id - 1 as its index.
        if (material.id < 1) {
            LOG_WARNING("world", "scene object \"%s\": a material without a sub-mesh id is skipped",
                        object.name.c_str());
            continue;
        }
        // An id equal to rangeCount still passes because of the - 1: with 4 ranges, ids 1 to 4
        // draw ranges 0 to 3 and 5 is skipped.
        if (buffer != nullptr && material.id > buffer->rangeCount()) {
            // A mesh without sub-meshes did not load, which the mesh manager
            // said.
            if (buffer->rangeCount() > 0) {
                LOG_WARNING("world", "scene object \"%s\": mesh %s has no sub-mesh %d",
                            object.name.c_str(), object.meshFile.c_str(), material.id);
            }
            continue;
        }
        TRenderItem item;
        item.init(sources, kind, &owner, object.meshFile, texturesOf(material, kind),
                  material.id - 1);
        // A rigid object moves after load, so its triangles are not split by the load-time
        // placement.
        if (!rigid) {
            item.splitLevelGround(sources, object.meshFile, world);
        }
        items.push_back(std::move(item));
    }
    return items;
}

// Name, items, radius and placement of a scene object's entity.
void placeObject(IEntity3D& entity, const TSceneObjectData& object, bool rigid) {
    // The entity is named after its mesh file; the scene's maps key it by the object's name
    // instead.
    entity.name = object.meshFile;
    const Matrix world = parseMatrix(object.transform);
    entity.renderProxy.setItems(buildItems(object, entity, rigid, world));
    // Without the sphere table the entity keeps the radius it already had.
    if (CBoundingSphereTable* spheres = worldServices().boundingSpheres) {
        entity.boundingRadius = spheres->getRadius(object.meshFile);
    }
    entity.world = world;
    entity.position = Vec3(world[3]) / world[3][3];
}

}  // namespace

void CScene::refresh() const {
    if (services_.refresh) {
        services_.refresh();
    }
}

void CScene::clear() {
    // The temporary box is released before releaseScenery; each checks on its own whether the
    // world still holds what it points to.
    removeTemporaryCollision();
    if (services_.killActors) {
        services_.killActors();
    }
    if (hasTrain_) {
        train.clear();
    }
    meshes_.clear();
    // rigidsByName_ holds raw pointers into rigids_, so the two are cleared together.
    rigidsByName_.clear();
    rigids_.clear();
    requests_.clear();
    releaseScenery();
}

void CScene::releaseScenery() {
    CCollisionWorld* world = services_.collisionWorld;
    // A matching generation means no clearLevel has run since buildCollisions, so each object is
    // still registered and still ours to delete.
    if (world != nullptr && world->getLevelGeneration() == sceneryGeneration_) {
        for (CObjeto_colision* object : scenery_) {
            world->removeScenery(object);
            delete object;
        }
    }
    // Otherwise the world's clearLevel has deleted them already.
    scenery_.clear();
}

void CScene::load(const std::string& levelPath, const std::string& fileName) {
    // Clearing first means unreadable files leave an empty scene rather than the old one.
    clear();
    XMLScene scene;
    scene.setFallback(kSceneFallback);
    scene.load(levelPath + fileName);
    XMLObjetos_colision_escenario collisions;
    collisions.setFallback(kSceneryFallback);
    // The readers log their failures; build runs with whatever they parsed.
    collisions.parseFile(levelPath + kSceneryFile);
    build(scene, &collisions, levelPath);
}

void CScene::loadText(const std::string& sceneXml, const std::string& collisionXml,
                      const std::string& levelPath) {
    clear();
    XMLScene scene;
    scene.setFallback(kSceneFallback);
    scene.loadText(sceneXml, "scene.xml");
    XMLObjetos_colision_escenario collisions;
    collisions.setFallback(kSceneryFallback);
    if (!collisionXml.empty()) {
        collisions.parseText(collisionXml, kSceneryFile);
    }
    // Passing null rather than an empty reader keeps build from calling setWaypoints with empty
    // lists.
    build(scene, collisionXml.empty() ? nullptr : &collisions, levelPath);
}

void CScene::build(const XMLScene& scene, const XMLObjetos_colision_escenario* collisions,
                   const std::string& levelPath) {
    levelPath_ = levelPath;
    const TSceneDescription& description = scene.getDescription();
    CMeshManager* meshes = worldServices().renderSources.meshes;
    for (const std::string& file : description.meshFiles) {
        // getMesh is called here only to load each listed mesh; its result is dropped and fetched
        // again when items are built.
        if (meshes != nullptr) {
            meshes->getMesh(file);
        }
        refresh();
    }
    buildObjects(scene);
    if (collisions != nullptr) {
        buildCollisions(*collisions);
    }
    // Set on every load, so a level without a train turns it off even after one that had it.
    hasTrain_ = description.train;
    if (hasTrain_) {
        train.load(levelPath, kTrainFile);
    }
    if (services_.renderer != nullptr) {
        services_.renderer->setSkyTexture(scene.getSkyTexture());
    }
    const TRenderItemSources& sources = worldServices().renderSources;
    // Grass needs the grass manager and all three render sources; if any is missing the level has
    // no grass and nothing is logged.
    if (services_.grass != nullptr && sources.effect != nullptr && sources.textures != nullptr &&
        sources.meshes != nullptr) {
        services_.grass->build(description.grassPatches, scene.getMeshFolder(), *sources.effect,
                               *sources.textures, *sources.meshes, scene.isReadWhole());
    }
    buildEffects(scene);
    // Every item of the level is built and its ground split.
    if (meshes != nullptr) {
        // This runs only after buildObjects, where every splitLevelGround call happens.
        meshes->releaseSplitCopies();
    }
    LOG_INFO("world", "scene: %zu meshes, %zu rigid objects, %zu scenery volumes, %zu effects",
             meshes_.size(), rigids_.size(), scenery_.size(), description.effects.size());
}

void CScene::buildObjects(const XMLScene& scene) {
    // The map walks the names in byte order, which is the creation order.
    for (const auto& [name, object] : scene.getDescription().objects) {
        // animated picks the container: a static TEntity in meshes_, or a TModelRigidAnimStatic in
        // rigids_.
        if (!object.animated) {
            auto entity = std::make_unique<TEntity>();
            placeObject(*entity, object, false);
            if (object.visible) {
                entity->activate();
            }
            addMesh(name, std::move(entity));
        } else {
            auto rigid = std::make_unique<TModelRigidAnimStatic>();
            placeObject(*rigid, object, true);
            if (object.visible) {
                rigid->activate();
            }
            // The load placement goes through setTransform before any path is set, so the object
            // starts at its scene pose.
            rigid->setTransform(rigid->world);
            rigid->setAnimation(object.animationSource);
            rigid->loop = object.loop;
            if (object.play) {
                rigid->play(false);
            }
            addRigid(name, std::move(rigid));
        }
        refresh();
    }
}

void CScene::buildCollisions(const XMLObjetos_colision_escenario& collisions) {
    CCollisionWorld* world = services_.collisionWorld;
    if (world == nullptr) {
        return;
    }
    // The generation is taken before any volume is added, so releaseScenery can later tell whether
    // a clearLevel has since deleted them.
    sceneryGeneration_ = world->getLevelGeneration();
    for (const TObjetoColisionData& record : collisions.getRecords()) {
        // The world and scenery_ hold the same pointer; either releaseScenery or the world's
        // clearLevel deletes it.
        CObjeto_colision_LOD* object = makeSceneryObject(record).release();
        world->addScenery(object);
        scenery_.push_back(object);
        refresh();
    }
    // Waypoints are replaced even when no record was read, with whatever lists the reader holds.
    world->setWaypoints(collisions.getWaypoints());
    world->setAlternativeWaypoints(collisions.getAlternativeWaypoints());
}

void CScene::buildEffects(const XMLScene& scene) {
    CEffectManager* effects = services_.effects;
    if (effects == nullptr) {
        return;
    }
    CRigidAnimCache* paths = worldServices().rigidAnims;
    for (const TSceneEffectData& record : scene.getDescription().effects) {
        effects->createTaggedEffectMatrix(record.name, record.ficheroEfecto,
                                          parseMatrix(record.transform));
        if (record.animated) {
            // A player is set up locally and passed to setTaggedEffectPath under the effect's tag.
            CRigidAnimPlayer path;
            if (paths != nullptr && !record.animationSource.empty()) {
                path.setAnimation(*paths, record.animationSource);
            }
            path.loop = record.loop;
            const TRigidAnimData* data = path.getData();
            // A record whose file failed has no keys, so its path is never started.
            if (record.play && data != nullptr && !data->keys.empty()) {
                path.play(false);
            }
            effects->setTaggedEffectPath(record.name, path);
        }
        // An active effect is shown without starting its path; playRigid on its tag starts the
        // path later.
        if (record.activo) {
            effects->showTaggedEffectNoPath(record.name);
        }
        refresh();
    }
}
