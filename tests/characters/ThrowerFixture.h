#pragma once

// The enemy fixture with the throwers' hooks recorded: the barrels made (by
// variant), the explosions asked for, the script calls queued and the
// landing markers.

#include "tests/characters/EnemyFixture.h"

#include <string>
#include <vector>

struct ThrowerFixture : EnemyFixture {
    struct Explosion {
        Vec3 position;
        std::string name;
        int kind, radius, damage;
    };
    struct Queued {
        float delay;
        std::string name;
    };

    ThrowerFixture() {
        TEnemyServices services = manager.services();
        services.createBarrel = [this](int variant) { barrels.push_back(variant); };
        services.spawnExplosion = [this](const Vec3& at, const std::string& name, int kind,
                                         int radius, int damage) {
            explosions.push_back({at, name, kind, radius, damage});
            return true;
        };
        services.enqueueScript = [this](float delay, const std::string& name) {
            queued.push_back({delay, name});
        };
        services.createMarker = [this](const Vec3&) { return ++markers; };
        services.removeMarker = [this](int) { --markers; };
        manager.setServices(services);
    }

    // The aliens and sticks go while the hooks' records still exist.
    ~ThrowerFixture() {
        manager.purgeTnts();
        manager.destroyAll();
    }

    // Frames of 1/30 s through the manager.
    void run(float seconds, float dt = 1.0f / 30.0f) {
        for (float t = 0.0f; t < seconds; t += dt) {
            manager.update(dt);
        }
    }

    // Sticks in flight and those that have landed.
    std::size_t sticksThrown() const {
        return explosions.size() + static_cast<std::size_t>(manager.getLiveTntCount());
    }

    std::vector<int> barrels;
    std::vector<Explosion> explosions;
    std::vector<Queued> queued;
    int markers = 0;
};
