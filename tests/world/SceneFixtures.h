#pragma once

// A scene over the entity fixtures' small world (a renderer that keeps only
// its item list, the two-range "prop.mesh", the three-key rigid path
// "camino.xml"), with a collision world, an effect manager whose effect
// file "humo.xml" emits nothing, and a counter of loading-screen refreshes.

#include "base/Log.h"
#include "render/CoreParticleCache.h"
#include "tests/world/EntityFixtures.h"
#include "world/CollisionWorld.h"
#include "world/EffectManager.h"
#include "world/Entity.h"
#include "world/ModelRigidAnimStatic.h"
#include "world/Scene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace scenefixtures {

// An identity transform moved to (x, y, z).
inline std::string at(float x, float y, float z) {
    return "1 0 0 0 0 1 0 0 0 0 1 0 " + std::to_string(x) + " " + std::to_string(y) + " " +
           std::to_string(z) + " 1";
}

class SceneFixture : public entityfixtures::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        std::filesystem::create_directories(dir_.file("particulas"));
        std::ofstream(dir_.file("particulas/humo.xml")) << "<efecto/>";
        // A path without keys.
        std::ofstream(dir_.file("vacio.xml"))
            << "<anim><NumSamples value='0'/><DurationPerTick value='0.5'/></anim>";
        CScene::Services services;
        services.collisionWorld = &world_;
        services.effects = &effects_;
        services.refresh = [this] { ++refreshes_; };
        scene_.setServices(services);
    }
    void TearDown() override {
        scene_.clear();
        WorldFixture::TearDown();
    }

    // Items of the entity in the renderer's list.
    std::size_t registeredItems(const IEntity3D* entity) {
        return entity != nullptr ? itemsOf(entity->renderProxy).size() : 0;
    }
    std::size_t rendererItems() const { return renderer_.getItemList().size(); }

    CLogCapture log_;
    CCollisionWorld world_;
    CCoreParticleCache particleCores_{dir_.file("")};
    CEffectManager effects_{particleCores_, dir_.file("")};
    int refreshes_ = 0;
    // Last: it goes before the worlds its objects are in.
    CScene scene_;
};

}  // namespace scenefixtures
