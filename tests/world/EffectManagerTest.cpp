/*
 * Tests the effect XML parser and the effect manager that spawns, updates and retires effects.
 * Effect files are written under particulas/ in a temporary folder. Their emitters push particles
 * into pools the particle cache keys by system file. Most tests count the particles in the
 * chispa.xml pool. The fixture seeds the random generator with 1, so drawn ranges repeat between
 * runs. Further tests cover emission pace and direction, effect lifetimes, tagged effects shown,
 * stopped, anchored or moved along rigid paths, template caching, and effects built through the
 * catalogue's world hook.
 */
#include "base/Log.h"
#include "base/Random.h"
#include "render/CoreParticleCache.h"
#include "tests/TempDir.h"
#include "world/EffectManager.h"
#include "world/Inventario.h"
#include "world/RigidAnimData.h"
#include "world/WorldServices.h"
#include "world/XMLEfecto.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// A data folder with one long-lived core and effect files written per test.
class EffectFixture : public testing::Test {
protected:
    // The core file holds two cores, with 'otro' before 'chispa'. A later check shows emitters
    // pick their core by name, not by position.
    void SetUp() override {
        std::filesystem::create_directories(dir_.file("particulas"));
        write("chispa.xml",
              "<s><core name='otro'/><core name='chispa'><duracion min='100' max='100'/>"
              "</core></s>");
        // A fixed seed makes the random waits, lives and spreads the tests bound repeatable.
        randomSeed(1);
    }

    void write(const std::string& name, const std::string& xml) {
        // The temporary stream is flushed and closed at the end of the statement, before any
        // reader opens the file.
        std::ofstream(dir_.file("particulas/" + name)) << xml;
    }

    // One billboard emitter into chispa.xml.
    void writeEffect(const std::string& name, const std::string& frequency,
                     const std::string& life) {
        // The life element, possibly empty, comes before a single emitter. It aims along +Z with
        // zero spread at speed 2. An empty frequency string leaves the emitter's default pace.
        write(name, "<efecto>" + life + "<emisor sistema='chispa.xml' core='chispa'>" + frequency +
                        "<direccion vector='0 0 1' yaw='0' pitch='0'/>"
                        "<velocidad min='2' max='2'/></emisor></efecto>");
    }

    // Counts the particles currently in the shared chispa.xml pool.
    std::size_t particles() { return cache_.get("chispa.xml")->particles().size(); }

    TempDir dir_;
    // Declared after dir_ so the folder exists first. manager_ is built on cache_, so it must
    // follow it.
    CCoreParticleCache cache_{dir_.file("")};
    CEffectManager manager_{cache_, dir_.file("")};
};

}  // namespace

TEST(XMLEfectoTest, EmittersInheritAndProblemsCarryTheirLines) {
    XMLEfecto parser;
    ASSERT_EQ(parser.parseText(R"(<efecto>
<vida min="1" max="2"/>
<emisor sistema="a.xml" core="x">
  <frecuencia min="0.1" max="0.2"/>
  <direccion vector="1 0 0" yaw="30" pitch="10"/>
  <velocidad min="3" max="4"/>
</emisor>
<emisor_rigid entidad_name="roca"><frecuencia min="1" max="1"/><alpha top="0.5"/></emisor_rigid>
<emisor><direccion vector="1 2"/></emisor>
<emisor><direccion yaw="5"/></emisor>
</efecto>)",
                               "e.xml"),
              1);
    ASSERT_EQ(parser.getEmitters().size(), 4u);
    const TEmisorData& second = parser.getEmitters()[1];
    EXPECT_EQ(second.kind, kEmisorRigid);
    EXPECT_EQ(second.modelName, "roca");
    EXPECT_FLOAT_EQ(second.modelLife, 1.0f);
    EXPECT_FLOAT_EQ(second.frequencyMin, 1.0f);
    EXPECT_EQ(second.direction, Vec3(1, 0, 0));
    EXPECT_FLOAT_EQ(second.yawSpread, 30.0f);
    EXPECT_FLOAT_EQ(second.speedMax, 4.0f);
    EXPECT_EQ(second.coreFile, "a.xml");
    const TEmisorData& third = parser.getEmitters()[2];
    EXPECT_EQ(third.kind, kEmisorBillboard);
    EXPECT_EQ(third.coreFile, "");
    EXPECT_FLOAT_EQ(third.alphaTop, 0.5f);
    // A short vector reads its missing numbers as 0; a missing one keeps
    // what the emitter inherited.
    EXPECT_EQ(third.direction, Vec3(1, 2, 0));
    EXPECT_EQ(parser.getEmitters()[3].direction, Vec3(1, 2, 0));
    ASSERT_EQ(parser.getIssues().size(), 2u);
    EXPECT_EQ(parser.getIssues()[0].line, 9);
    EXPECT_EQ(parser.getIssues()[1].line, 10);
    // The upper bound comes from the vida element's max attribute.
    EXPECT_FLOAT_EQ(parser.getLifeMax(), 2.0f);
    EXPECT_TRUE(parser.isInfinito());  // "vida" without "infinito" never finishes

    XMLEfecto mortal;
    // Called without a file name, the parse still returns 1.
    ASSERT_EQ(mortal.parseText("<e><vida min='1' max='1' infinito='false'/></e>"), 1);
    EXPECT_FALSE(mortal.isInfinito());
}

// Frequency is the wait in seconds between emissions, and 0 means one per update. For example, a
// 0.1 s wait with 0.05 s steps over 20 frames gives 10 particles.
TEST_F(EffectFixture, EmittersKeepTheirPaceAndPickTheirCore) {
    struct Row {
        const char* frequency;
        float dt;
        int frames;
        std::size_t least, most;
    };
    // Bounds for the random row: 2 s over waits of at most 0.3 gives at least 7 counting the
    // first, and waits of at least 0.1 give at most 21.
    const Row rows[] = {
        {"<frecuencia min='0' max='0'/>", 0.016f, 30, 30, 30},     // one per frame
        {"<frecuencia min='0.1' max='0.1'/>", 0.05f, 20, 10, 10},  // every other frame
        {"<frecuencia min='0.25' max='0.25'/>", 0.1f, 10, 4, 4},   // at 0, 0.3, 0.6, 0.9 s
        {"<frecuencia min='5' max='5'/>", 0.5f, 10, 1, 1},         // the first frame only
        // Random waits of 0.1 to 0.3 s over 2 s, the first emission at once.
        {"<frecuencia min='0.1' max='0.3'/>", 0.01f, 200, 7, 21},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.frequency);
        const std::string name = "pace" + std::to_string(n++) + ".xml";
        writeEffect(name, row.frequency, "");
        // Emptying the pool and destroying the effect between rows keeps each row's count to its
        // own emitter.
        cache_.get("chispa.xml")->clear();
        manager_.spawnEffect(name, Vec3(1, 2, 3));
        for (int frame = 0; frame < row.frames; ++frame) {
            manager_.update(row.dt);
        }
        EXPECT_GE(particles(), row.least);
        EXPECT_LE(particles(), row.most);
        manager_.destroyAll();
    }
    // Both cores of chispa.xml were loaded into one pool. The zero-step update lets the emitted
    // particle show its life of 100 from the 'chispa' core's duracion.
    EXPECT_EQ(cache_.get("chispa.xml")->cores().size(), 2u);
    cache_.get("chispa.xml")->update(0.0f);
    EXPECT_FLOAT_EQ(cache_.get("chispa.xml")->particles()[0].life, 100.0f);
}

// Fifty effects each draw a life from 0.5 to 1.5 s. The count is sampled before each 0.125 s step.
// Samples 0 to 2, up to 0.25 s, all show 50. Sample 8, at 1.0 s, must lie strictly between 0 and
// 50. After 16 steps, 2.0 s, none remain.
TEST_F(EffectFixture, EffectLivesAreDrawnFromTheirRange) {
    writeEffect("rango.xml", "", "<vida min='0.5' max='1.5' infinito='false'/>");
    for (int i = 0; i < 50; ++i) {
        manager_.spawnEffect("rango.xml", Vec3(0));
    }
    const std::size_t counts[] = {50, 50, 50};
    std::vector<std::size_t> seen;
    for (int step = 0; step < 16; ++step) {
        seen.push_back(manager_.liveCount());
        manager_.update(0.125f);
    }
    EXPECT_EQ(std::vector<std::size_t>(seen.begin(), seen.begin() + 3),
              std::vector<std::size_t>(std::begin(counts), std::end(counts)));
    EXPECT_LT(seen[8], 50u);  // some die before 1 s
    EXPECT_GT(seen[8], 0u);   // some live past it
    EXPECT_EQ(manager_.liveCount(), 0u);
}

// A yaw of pi/2 turns the +Z direction to +X, so at speed 2 the velocity is (2, 0, 0). A zero-step
// update still emits because the first emission is immediate.
TEST_F(EffectFixture, SpreadZeroLeavesAlongTheTurnedDirection) {
    writeEffect("recto.xml", "<frecuencia min='0' max='0'/>", "");
    const float yaw = 0.5f * 3.1415927f;  // +Z turns to +X
    manager_.spawnEffectYaw("recto.xml", Vec3(1, 2, 3), yaw);
    manager_.update(0.0f);
    TParticlePool* pool = cache_.get("chispa.xml");
    ASSERT_EQ(pool->particles().size(), 1u);
    const TParticle& p = pool->particles()[0];
    EXPECT_EQ(p.startPosition, Vec3(1, 2, 3));
    EXPECT_NEAR(p.velocity.x, 2.0f, 1e-5f);
    EXPECT_NEAR(p.velocity.y, 0.0f, 1e-5f);
    EXPECT_NEAR(p.velocity.z, 0.0f, 1e-5f);
}

// The yaw and pitch attributes are full cone angles. The checks allow half of each: 20 degrees is
// about 0.35 rad and 10 degrees about 0.18 rad. Speeds stay within the 1 to 3 range.
TEST_F(EffectFixture, ConeSpreadStaysInsideItsHalfAngles) {
    write("cono.xml",
          "<e><emisor sistema='chispa.xml' core='chispa'><frecuencia min='0' max='0'/>"
          "<direccion vector='0 0 1' yaw='40' pitch='20'/><velocidad min='1' max='3'/>"
          "</emisor></e>");
    manager_.spawnEffect("cono.xml", Vec3(0));
    for (int i = 0; i < 200; ++i) {
        manager_.update(0.01f);
    }
    for (const TParticle& p : cache_.get("chispa.xml")->particles()) {
        const float speed = std::sqrt(p.velocity.x * p.velocity.x + p.velocity.y * p.velocity.y +
                                      p.velocity.z * p.velocity.z);
        ASSERT_GE(speed, 1.0f - 1e-4f);
        ASSERT_LE(speed, 3.0f + 1e-4f);
        EXPECT_LE(std::fabs(std::atan2(p.velocity.x, p.velocity.z)), 0.35f);  // 20 degrees
        EXPECT_LE(std::fabs(std::asin(p.velocity.y / speed)), 0.18f);         // 10 degrees
    }
}

// The second create reuses the tag and is ignored; the first effect stays at the origin. After
// show, each 0.125 s update emits one particle. After stop, emission ends but life runs: 2 plus 5
// steps is 0.875 s, so the effect is kept. The eighth step reaches 1.0 s and removes it.
TEST_F(EffectFixture, TaggedEffectsWaitUntilShownAndLiveTheirLife) {
    writeEffect("breve.xml", "<frecuencia min='0' max='0'/>",
                "<vida min='1' max='1' infinito='false'/>");
    manager_.createTaggedEffect("humo", "breve.xml", Vec3(0));
    manager_.createTaggedEffect("humo", "otro.xml", Vec3(5));  // the tag is taken
    ASSERT_NE(manager_.findTagged("humo"), nullptr);
    EXPECT_EQ(manager_.findTagged("humo")->getPosition(), Vec3(0));
    manager_.update(0.125f);
    EXPECT_EQ(particles(), 0u);               // hidden, but its life runs
    manager_.showTaggedEffectNoPath("humo");  // a fresh life of 1 s
    manager_.update(0.125f);
    manager_.update(0.125f);
    EXPECT_EQ(particles(), 2u);
    manager_.stopTaggedEffect("humo");
    for (int i = 0; i < 5; ++i) {
        manager_.update(0.125f);
    }
    EXPECT_EQ(particles(), 2u);
    EXPECT_NE(manager_.findTagged("humo"), nullptr);
    manager_.update(0.125f);
    EXPECT_EQ(manager_.findTagged("humo"), nullptr);

    // Unknown tags are ignored.
    manager_.showTaggedEffectNoPath("nada");
    manager_.stopTaggedEffect("nada");
    manager_.destroyTaggedEffect("nada");
}

TEST_F(EffectFixture, FinishedEffectsGoInTheFrameTheirLifeEnds) {
    writeEffect("corto.xml", "", "<vida min='0.5' max='0.5' infinito='false'/>");
    writeEffect("largo.xml", "", "<vida min='2' max='2' infinito='false'/>");
    writeEffect("siempre.xml", "", "");
    manager_.spawnEffect("corto.xml", Vec3(0));
    manager_.spawnEffect("largo.xml", Vec3(0));
    manager_.spawnEffect("corto.xml", Vec3(0));
    manager_.spawnEffect("siempre.xml", Vec3(0));
    manager_.spawnEffect("corto.xml", Vec3(0));
    manager_.update(0.25f);
    EXPECT_EQ(manager_.liveCount(), 5u);
    manager_.update(0.25f);
    EXPECT_EQ(manager_.liveCount(), 2u);
    for (int i = 0; i < 6; ++i) {
        manager_.update(0.25f);
    }
    EXPECT_EQ(manager_.liveCount(), 1u);
}

// The file is deleted after the first spawn, yet the later spawn still emits, so the definition
// was kept from the first read. The unknown file warns once. A repeat spawn logs nothing. The
// definition count of 2 shows the failed name is remembered too.
TEST_F(EffectFixture, TemplatesAreReadOnceAndUnknownFilesWarnOnce) {
    writeEffect("uno.xml", "<frecuencia min='0' max='0'/>", "");
    manager_.spawnEffect("uno.xml", Vec3(0));
    std::filesystem::remove(dir_.file("particulas/uno.xml"));
    manager_.destroyAll();
    manager_.spawnEffect("uno.xml", Vec3(0));
    manager_.update(0.1f);
    EXPECT_EQ(particles(), 1u);

    CLogCapture log;
    manager_.spawnEffect("fantasma.xml", Vec3(0));
    manager_.createTaggedEffect("t", "fantasma.xml", Vec3(0));
    manager_.showTaggedEffectNoPath("t");
    manager_.update(0.1f);
    // The uno.xml effect spawned earlier is still alive, so this update adds its second particle.
    EXPECT_EQ(particles(), 2u);  // only uno.xml emitted
    int warnings = 0;
    for (const LogRecord& record : log.records()) {
        warnings += record.text.find("fantasma.xml") != std::string::npos ? 1 : 0;
    }
    EXPECT_GE(warnings, 1);
    log.clear();
    manager_.spawnEffect("fantasma.xml", Vec3(0));
    EXPECT_FALSE(log.contains("fantasma.xml"));
    EXPECT_EQ(manager_.definitionCount(), 2u);
}

// The effect starts at the matrix's translation. Once attached, each update reads the anchor's
// matrix at that moment. After detaching, it keeps emitting from the last anchored position.
TEST_F(EffectFixture, AnchoredEffectsEmitWhereTheirAnchorIs) {
    struct Anchor : IEffectAnchor {
        Matrix getAnchorMatrix() const override { return matrixTranslation(where); }
        Vec3 where{0.0f};
    } anchor;
    writeEffect("pegado.xml", "<frecuencia min='0' max='0'/>", "");
    manager_.createTaggedEffectMatrix("p", "pegado.xml", matrixTranslation(Vec3(9, 9, 9)));
    EXPECT_EQ(manager_.findTagged("p")->getPosition(), Vec3(9, 9, 9));
    manager_.attachTaggedEffect("p", &anchor);
    manager_.showTaggedEffectNoPath("p");
    anchor.where = Vec3(4, 5, 6);
    manager_.update(0.1f);
    anchor.where = Vec3(-1, 0, 0);
    manager_.update(0.1f);
    manager_.attachTaggedEffect("p", nullptr);
    manager_.update(0.1f);
    const auto& list = cache_.get("chispa.xml")->particles();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].startPosition, Vec3(4, 5, 6));
    EXPECT_EQ(list[1].startPosition, Vec3(-1, 0, 0));
    EXPECT_EQ(list[2].startPosition, Vec3(-1, 0, 0));
}

// ---- paths ---------------------------------------------------------------------

namespace {

// Three keys half a second apart: (0, 0, 0), (2, 0, 0), (2, 0, 4), no turn.
TRigidAnimData straightPath() {
    // One key is reused: changing x and then z leaves the third key at (2, 0, 4), and its other
    // fields at their defaults.
    TRigidAnimData data;
    data.NumSamples = 3;
    data.DurationPerTick = 0.5f;
    TRigidKey key;
    key.x = 0.0f;
    data.keys.push_back(key);
    key.x = 2.0f;
    data.keys.push_back(key);
    key.z = 4.0f;
    data.keys.push_back(key);
    return data;
}

// The loop flag is set directly on the player after its data.
CRigidAnimPlayer pathRecord(const TRigidAnimData* data, bool loop) {
    CRigidAnimPlayer player;
    player.setData(data);
    player.loop = loop;
    return player;
}

}  // namespace

// update takes an effect step and a world step. The path advances only on the world step: 0.25 s
// is half of a 0.5 s tick, so the first row lands midway between (0, 0, 0) and (2, 0, 0). Because
// the frequency is zero, each row emits exactly one particle from the current path position.
TEST_F(EffectFixture, EffectMovesAlongItsPathByTheWorldStepAndEmitsFromIt) {
    writeEffect("ruta.xml", "<frecuencia min='0' max='0'/>", "");
    const TRigidAnimData data = straightPath();
    manager_.createTaggedEffect("ruta", "ruta.xml", Vec3(7, 7, 7));
    manager_.setTaggedEffectPath("ruta", pathRecord(&data, false));
    manager_.showTaggedEffect("ruta", true);
    struct Row {
        float effectStep, worldStep;
        Vec3 position;  // where the effect stands and emits after the step
    };
    const Row rows[] = {
        {0.1f, 0.25f, Vec3(1, 0, 0)},  // the path runs on the world's step
        {0.0f, 0.25f, Vec3(2, 0, 0)},  // and goes on while effects stand still
        {0.1f, 0.25f, Vec3(2, 0, 2)},
        {0.1f, 0.0f, Vec3(2, 0, 2)},  // a frozen world holds it
    };
    TParticlePool* pool = cache_.get("chispa.xml");
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.position.x << " " << row.position.z);
        pool->clear();
        manager_.update(row.effectStep, row.worldStep);
        const TEfecto* effect = manager_.findTagged("ruta");
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->getPosition(), row.position);
        ASSERT_EQ(pool->particles().size(), 1u);
        EXPECT_EQ(pool->particles()[0].startPosition, row.position) << "emitted from the path";
    }
    // The last segment ends: the play is over and the effect hides itself.
    manager_.update(0.1f, 0.25f);
    const TEfecto* effect = manager_.findTagged("ruta");
    EXPECT_EQ(effect->path().getPlayState(), CRigidAnimPlayer::kStopped);
    EXPECT_FALSE(effect->isActive());
    EXPECT_EQ(effect->getPosition(), Vec3(2, 0, 2)) << "the ending step places nothing";
}

TEST_F(EffectFixture, TaggedEffectOperationsDriveVisibilityAndPath) {
    writeEffect("ruta.xml", "", "");
    const TRigidAnimData data = straightPath();
    const TRigidAnimData keyless;
    struct Op {
        const char* what;
        bool active;
        int state;
        int key;
        bool hideAtEnd;
    };
    // "frame" advances the world by 0.6 s, just over one 0.5 s tick, so a path moves one key per
    // frame.
    const std::map<std::string, std::function<void()>> operations = {
        {"show", [&] { manager_.showTaggedEffect("t", false); }},
        {"show hiding", [&] { manager_.showTaggedEffect("t", true); }},
        {"show no path", [&] { manager_.showTaggedEffectNoPath("t"); }},
        {"stop", [&] { manager_.stopTaggedEffect("t"); }},
        {"reset", [&] { manager_.resetTaggedEffect("t"); }},
        {"play", [&] { manager_.playTaggedEffectPath("t"); }},
        {"frame", [&] { manager_.update(0.0f, 0.6f); }},  // one segment on
    };
    const int S = CRigidAnimPlayer::kStopped, P = CRigidAnimPlayer::kPlayingOnce,
              L = CRigidAnimPlayer::kLooping;
    struct Case {
        const char* fault;
        const TRigidAnimData* path;
        bool loop;
        std::vector<Op> ops;
    };
    // Each operation's expected state is checked right after it runs: activity, play state, key
    // index and hide-at-end. For the looping case, two frames total 1.2 s. That wraps past the 1.0
    // s of two segments back to key 0.
    const Case cases[] = {
        {"play on a hidden effect must move it without showing it",
         &data,
         false,
         {{"play", false, P, 0, false}, {"frame", false, P, 1, false}}},
        {"reset must rewind a playing path and hide the effect",
         &data,
         false,
         {{"show hiding", true, P, 0, true},
          {"frame", true, P, 1, true},
          {"reset", false, S, 0, true},
          {"show no path", true, P, 0, false}}},
        {"showing again after a stop must start from the first key",
         &data,
         false,
         {{"show", true, P, 0, false},
          {"frame", true, P, 1, false},
          {"stop", false, S, 0, false},
          {"frame", false, S, 0, false},
          {"show", true, P, 0, false}}},
        {"a looping path must start looping",
         &data,
         true,
         {{"show", true, L, 0, false}, {"frame", true, L, 1, false}, {"frame", true, L, 0, false}}},
        {"showing twice must not restart the path",
         &data,
         false,
         {{"show", true, P, 0, false},
          {"frame", true, P, 1, false},
          {"show hiding", true, P, 1, true}}},
        {"a path without keys must stay stopped",
         &keyless,
         false,
         {{"show", true, S, 0, false}, {"play", true, S, 0, false}, {"frame", true, S, 0, false}}},
        {"an effect without a path must only switch",
         nullptr,
         false,
         {{"show hiding", true, S, 0, false},
          {"play", true, S, 0, false},
          {"reset", false, S, 0, false}}},
    };
    // Each case builds a fresh "t" and destroys it at the end, so no state carries over between
    // cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        manager_.createTaggedEffect("t", "ruta.xml", Vec3(0));
        if (c.path != nullptr) {
            manager_.setTaggedEffectPath("t", pathRecord(c.path, c.loop));
        }
        for (const Op& op : c.ops) {
            SCOPED_TRACE(op.what);
            operations.at(op.what)();
            const TEfecto* effect = manager_.findTagged("t");
            ASSERT_NE(effect, nullptr);
            EXPECT_EQ(effect->isActive(), op.active);
            EXPECT_EQ(effect->path().getPlayState(), op.state);
            EXPECT_EQ(effect->path().getKey(), op.key);
            EXPECT_EQ(effect->path().getDeactivateAtEnd(), op.hideAtEnd);
        }
        manager_.destroyTaggedEffect("t");
    }

    // Unknown tags are ignored by every operation.
    CRigidAnimPlayer record = pathRecord(&data, true);
    manager_.setTaggedEffectPath("nada", record);
    manager_.showTaggedEffect("nada", true);
    manager_.resetTaggedEffect("nada");
    manager_.playTaggedEffectPath("nada");
    EXPECT_EQ(manager_.taggedCount(), 0u);
}

// Giving "a" a path must not alter the shared template. "b", cloned from it afterwards, has no
// path and stays put after a world step.
TEST_F(EffectFixture, ClonesStartWithoutThePathOfAnEarlierEffect) {
    writeEffect("ruta.xml", "<frecuencia min='0' max='0'/>", "");
    const TRigidAnimData data = straightPath();
    manager_.createTaggedEffect("a", "ruta.xml", Vec3(0));
    manager_.setTaggedEffectPath("a", pathRecord(&data, true));
    manager_.createTaggedEffect("b", "ruta.xml", Vec3(5, 0, 0));
    EXPECT_TRUE(manager_.findTagged("a")->hasPath());
    EXPECT_FALSE(manager_.findTagged("b")->hasPath());
    manager_.showTaggedEffectNoPath("b");
    manager_.update(0.1f, 0.25f);
    EXPECT_EQ(manager_.findTagged("b")->getPosition(), Vec3(5, 0, 0));
    EXPECT_EQ(manager_.getDefinition("ruta.xml").path().getData(), nullptr)
        << "the template took the path";
}

// A catalogue record of an effect builds an effect through the world's hook.
TEST_F(EffectFixture, CatalogueEffectRecordsBuildInactiveEffects) {
    writeEffect("humo_cat.xml", "<frecuencia min='0' max='0'/>",
                "<vida min='2' max='2' infinito='false'/>");
    CInventario catalogue;
    ASSERT_TRUE(
        catalogue.loadText("<i><entidad name='humo_cat.xml' grupo='efectos' tipo='efecto'/></i>"));
    TWorldServices services;
    services.catalogue = &catalogue;
    // The hook hands back the manager's effect to the catalogue. It starts inactive with its 2 s
    // life, and the manager does not track it.
    services.createEffect = [this](const std::string& name) -> std::unique_ptr<IEntity> {
        return manager_.createEffect(name);
    };
    // The services are installed only for this scope, during which createEntity can reach the
    // hook.
    TScopedWorldServices scope(services);
    std::unique_ptr<IEntity> entity = catalogue.createEntity("", "efectos");
    auto* effect = dynamic_cast<TEfecto*>(entity.get());
    ASSERT_NE(effect, nullptr);
    EXPECT_FALSE(effect->active);
    EXPECT_FLOAT_EQ(effect->getLifeLeft(), 2.0f);
    effect->position = Vec3(1, 2, 3);
    // The world matrix is refreshed after the position is set. The effect is then activated so its
    // own update emits from (1, 2, 3).
    effect->updateWorldMatrix();
    effect->activate();
    entity->update(0.1f);
    ASSERT_EQ(particles(), 1u);
    EXPECT_EQ(cache_.get("chispa.xml")->particles()[0].startPosition, Vec3(1, 2, 3));
    EXPECT_EQ(manager_.liveCount(), 0u) << "the caller owns it, not the manager";
}
