/*
 * Declares the adapter through which the train reaches aliens, explosions, scene meshes, effects,
 * scripts and the loading screen; each override forwards to a global object, and the class holds
 * no data members.
 */
#pragma once

#include "world/ITrenHost.h"

// The train's view of the running game: forwards to the global objects.
class CGameTrenHost : public ITrenHost {
public:
    ITrenAlien* spawnAlienTnt(const std::string& name, const std::string& second, int group,
                              int index) override;
    ITrenAlien* findAlienTnt(int group, int index) override;
    void destroyAlien(int group, int index) override;
    void killGroup(int group) override;
    void purgeProjectiles() override;
    void purgeTnts() override;
    void spawnExplosion(const Vec3& position, const std::string& name, int damageKind,
                        int damageRadius, int damage) override;
    void showSceneMesh(const std::string& name) override;
    void hideSceneMesh(const std::string& name) override;
    // The caller owns the returned effect.
    std::unique_ptr<TEfecto> createEffect(const std::string& name) override;
    void showTaggedEffectNoPath(const std::string& tag) override;
    void callScriptFunction(const std::string& name) override;
    void refreshLoadingScreen() override;
};
