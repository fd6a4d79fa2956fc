/*
 * Tests the particle system from XML text to draw calls. TParticlePool::reloadText turns the XML
 * into cores, and spawn copies one core's ranges into a particle with random draws. update ages
 * the particles, writes each one's vertex and returns how many are still alive.
 * setupParticleBatches uploads the particles in chunks of the buffer's capacity and issues one
 * indexed draw per chunk. CCoreParticleCache keeps one pool per file, hands each new pool to a
 * listener and resolves textures through a lookup. Later tests run the cache's pools through the
 * renderer fixture and check screen bounds and mayCover against a projecting camera.
 */
#include "base/Log.h"
#include "base/MathHelpers.h"
#include "base/Random.h"
#include "platform/RecordingRenderDevice.h"
#include "render/Camera.h"
#include "render/CoreParticleCache.h"
#include "render/ParticlePool.h"
#include "render/ParticlesVB.h"
#include "render/Shader.h"
#include "tests/TempDir.h"
#include "tests/render/RenderFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// One core at fixed values (min = max) so the simulation is exact.
std::string fixedCore(const std::string& extra) {
    // Wraps the extra elements in a root holding a single core named 'c', so callers spawn from
    // core index 0.
    return "<sistema><core name='c'>" + extra + "</core></sistema>";
}

// A parse failure is recorded as a non-fatal failure, and the pool is still returned so the test
// goes on to its own checks.
TParticlePool poolFrom(const std::string& xml) {
    TParticlePool pool;
    EXPECT_TRUE(pool.reloadText(xml, "test.xml"));
    return pool;
}

}  // namespace

// Core "a" sets every field and core "b" sets only its life, so each field of b shows whether it
// was inherited or reset.
TEST(XMLCoreParticleTest, LaterCoresInheritWhatTheyDoNotSet) {
    TParticlePool pool = poolFrom(R"(<sistema>
<textura value="humo.png"/>
<core name="a">
  <duracion min="1" max="2" inicio="0.25" final="0.5"/>
  <rotacion_speed min="-1" max="1"/>
  <tamanyo_inicial min="0.5" max="1"/>
  <tamanyo_final min="2" max="3"/>
  <gravedad min="-9.8" max="-4"/>
  <color_inicial min="255 0 0 255" max="0 255 0 51"/>
  <color_final min="0 0 255 0" max="255 255 255 255"/>
</core>
<core name="b"><duracion min="4"/></core>
</sistema>)");
    ASSERT_EQ(pool.cores().size(), 2u);
    const TCoreParticle& a = pool.cores()[0];
    const TCoreParticle& b = pool.cores()[1];
    EXPECT_EQ(a.name, "a");
    EXPECT_EQ(b.name, "b");
    EXPECT_FLOAT_EQ(a.fadeInFraction, 0.25f);
    EXPECT_FLOAT_EQ(a.fadeOutFraction, 0.5f);
    // Colours are read on a 0..255 scale and stored as 0..1, so the max alpha of 51 becomes 51 /
    // 255 = 0.2.
    EXPECT_FLOAT_EQ(a.startColorMax.a, 0.2f);
    // "duracion" without "max" or "final" resets them to 0 and 1.
    EXPECT_FLOAT_EQ(b.lifeMin, 4.0f);
    EXPECT_FLOAT_EQ(b.lifeMax, 0.0f);
    EXPECT_FLOAT_EQ(b.fadeInFraction, 0.0f);
    EXPECT_FLOAT_EQ(b.fadeOutFraction, 1.0f);
    // Sizes, gravity, spin and colours below come unchanged from core "a", because "b" has no
    // element for them.
    EXPECT_FLOAT_EQ(b.startSizeMax, 1.0f);
    EXPECT_FLOAT_EQ(b.endSizeMin, 2.0f);
    EXPECT_FLOAT_EQ(b.gravityMin, -9.8f);
    EXPECT_FLOAT_EQ(b.rotationSpeedMin, -1.0f);
    // Core a's colour_final min of 0 0 255 0, divided by 255.
    EXPECT_EQ(b.endColorMin, Vec4(0, 0, 1, 0));
    // The texture value is stored with the "particulas/" folder in front of it.
    EXPECT_EQ(pool.getTextureName(), "particulas/humo.png");
    // findCore returns the core's index in file order, or -1 for a name no core has.
    EXPECT_EQ(pool.findCore("b"), 1);
    EXPECT_EQ(pool.findCore("z"), -1);
}

// Each row holds malformed text, the line of its first issue, a fragment of that issue's text and
// the number of cores the pool keeps.
TEST(XMLCoreParticleTest, ProblemsAreReportedWithTheirLines) {
    struct Row {
        const char* xml;
        int line;
        const char* text;
        std::size_t cores;  // what the pool keeps
    };
    // In the first two rows a bad value is reported and replaced, so reloadText returns false but
    // the core survives. An unclosed core loses every core. For the empty text only the file and
    // line are really checked, since find on an empty fragment matches any text.
    const Row rows[] = {
        {"<s>\n<core name='a'>\n<color_inicial min='1 2 3'/>\n</core>\n</s>", 3, "expected 4 numbers from 0 to 255, found '1 2 3'; 1 2 3 255 used", 1},
        {"<s>\n<core name='a'>\n\n<duracion min='abc' max='2'/>\n</core>\n</s>", 4,
         "<duracion> 'min': expected a number, found 'abc'; 0 used", 1},
        {"<s>\n<core name='a'>\n</core>\n<core>\n</s>", 5, "mismatched", 0},
        {"", 1, "", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.xml);
        TParticlePool pool;
        EXPECT_FALSE(pool.reloadText(row.xml, "bad.xml"));
        ASSERT_FALSE(pool.getIssues().empty());
        EXPECT_EQ(pool.getIssues()[0].file, "bad.xml");
        EXPECT_EQ(pool.getIssues()[0].line, row.line);
        EXPECT_NE(pool.getIssues()[0].text.find(row.text), std::string::npos)
            << pool.getIssues()[0].text;
        EXPECT_EQ(pool.cores().size(), row.cores);
    }
}

// A colour with fewer than four numbers fills missing RGB components with 0 and a missing alpha
// with 255, and reports one issue.
TEST(XMLCoreParticleTest, ShortColoursReadAsOpaqueBlackWhereTheyLackNumbers) {
    struct Row {
        const char* value;
        Vec4 expected;  // on the 0..255 scale
        bool reported;
    };
    const Row rows[] = {
        {"255 51 102", Vec4(255, 51, 102, 255), true},
        {"51", Vec4(51, 0, 0, 255), true},
        {"", Vec4(0, 0, 0, 255), true},
        {"10 20 30 40", Vec4(10, 20, 30, 40), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        TParticlePool pool;
        pool.reloadText(std::string("<s><core name='a'><color_final min='") + row.value +
                            "' max='1 2 3 4'/></core></s>",
                        "c.xml");
        ASSERT_EQ(pool.cores().size(), 1u);
        // endColorMin is stored on the 0..1 scale and is scaled back up here to compare with the
        // rows.
        const Vec4 got = pool.cores()[0].endColorMin * 255.0f;
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(got[i], row.expected[i], 1e-3f) << "component " << i;
        }
        EXPECT_EQ(pool.cores()[0].endColorMax, Vec4(1, 2, 3, 4) / 255.0f);
        // The max value '1 2 3 4' is complete, so any issue comes from the min value alone.
        EXPECT_EQ(pool.getIssues().size(), row.reported ? 1u : 0u);
    }
}

TEST(CoreParticleCacheTest, LoadsOnceListsOnceAndReloadKeepsLiveParticles) {
    TempDir dir;
    std::filesystem::create_directories(dir.file("particulas"));
    const std::string path = dir.file("particulas/polvo.xml");
    std::ofstream(path) << "<s><textura value='a.png'/><core name='x'><duracion min='5' "
                           "max='5'/></core></s>";
    // The cache is rooted at the temp dir, and get looks names up inside its "particulas" folder,
    // where the file was written.
    CCoreParticleCache cache(dir.file(""));
    std::vector<TParticlePool*> listed;
    // The listener sees each pool once, when the cache first creates it.
    cache.setPoolListener([&](TParticlePool* pool) { listed.push_back(pool); });
    std::vector<std::string> looked;
    // The lookup gets the texture name with its folder and returns an empty handle, so no device
    // is needed.
    cache.setTextureLookup([&](const std::string& name) {
        looked.push_back(name);
        return TextureHandle();
    });

    TParticlePool* pool = cache.get("polvo.xml");
    // A second get returns the same pool without reading the file again or listing the pool again.
    EXPECT_EQ(cache.get("polvo.xml"), pool);
    EXPECT_EQ(listed, std::vector<TParticlePool*>{pool});
    EXPECT_EQ(looked, std::vector<std::string>{"particulas/a.png"});
    ASSERT_EQ(pool->cores().size(), 1u);
    // A live particle is spawned so the reload below can show it survives.
    pool->spawn(Vec3(0), Vec3(0), 0);

    // The new file has two cores and no texture element.
    std::ofstream(path) << "<s><core name='y'/><core name='z'/></s>";
    // reloadAll re-parses in place. The same pointer now has the new cores and no texture name,
    // but its live particle is still there.
    cache.reloadAll();
    EXPECT_EQ(pool->cores().size(), 2u);
    EXPECT_EQ(pool->getTextureName(), "");
    EXPECT_EQ(pool->particles().size(), 1u);

    // A missing file is cached empty and listed, not retried on every get.
    CLogCapture log;
    // A file that does not exist still yields a pool. It warns once, and the second get below adds
    // no warning.
    TParticlePool* missing = cache.get("nada.xml");
    EXPECT_TRUE(missing->cores().empty());
    EXPECT_TRUE(log.contains("nada.xml", LogLevel::Warning));
    const int warnings = log.count(LogLevel::Warning);
    EXPECT_EQ(cache.get("nada.xml"), missing);
    // The empty pool was listed once, after polvo.xml.
    EXPECT_EQ(listed.size(), 2u);
    EXPECT_EQ(log.count(LogLevel::Warning), warnings);
    // With no cores, core index 0 is out of range, so the spawn is dropped.
    missing->spawn(Vec3(0), Vec3(0), 0);
    EXPECT_TRUE(missing->particles().empty());
}

// Gravity -9.8 pulls on y. The start velocity has y 4.9 and z 1, and the size goes from 1 to 3
// over a 10 s life.
TEST(ParticlePoolTest, MotionFollowsVelocityAndGravity) {
    TParticlePool pool =
        poolFrom(fixedCore("<duracion min='10' max='10'/><gravedad min='-9.8' max='-9.8'/>"
                           "<tamanyo_inicial min='1' max='1'/><tamanyo_final min='3' max='3'/>"));
    pool.spawn(Vec3(1, 2, 3), Vec3(0, 4.9f, 1), 0);
    EXPECT_EQ(pool.particles()[0].vertex[3], 0.0f);  // no size before its first update
    // Highest point at age v / g = 0.5 s.
    float best = -1e9f;
    float bestAge = 0.0f;
    // 100 steps of 0.01 s, so the particle is 1 s old at the end.
    for (int frame = 1; frame <= 100; ++frame) {
        pool.update(0.01f);
        const TParticle& p = pool.particles()[0];
        if (p.vertex[1] > best) {
            best = p.vertex[1];
            bestAge = p.age;
        }
    }
    EXPECT_NEAR(bestAge, 0.5f, 0.006f);
    // Peak height is y0 + v*t - g*t*t/2 = 2 + 2.45 - 1.225 = 3.225. The age tolerance of 0.006
    // allows for the 0.01 s step.
    EXPECT_NEAR(best, 2.0f + 4.9f * 0.5f - 4.9f * 0.25f, 1e-3f);
    const TParticle& p = pool.particles()[0];
    // x has no velocity and gravity acts on y only, so x stays at 1.
    EXPECT_NEAR(p.vertex[0], 1.0f, 1e-5f);
    // z moves at 1 unit per second for 1 s.
    EXPECT_NEAR(p.vertex[2], 3.0f + 1.0f, 1e-4f);
    EXPECT_NEAR(p.vertex[3], 1.0f + 0.2f * 1.0f, 1e-4f);  // 1 -> 3 over 10 s
}

// With a 2 s life, inicio 0.25 fades in over the first 0.5 s and final 0.75 starts the fade out at
// 1.5 s. Red falls from 1 to 0 and blue rises over the life.
TEST(ParticlePoolTest, FadeAndColourOverLife) {
    TParticlePool pool =
        poolFrom(fixedCore("<duracion min='2' max='2' inicio='0.25' final='0.75'/>"
                           "<color_inicial min='255 0 0 255' max='255 0 0 255'/>"
                           "<color_final min='0 0 255 0' max='0 0 255 0'/>"));
    pool.spawn(Vec3(0), Vec3(0), 0);
    struct Row {
        float age;
        float fade;
        float red;
    };
    // At 0.25 s, red is 1 - 0.25 / 2 = 0.875 and the fade-in is half done. Alpha follows the fade
    // only: at 0.51 s the colours' own alpha would be 0.745, yet 1.0 is expected.
    const Row rows[] = {
        {0.25f, 0.5f, 0.875f}, {0.51f, 1.0f, 0.745f}, {1.49f, 1.0f, 0.255f}, {1.75f, 0.5f, 0.125f}};
    float age = 0.0f;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.age);
        // Each step is the difference from the previous row, so the particle's age reaches exactly
        // row.age.
        pool.update(row.age - age);
        age = row.age;
        const TParticle& p = pool.particles()[0];
        EXPECT_NEAR(p.currentColor.a, row.fade, 1e-4f);
        EXPECT_NEAR(p.currentColor.r, row.red, 1e-4f);
        EXPECT_NEAR(p.currentColor.b, 1.0f - row.red, 1e-4f);
        float packed[2];
        const float in[4] = {p.currentColor.r, p.currentColor.g, p.currentColor.b,
                             p.currentColor.a};
        // The vertex holds the colour packed into two floats, which must match packRanges bit for
        // bit.
        packRanges(in, packed);
        EXPECT_EQ(p.vertex[4], packed[0]);
        EXPECT_EQ(p.vertex[5], packed[1]);
    }
}

TEST(ParticlePoolTest, DeathsSwapTheLastInAndEverySurvivorAgesOnce) {
    // Lives 1, 5, 1, 5, 1 from five cores; the three short ones die together.
    TParticlePool pool = poolFrom(
        "<s><core name='short'><duracion min='1' max='1'/></core>"
        "<core name='long'><duracion min='5' max='5'/></core></s>");
    // Cores 0 and 1 give lives of 1 s and 5 s, so particles 0, 2 and 4 are short.
    const int cores[] = {0, 1, 0, 1, 0};
    for (int i = 0; i < 5; ++i) {
        pool.spawn(Vec3(float(i), 0, 0), Vec3(0), cores[i]);
    }
    // update returns the live count: at 0.5 s all five are alive.
    EXPECT_EQ(pool.update(0.5f), 5);
    // At 1.0 s the three short ones reach their life and die in the same update. The check below
    // shows no survivor moved into a freed slot was skipped or aged twice.
    EXPECT_EQ(pool.update(0.5f), 2);
    for (const TParticle& p : pool.particles()) {
        EXPECT_FLOAT_EQ(p.age, 1.0f);
        EXPECT_FLOAT_EQ(p.life, 5.0f);
    }
    // A particle drawn with a life of 0 dies at its first update.
    TParticlePool zero = poolFrom(fixedCore("<duracion min='0' max='0'/>"));
    zero.spawn(Vec3(0), Vec3(0), 0);
    // A life of 0 kills the particle even with a zero step, so death happens once age is no less
    // than life.
    EXPECT_EQ(zero.update(0.0f), 0);
    // Spawns into a bad core index are dropped.
    zero.spawn(Vec3(0), Vec3(0), 1);
    zero.spawn(Vec3(0), Vec3(0), -1);
    EXPECT_TRUE(zero.particles().empty());
}

TEST(ParticlePoolTest, SpawnDrawsFromTheCoreRangesInTheGamesOrder) {
    TParticlePool pool = poolFrom(
        fixedCore("<duracion min='1' max='3'/><gravedad min='-2' max='-1'/><rotacion_speed min='0' "
                  "max='6'/><tamanyo_inicial min='1' max='2'/><tamanyo_final min='4' max='8'/>"
                  "<color_inicial min='0 0 0 0' max='255 255 255 255'/>"
                  "<color_final min='0 0 0 0' max='255 255 255 255'/>"));
    // Reseeding with 7 replays the pool's draws in order: gravity, one factor for each colour,
    // life, start size, end size, spin.
    randomSeed(7);
    const float gravity = randomFloat(-2, -1);
    const float u1 = randomFloat(0, 1);
    const float u2 = randomFloat(0, 1);
    const float life = randomFloat(1, 3);
    const float size0 = randomFloat(1, 2);
    const float size1 = randomFloat(4, 8);
    const float spin = randomFloat(0, 6);
    randomSeed(7);
    pool.spawn(Vec3(0), Vec3(0), 0);
    const TParticle& p = pool.particles()[0];
    EXPECT_EQ(p.gravity, gravity);
    // Colour ranges go from 0 to 1 in every component and one factor is drawn per colour, so all
    // four components equal that factor.
    EXPECT_EQ(p.startColor, Vec4(u1));
    EXPECT_EQ(p.endColor, Vec4(u2));
    EXPECT_EQ(p.life, life);
    EXPECT_EQ(p.startSize, size0);
    // Growth per second is the size change over the life, for example (6 - 1.5) / 2 = 2.25.
    EXPECT_FLOAT_EQ(p.sizeGrowth, (size1 - size0) / life);
    // vertex[6] carries the spin speed drawn for the particle.
    EXPECT_EQ(p.vertex[6], spin);
}

TEST(ParticlesVBTest, PoolsDrawInBatchesOfTheCapacity) {
    CRecordingRenderDevice device;
    ASSERT_TRUE(device.create(DeviceDesc{}));
    CShader shader("test");
    ASSERT_TRUE(
        shader.loadFromText(&device, R"(
param vec4 particle_data[40];
param vec3 camera_left;
param vec3 camera_up;
param float current_time;
param mat4 view_proj;
technique ParticlesTech { pass { vertex <<<
in vec3 inPosition;
void main() {
    int base = int(inPosition.z);
    gl_Position = view_proj * vec4(particle_data[base].xyz + camera_left + camera_up *
        current_time, 1.0);
}
>>> fragment <<<
out vec4 r; void main() { r = vec4(1.0); }
>>> } }
)",
                            "<t><Technique name='ParticlesTech' techId='0'/></t>",
                            "<render><light posicion='0 1 0'/><zprepass value='false'/><glow "
                            "difuminado='1'/></render>"))
        << (shader.getIssues().empty() ? "" : shader.getIssues()[0].text);
    TParticlesVB buffer;
    // The buffer holds 20 particles per batch, so 45 particles need batches of 20, 20 and 5.
    ASSERT_TRUE(buffer.setCapacity(device, 20));
    TParticlePool pool = poolFrom(fixedCore("<duracion min='9' max='9'/>"));
    for (int i = 0; i < 45; ++i) {
        // Particle i sits at (i, i, i), so the first position in each upload shows where its batch
        // starts.
        pool.spawn(Vec3(float(i)), Vec3(0), 0);
    }
    // One update so every particle has its vertex written before drawing.
    pool.update(0.1f);

    CCamera camera;
    camera.setProjection(1.0f, 1.0f, 1.0f, 100.0f);
    camera.lookAt(Vec3(0, 0, -10), Vec3(0));
    ASSERT_TRUE(device.beginScene());
    shader.beginTechnique(shader.getTechniqueIndex("ParticlesTech"));
    device.clearCalls();
    // The pass-wide parameters are set before the batches that draw with them.
    setParticleShaderParams(shader, camera, 1.5f, buffer);
    setupParticleBatches(buffer, shader, pool);
    std::vector<std::string> draws;
    std::vector<std::string> data;
    for (const RecordedDeviceCall& call : device.calls()) {
        if (call.name == "drawIndexed") {
            draws.push_back(call.args);
        }
        if (call.args.rfind("particle_data ", 0) == 0) {
            // name and the first particle's position: the batch's start
            std::size_t end = 0;
            // Stops at the space after the fourth token, keeping "particle_data x y z".
            for (int token = 0; token < 4; ++token) {
                end = call.args.find(' ', end + 1);
            }
            data.push_back(call.args.substr(0, end));
        }
    }
    EXPECT_EQ(data, (std::vector<std::string>{"particle_data 0 0 0", "particle_data 20 20 20",
                                              "particle_data 40 40 40"}));
    // Each particle's card takes 6 indices: 20 * 6 = 120 and 5 * 6 = 30.
    EXPECT_EQ(draws, (std::vector<std::string>{"triangles 0 0 120", "triangles 0 0 120",
                                               "triangles 0 0 30"}));
    // An empty pool issues no draw at all.
    pool.clear();
    device.clearCalls();
    setupParticleBatches(buffer, shader, pool);
    EXPECT_EQ(device.count("drawIndexed"), 0);
}

// The game's pools through the renderer: the cache lists each new pool with
// the renderer, the accumulation pass draws it after the pass-wide particle
// parameters, and a renderer reset drops the live particles and reads the
// particle files again.
class ParticlePassTest : public renderfixtures::RendererFixture {
protected:
    // Each new cached pool is registered with the renderer. Texture names go through the fixture's
    // textures, with an empty handle when one is missing, and lookups_ counts every call.
    void SetUp() override {
        RendererFixture::SetUp();
        cache_.setPoolListener([this](TParticlePool* pool) { renderer_.addParticlePool(pool); });
        cache_.setTextureLookup([this](const std::string& name) {
            ++lookups_;
            const TTexture* texture = textures_.getTexture(name);
            return texture != nullptr ? texture->handle : TextureHandle{};
        });
        // The renderer uses the cache's pools and files, as the reset test below shows.
        renderer_.setParticleCores(&cache_);
    }
    void TearDown() override {
        // The pools go before the renderer that lists them.
        renderer_.release();
        cache_.clear();
        RendererFixture::TearDown();
    }
    // Particle files are read from the fixture's "xml/" folder.
    CCoreParticleCache cache_{renderfixtures::kData + "xml/"};
    int lookups_ = 0;
};

TEST_F(ParticlePassTest, PoolsDrawInTheAccumulationPassAfterThePassParameters) {
    // Looking along -X, so the camera's left is not the effect's default.
    camera_.lookAt(Vec3(6.0f, 1.0f, 0.0f), Vec3(0.0f, 1.0f, 0.0f));
    TParticlePool* smoke = cache_.get("humo.xml");
    ASSERT_FALSE(smoke->cores().empty());
    ASSERT_TRUE(smoke->getTexture().valid());
    for (int i = 0; i < 25; ++i) {
        smoke->spawn(Vec3(0.0f, 1.0f, 0.1f * float(i)), Vec3(0.0f), 0);
    }
    // 25 particles with a 0.05 s step are all still alive.
    ASSERT_EQ(smoke->update(0.05f), 25);
    device_.clearCalls();
    renderer_.renderFrame();

    // Only the calls recorded on the composition target are checked, and that is where the pool
    // draws.
    const auto byTarget = callsByTarget();
    const auto found = byTarget.find(compositionName());
    ASSERT_NE(found, byTarget.end());
    const std::vector<RecordedDeviceCall>& calls = found->second;
    // 25 particles: a batch of the renderer's 20, then 5.
    std::vector<std::size_t> draws;
    // Only draws with the batch sizes are kept, since the pass issues other indexed draws too.
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].name == "drawIndexed" &&
            (calls[i].args == "triangles 0 0 120" || calls[i].args == "triangles 0 0 30")) {
            draws.push_back(i);
        }
    }
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(calls[draws[0]].args, "triangles 0 0 120");
    EXPECT_EQ(calls[draws[1]].args, "triangles 0 0 30");

    // What the effect holds at the first batch: the camera's left and the
    // pool's texture.
    Vec4 left(0.0f);
    std::string diffuse;
    // Only calls before the first batch count, and the last value set wins since each match
    // overwrites the one before.
    for (std::size_t i = 0; i < draws[0]; ++i) {
        const RecordedDeviceCall& call = calls[i];
        if (call.name == "setUniformVec4s" && call.args.rfind("camera_left ", 0) == 0) {
            std::sscanf(call.args.c_str(), "camera_left %f %f %f", &left.x, &left.y, &left.z);
        }
        if (call.name == "setUniformTexture" && call.args.rfind("DiffuseTexture ", 0) == 0) {
            diffuse = call.args.substr(call.args.rfind(' ') + 1);
        }
    }
    // camera_left is the negated camera right.
    const Vec3 expected = -camera_.getRight();
    EXPECT_NEAR(left.x, expected.x, 1e-4f);
    EXPECT_NEAR(left.y, expected.y, 1e-4f);
    EXPECT_NEAR(left.z, expected.z, 1e-4f);
    const TextureHandle texture = smoke->getTexture();
    // The device records a texture as "#index.generation".
    EXPECT_EQ(diffuse,
              "#" + std::to_string(texture.index) + "." + std::to_string(texture.generation));
}

TEST_F(ParticlePassTest, ResetDropsLiveParticlesAndRereadsTheFiles) {
    TParticlePool* sparks = cache_.get("chispas.xml");
    sparks->spawn(Vec3(0.0f), Vec3(0.0f), 0);
    ASSERT_EQ(sparks->particles().size(), 1u);
    const int lookupsBefore = lookups_;
    renderer_.reset();
    EXPECT_TRUE(sparks->particles().empty());
    // The reset reads chispas.xml again, and that read makes exactly one texture lookup.
    EXPECT_EQ(lookups_, lookupsBefore + 1) << "the file was not read again";
    EXPECT_FALSE(sparks->cores().empty());
}

// Asked of one part of the screen, a pool answers card by card: two puffs
// at the sides of the view leave the middle between them clear, though the
// bounds of the pool, one rectangle round both, span it.
TEST(ParticlePoolTest, MayCoverTellsCardByCard) {
    // A 45 degree view at 4:3 from 10 units back reaches about 5.5 units to each side, so the
    // puffs at x = 4 and x = -4 project near the screen's sides.
    CCamera camera;
    camera.setProjection(kPi / 4.0f, 4.0f / 3.0f, 0.1f, 100.0f);
    camera.lookAt(Vec3(0.0f, 0.0f, -10.0f), Vec3(0.0f));
    TParticlePool pool = poolFrom(fixedCore(
        "<duracion min='10' max='10'/><tamanyo_inicial min='0.5' max='0.5'/>"
        "<tamanyo_final min='0.5' max='0.5'/>"));
    pool.spawn(Vec3(-4.0f, 0.0f, 0.0f), Vec3(0.0f), 0);
    pool.spawn(Vec3(4.0f, 0.0f, 0.0f), Vec3(0.0f), 0);
    // The update gives the cards their size, since a particle has none before its first update.
    pool.update(0.01f);
    const TScreenBounds middle{0.4f, 0.4f, 0.6f, 0.6f};
    TScreenBounds bounds;
    pool.growScreenBounds(camera, bounds);
    // The pool's bounds span the middle area, so mayCover must look at each card rather than at
    // the bounds.
    ASSERT_LT(bounds.left, middle.left);
    ASSERT_GT(bounds.right, middle.right);
    EXPECT_FALSE(pool.mayCover(camera, middle)) << "the clear middle between two puffs";
    EXPECT_TRUE(pool.mayCover(camera, TScreenBounds{0.0f, 0.4f, 0.3f, 0.6f})) << "the left puff";
    EXPECT_TRUE(pool.mayCover(camera, TScreenBounds{0.7f, 0.4f, 1.0f, 0.6f})) << "the right puff";
}

// A pool bounds the part of the screen its live particles may cover (the
// renderer copies the scene's depth there only): each card, turned any way
// about its middle as the particle shader turns it, lies inside the bounds,
// which stay within the square its turns sweep; one off the view adds
// nothing, and one at the eye's near plane covers the whole screen.
TEST(ParticlePoolTest, ScreenBoundsHoldEveryTurnOfEachCardInView) {
    CCamera camera;
    camera.setProjection(kPi / 4.0f, 4.0f / 3.0f, 0.1f, 100.0f);
    camera.lookAt(Vec3(0.0f, 0.0f, -10.0f), Vec3(0.0f));
    enum class Seen { kNone, kCard, kWhole };
    struct Row {
        const char* fault;
        Vec3 where;
        float size;
        Seen seen;
    };
    // At 10 units ahead the view reaches some 5.5 units to each side.
    const Row kRows[] = {
        {"a particle in front of the eye is out of view", {0, 0, 0}, 0.5f, Seen::kCard},
        {"a particle low and to the side is placed wrong", {-3, -2, 4}, 1.0f, Seen::kCard},
        {"a particle behind the eye is in view", {0, 0, -20}, 0.5f, Seen::kNone},
        {"a particle beyond the far plane is in view", {0, 0, 200}, 0.5f, Seen::kNone},
        {"a particle off the side is in view", {12, 0, 0}, 0.5f, Seen::kNone},
        {"a big particle reaching in from the side is out of view", {7, 0, 0}, 3.0f, Seen::kCard},
        {"a particle at the eye leaves part of the screen", {0, 0, -9.95f}, 0.5f, Seen::kWhole},
    };
    const Vec3 left = -camera.getRight();
    const Vec3 up = camera.getCameraUp();
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.fault);
        // A fresh pool per row, with the row's size fixed for the whole life.
        TParticlePool pool = poolFrom(fixedCore(
            "<duracion min='10' max='10'/><tamanyo_inicial min='" + std::to_string(row.size) +
            "' max='" + std::to_string(row.size) + "'/><tamanyo_final min='" +
            std::to_string(row.size) + "' max='" + std::to_string(row.size) + "'/>"));
        TScreenBounds bounds;
        // With no particles the bounds stay empty.
        pool.growScreenBounds(camera, bounds);
        EXPECT_TRUE(bounds.empty()) << "an empty pool shows something";
        pool.spawn(row.where, Vec3(0.0f), 0);
        pool.update(0.01f);
        pool.growScreenBounds(camera, bounds);
        // The question a caller asks of a part of the screen agrees.
        const TScreenBounds topLeft{0.0f, 0.0f, 0.05f, 0.05f};
        if (row.seen == Seen::kNone) {
            EXPECT_TRUE(bounds.empty());
            EXPECT_FALSE(pool.mayCover(camera, TScreenBounds{0.0f, 0.0f, 1.0f, 1.0f}));
            continue;
        }
        ASSERT_FALSE(bounds.empty());
        EXPECT_TRUE(pool.mayCover(camera, bounds));
        if (row.seen == Seen::kWhole) {
            EXPECT_EQ(bounds.left, 0.0f);
            EXPECT_EQ(bounds.top, 0.0f);
            EXPECT_EQ(bounds.right, 1.0f);
            EXPECT_EQ(bounds.bottom, 1.0f);
            EXPECT_TRUE(pool.mayCover(camera, topLeft));
            continue;
        }
        // The corner is only required to be clear when the bounds leave a margin around it.
        if (bounds.left > 0.06f && bounds.top > 0.06f) {
            EXPECT_FALSE(pool.mayCover(camera, topLeft)) << "a part of the screen clear of the card";
        }
        // The card's corners at each of 24 turns, as the shader places them.
        TScreenBounds swept;
        // 24 turns of 15 degrees each. Every corner is spun in the view plane and projected, so
        // swept collects the region the card can reach.
        for (int turn = 0; turn < 24; ++turn) {
            const float spin = kPi * 2.0f * static_cast<float>(turn) / 24.0f;
            for (const Vec2& c : {Vec2(-1, -1), Vec2(1, -1), Vec2(1, 1), Vec2(-1, 1)}) {
                const Vec2 r(c.x * std::cos(spin) - c.y * std::sin(spin),
                             c.x * std::sin(spin) + c.y * std::cos(spin));
                // -left is the camera right, so r.x moves along right and r.y along up, scaled by
                // the card's size.
                const Vec3 corner = row.where + (-left * r.x + up * r.y) * row.size;
                const Vec2 at = camera.project(corner);
                swept.grow(at.x, at.y);
                // Only corners landing on the screen are checked against the bounds.
                if (at.x >= 0.0f && at.x <= 1.0f && at.y >= 0.0f && at.y <= 1.0f) {
                    EXPECT_GE(at.x, bounds.left - 1e-4f) << "turn " << turn;
                    EXPECT_LE(at.x, bounds.right + 1e-4f) << "turn " << turn;
                    EXPECT_GE(at.y, bounds.top - 1e-4f) << "turn " << turn;
                    EXPECT_LE(at.y, bounds.bottom + 1e-4f) << "turn " << turn;
                }
            }
        }
        // The bounds may not exceed the swept region by more than 0.01 on any side.
        EXPECT_NEAR(bounds.left, swept.left, 0.01f) << "the bounds are wider than the card";
        EXPECT_NEAR(bounds.right, swept.right, 0.01f) << "the bounds are wider than the card";
        EXPECT_NEAR(bounds.top, swept.top, 0.01f) << "the bounds are taller than the card";
        EXPECT_NEAR(bounds.bottom, swept.bottom, 0.01f) << "the bounds are taller than the card";
    }
}
