// Smoke belongs to something that is there: on the shipped data, what an
// explosion bursts ends by itself, and the trail of a thing that smokes as
// it moves (a saucer, a missile, a fuse) is gone soon after the thing.

#include "base/Log.h"
#include "base/Random.h"
#include "base/XMLParser.h"
#include "characters/Ovni.h"
#include "characters/Tnt.h"
#include "render/CoreParticleCache.h"
#include "render/ParticlePool.h"
#include "world/Efecto.h"
#include "world/EffectManager.h"
#include "world/ExplosionManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::string kXml = std::string(DROVANTA_SOURCE_DIR) + "/data/xml/";
constexpr float kStep = 1.0f / 30.0f;

// The names of the explosions a file defines.
class CExplosionNames : public CXMLParser {
public:
    std::vector<std::string> names;

protected:
    void onStartElement(const std::string& name, const XMLAttributes& attributes) override {
        if (name == "explosion") {
            names.push_back(getString(attributes, "name", ""));
        }
    }
};

// Every explosion the file defines, started with no damage and run for ten
// seconds: the effects it burst are all over by then. An effect that never
// ends (a chimney's smoke) would stand smoking where the blast was, in
// mid-air for a missile's launch, for the rest of the game.
TEST(SmokeOwnersTest, EveryExplosionsEffectsComeToAnEnd) {
    CLogCapture log;
    randomSeed(3);
    CExplosionNames file;
    ASSERT_TRUE(file.parseFile(kXml + "explosiones.xml")) << file.getError();
    ASSERT_GE(file.names.size(), 10u);
    for (const std::string& name : file.names) {
        SCOPED_TRACE("explosion " + name);
        CCoreParticleCache cores(kXml);
        CEffectManager effects(cores, kXml);
        CExplosionManager explosions;
        explosions.setFolder(kXml);
        ASSERT_TRUE(explosions.loadDefinitions());
        TExplosionServices services;
        services.effects = &effects;
        explosions.setServices(services);
        explosions.spawn(Vec3(0.0f, 10.0f, 0.0f), name, kDamageNone, 0, 0);
        for (float t = 0.0f; t < 10.0f; t += kStep) {
            explosions.update(kStep);
            effects.update(kStep);
        }
        EXPECT_TRUE(explosions.getLive().empty());
        EXPECT_EQ(effects.liveCount(), 0u) << "an effect it burst is still smoking";
    }
}

// A thing that smokes as it moves carries its effect; once it has smoked
// for a while and is gone (its effect destroyed), the puffs it left are
// gone within a second: a trail, not smoke balls standing in the sky where
// it flew.
TEST(SmokeOwnersTest, TrailsAreGoneWithinASecondOfWhatLeftThem) {
    CLogCapture log;
    randomSeed(5);
    const struct {
        const char* owner;
        const char* file;
    } kTrails[] = {
        {"saucer's smoke", TOvni::kSmokeEffect},
        {"missile's trail", TTnt::kTrailEffect},
        {"dynamite's fuse", TTnt::kFuseEffect},
    };
    for (const auto& trail : kTrails) {
        SCOPED_TRACE(trail.owner);
        CCoreParticleCache cores(kXml);
        std::vector<TParticlePool*> pools;
        cores.setPoolListener([&pools](TParticlePool* pool) { pools.push_back(pool); });
        CEffectManager effects(cores, kXml);
        std::unique_ptr<TEfecto> effect = effects.createEffect(trail.file);
        ASSERT_NE(effect, nullptr);
        effect->activate();
        auto age = [&pools](float dt) {
            int live = 0;
            for (TParticlePool* pool : pools) {
                live += pool->update(dt);
            }
            return live;
        };
        int emitted = 0;
        for (float t = 0.0f; t < 3.0f; t += kStep) {
            effect->setPosition(Vec3(4.0f * t, 10.0f, 0.0f));
            effect->updateWorldMatrix();
            effect->update(kStep);
            emitted = std::max(emitted, age(kStep));
        }
        ASSERT_GT(emitted, 0) << "it trails nothing";
        effect.reset();
        int left = 0;
        for (float t = 0.0f; t < 1.0f; t += kStep) {
            left = age(kStep);
        }
        EXPECT_EQ(left, 0) << "puffs still hang a second after it went";
    }
}

}  // namespace
