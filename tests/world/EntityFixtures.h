#pragma once

// A small world for entity tests: a renderer that only keeps its item list,
// a two-range mesh and a rigid path written to a temporary folder, a
// catalogue read from text, the tracker manager, bounding radii and a
// skeletal model cache whose sets are built in code (the fixture skeleton
// of AnimFixtures with "idle", "walk" and a forward-moving "attack").
// The world services point at all of them while a test runs.

#include "render/BoundingSphereTable.h"
#include "render/MeshManager.h"
#include "render/RenderProxy.h"
#include "render/Renderer.h"
#include "tests/TempDir.h"
#include "tests/world/AnimFixtures.h"
#include "tools/meshio/MeshWriter.h"
#include "world/Inventario.h"
#include "world/RigidAnimCache.h"
#include "world/SkeletalModelCache.h"
#include "world/TrackerManager.h"
#include "world/WorldServices.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace entityfixtures {

// Two sub-meshes, so an entity built from it has two render items.
inline void writeTwoRangeMesh(const std::string& path) {
    std::vector<SIMPLE_VERTEX> v(6);
    for (int i = 0; i < 6; ++i) {
        v[i] = {float(i), float(i % 2), 0.0f};
    }
    std::string error;
    ASSERT_TRUE(writeMeshFile(path, makeMeshData(v, {0, 1, 2, 3, 4, 5}, {{0, 1}, {1, 1}}), &error))
        << error;
}

// Three keys one unit apart along +X, the second one turned a quarter
// about Y; the first key stands at (10, 0, 0).
inline const char* const kRigidPath = R"(<anim>
<Name value="camino"/>
<NumSamples value="3"/>
<DurationPerTick value="0.5"/>
<S frame="0" value="10 0 0 0 0 0 1"/>
<S frame="1" value="11 0 0 0 0.70710677 0 0.70710677"/>
<S frame="2" value="12 0 0 0 0 0 1"/>
</anim>)";

inline const char* const kCatalogue = R"(<inventario>
<entidad name="caja" grupo="props" tipo="mesh_objeto" mesh="prop.mesh">
  <textura submaterial="0"><difusa value="caja_a.dds"/></textura>
  <textura submaterial="1"><difusa value="caja_b.dds"/></textura>
  <tracker anclaje="asa"><entidad_tracker entidad_name="pomo" entidad_grupo="piezas"/></tracker>
  <tracker anclaje="tapa"><entidad_tracker entidad_name="pomo" entidad_grupo="piezas"/></tracker>
</entidad>
<entidad name="pomo" grupo="piezas" tipo="mesh_objeto" mesh="prop.mesh">
  <textura submaterial="0"><difusa value="pomo.dds"/></textura>
</entidad>
<entidad name="noria" grupo="rigid" tipo="mesh_rigid" mesh="prop.mesh" animacion="camino.xml">
  <textura><difusa value="noria.dds"/></textura>
</entidad>
<entidad name="figura" grupo="figuras" tipo="mesh_personaje" mesh="prop.mesh" animacion="figura.xml"/>
</inventario>)";

// The props' two trackers ride 1 above and 2 ahead of them.
inline const char* const kTrackers = R"(<trackers>
<tracker propietario="prop.mesh" anclaje_name="asa" atachado_a="mesh">
  <delta value="[ [1,0,0] [0,1,0] [0,0,1] [0,1,0] ]"/>
</tracker>
<tracker propietario="prop.mesh" anclaje_name="tapa" atachado_a="mesh">
  <delta value="[ [1,0,0] [0,1,0] [0,0,1] [0,0,2] ]"/>
</tracker>
</trackers>)";

// Ids of the code-built animation set.
struct FixtureIds {
    int idle = -1;
    int walk = -1;
    int attack = -1;
};

inline void addDefault(CAnimationSet& set, const std::string& destiny, const char* element,
                       const std::string& animation, float weight = 1.0f) {
    TAnimOperationRecord record;
    record.element = element;
    record.name = animation;
    record.weight = weight;
    record.weightTarget = weight;
    // Actions hold their last pose, so their whole root travel is taken.
    record.autoLock = true;
    std::unique_ptr<IOperacionAnim> op = TTransitionEntry::makeOperation(element);
    op->configure(record, set.animIds);
    TTransitionEntry& entry = set.transitions[set.firstId(destiny)];
    if (entry.defaults == nullptr) {
        entry.defaults = std::make_unique<TOperationList>();
    }
    entry.defaults->push_back(std::move(op));
}

// idle and walk hold the root still; attack moves it 1 along +Z in 1 s.
// A change to walk clears idle and blends walk in at once; a change to
// attack executes it.
inline FixtureIds buildFixtureSet(CAnimationSet& set) {
    FixtureCoreModel core = makeFixtureCoreModel();
    FixtureIds ids;
    ids.idle = addStillAnimation(*core, 1.0f);
    ids.walk = addStillAnimation(*core, 1.0f);
    ids.attack = addRootAnimation(*core, 1.0f, {{0.0f, 0, 1, 0}, {1.0f, 0, 1, 1}});
    set.animIds["idle"] = {ids.idle};
    set.animIds["walk"] = {ids.walk};
    set.animIds["attack"] = {ids.attack};
    set.coreModel.reset(core.release());
    set.meshData.bonePalette = {0, 1};
    addDefault(set, "walk", "clear", "idle");
    addDefault(set, "walk", "blend", "walk");
    addDefault(set, "attack", "execute", "attack");
    return ids;
}

class WorldFixture : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(writeTwoRangeMesh(dir_.file("prop.mesh")));
        std::ofstream(dir_.file("camino.xml")) << kRigidPath;
        meshes_.setFolder(dir_.file(""));
        rigidAnims_.setFolder(dir_.file(""));
        skeletalModels_.setLoader(
            [this](const std::string&, CAnimationSet& set) { ids_ = buildFixtureSet(set); });
        ASSERT_TRUE(spheres_.loadText(R"(<r><bs mesh="prop.mesh" radius="2.5"/></r>)"));
        ASSERT_TRUE(catalogue_.loadText(kCatalogue))
            << (catalogue_.getIssues().empty() ? std::string() : catalogue_.getIssues()[0].text);
        ASSERT_TRUE(trackers_.loadText(kTrackers));
        TWorldServices services;
        services.renderer = &renderer_;
        services.trackers = &trackers_;
        services.catalogue = &catalogue_;
        services.boundingSpheres = &spheres_;
        services.skeletalModels = &skeletalModels_;
        services.rigidAnims = &rigidAnims_;
        services.renderSources.meshes = &meshes_;
        scope_ = std::make_unique<TScopedWorldServices>(services);
    }
    void TearDown() override { scope_.reset(); }

    // The renderer's copies of the entity's items.
    std::vector<TRenderItem*> itemsOf(const TRenderProxy& proxy) {
        std::vector<TRenderItem*> out;
        proxy.getItems(renderer_, out);
        return out;
    }

    TempDir dir_;
    CMeshManager meshes_;
    CRenderer renderer_;
    CTrackerManager trackers_;
    CInventario catalogue_;
    CBoundingSphereTable spheres_;
    CRigidAnimCache rigidAnims_;
    CSkeletalModelCache skeletalModels_;
    FixtureIds ids_;
    std::unique_ptr<TScopedWorldServices> scope_;
};

}  // namespace entityfixtures
