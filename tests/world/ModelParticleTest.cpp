#include "base/Random.h"
#include "render/CoreParticleCache.h"
#include "tests/render/RenderFixtures.h"
#include "tests/world/EntityFixtures.h"
#include "world/EffectManager.h"
#include "world/IEntity3D.h"
#include "world/IModelRigidAnim.h"
#include "world/ParticleRigid.h"
#include "world/ParticleSkeleton.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The model particles of a world with a renderer, a catalogue ("noria" is a
// rigid model on a three-key path starting at x = 10, "figura" a skeleton
// with "idle" and "walk"). Particles left in the renderer are released
// while the caches their models use still exist.
class ModelParticleTest : public entityfixtures::WorldFixture {
protected:
    void TearDown() override {
        renderer_.clearParticleSystems();
        WorldFixture::TearDown();
    }

    // The renderer's items that carry the particle's alpha parameter.
    int itemsWithAlpha(float alpha) const {
        int n = 0;
        for (const TRenderItem& item : renderer_.getItemList()) {
            for (const IShaderParam* param : item.params) {
                const auto* f = dynamic_cast<const TShaderParamFLOAT*>(param);
                n += f != nullptr && f->name == "alpha_multiplier" && f->value == alpha ? 1 : 0;
            }
        }
        return n;
    }
};

void expectNear(const Vec3& a, const Vec3& b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// Counts the releases the renderer asks for.
template <class Base>
class Counted : public Base {
public:
    template <class... Args>
    explicit Counted(int& releases, Args&&... args)
        : Base(std::forward<Args>(args)...), releases_(releases) {}
    void releaseModel() override {
        ++releases_;
        Base::releaseModel();
    }

private:
    int& releases_;
};

std::unique_ptr<IParticleEntity> makeCounted(bool skeleton, int& releases, float life) {
    if (skeleton) {
        return std::make_unique<Counted<TParticleSkeleton>>(
            releases, Vec3(0.0f), life, Vec3(1, 0, 0), "figura", "", "walk", 0.0f, 1.0f, 1.0f);
    }
    return std::make_unique<Counted<TParticleRigid>>(releases, Vec3(0.0f), life, Vec3(1, 0, 0),
                                                     "noria", "", 0.0f, 1.0f, 1.0f);
}

TEST_F(ModelParticleTest, DyingParticleTakesItsModelOutOfTheFrameOnce) {
    struct Row {
        const char* fault;
        bool skeleton;
        bool clear;       // cleared with the particles instead of dying
        int framesAlive;  // 0.1 s frames after which it is still drawn
    };
    const Row rows[] = {
        // Life 0.45 s; the skeleton starts 0.01 s old: both live through four
        // frames of 0.1 s and die in the fifth.
        {"skeleton outlived its life or left early", true, false, 4},
        {"rigid model outlived its life or left early", false, false, 4},
        {"clear left a skeleton's items behind", true, true, 2},
        {"clear left a rigid model's items behind", false, true, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        int releases = 0;
        renderer_.addParticleEntity(makeCounted(row.skeleton, releases, 0.45f));
        EXPECT_EQ(renderer_.getItemList().size(), 2u) << "both sub-meshes registered";
        EXPECT_EQ(itemsWithAlpha(1.0f), 2) << "alpha parameter on every item";
        for (int frame = 0; frame < row.framesAlive; ++frame) {
            renderer_.updateParticleSystems(0.1f, 0.1f);
        }
        EXPECT_EQ(renderer_.particleEntityCount(), 1u);
        EXPECT_EQ(renderer_.getItemList().size(), 2u);
        EXPECT_EQ(releases, 0);
        if (row.clear) {
            renderer_.clearParticleSystems();
        } else {
            renderer_.updateParticleSystems(0.1f, 0.1f);
        }
        EXPECT_EQ(renderer_.particleEntityCount(), 0u);
        EXPECT_TRUE(renderer_.getItemList().empty()) << "an item outlived its particle";
        EXPECT_EQ(releases, 1);
        // Later frames touch nothing of the dead particle.
        renderer_.updateParticleSystems(0.1f, 0.1f);
        renderer_.sortRenderItems();
    }
}

TEST_F(ModelParticleTest, ParticleDroppedWithoutReleaseStillLeavesTheFrame) {
    {
        TParticleRigid particle(Vec3(0.0f), 1.0f, Vec3(0, 1, 0), "noria", "", 0.0f, 1.0f, 1.0f);
        EXPECT_EQ(renderer_.getItemList().size(), 2u);
        particle.releaseModel();
        EXPECT_EQ(particle.getModel(), nullptr);
        particle.releaseModel();
        EXPECT_FALSE(particle.update(0.1f)) << "a particle without its model is over";
    }
    {
        TParticleSkeleton particle(Vec3(0.0f), 1.0f, Vec3(0, 1, 0), "figura", "", "walk", 0.0f,
                                   1.0f, 1.0f);
        EXPECT_EQ(renderer_.getItemList().size(), 2u);
    }
    EXPECT_TRUE(renderer_.getItemList().empty());
}

TEST_F(ModelParticleTest, AlphaFollowsTheFadeCurveUpToItsTop) {
    // Life 2 s, fade in over the first quarter, out over the last, top 0.8.
    TParticleRigid rigid(Vec3(0.0f), 2.0f, Vec3(0, 0, 1), "noria", "", 0.25f, 0.75f, 0.8f);
    EXPECT_FLOAT_EQ(rigid.getAlpha(), 0.0f) << "a fading-in rigid particle starts invisible";
    EXPECT_EQ(itemsWithAlpha(0.0f), 2);
    struct Row {
        float age;
        float alpha;
    };
    const Row rows[] = {{0.25f, 0.4f}, {0.5f, 0.8f}, {1.0f, 0.8f}, {1.5f, 0.8f}, {1.75f, 0.4f}};
    float age = 0.0f;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.age);
        EXPECT_TRUE(rigid.update(row.age - age));
        age = row.age;
        EXPECT_NEAR(rigid.getAlpha(), row.alpha, 1e-5f);
        EXPECT_EQ(itemsWithAlpha(rigid.getAlpha()), 2) << "the drawn items see the new value";
    }
    EXPECT_FALSE(rigid.update(0.25f)) << "dead at its life";

    TParticleSkeleton skeleton(Vec3(0.0f), 2.0f, Vec3(0, 0, 1), "figura", "", "walk", 0.25f, 0.75f,
                               0.8f);
    EXPECT_FLOAT_EQ(skeleton.getAge(), 0.01f);
    EXPECT_NEAR(skeleton.getAlpha(), 0.8f * 0.01f / 0.5f, 1e-6f);
}

TEST_F(ModelParticleTest, RigidParticleFliesStraightWithItsPathAroundIt) {
    // Along +Z at 2 units/s: the path's keys (x from 10 to 11 over the first
    // half second) stay an offset around the point that flies.
    TParticleRigid p(Vec3(1, 2, 3), 10.0f, Vec3(0, 0, 2), "noria", "", 0.0f, 1.0f, 1.0f);
    auto* model = dynamic_cast<IModelRigidAnim*>(p.getModel());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->playState(), CRigidAnimPlayer::kLooping);
    expectNear(model->position, Vec3(11, 2, 3));
    struct Row {
        float time;
        Vec3 flight;
        float pathX;  // the path's offset at that time
    };
    const Row rows[] = {
        {0.1f, Vec3(1, 2, 3.2f), 10.2f},
        {0.2f, Vec3(1, 2, 3.4f), 10.4f},
        {0.3f, Vec3(1, 2, 3.6f), 10.6f},
        {0.4f, Vec3(1, 2, 3.8f), 10.8f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.time);
        ASSERT_TRUE(p.update(0.1f));
        expectNear(p.getFlightPosition(), row.flight);
        expectNear(model->position, row.flight + Vec3(row.pathX, 0, 0));
        expectNear(transformCoord(Vec3(0.0f), model->world), model->position);
    }
}

TEST_F(ModelParticleTest, SkeletonParticleFacesItsFlightAtFiveTimesItsSize) {
    TParticleSkeleton p(Vec3(0, 5, 0), 10.0f, Vec3(3, 0, 0), "figura", "", "walk", 0.0f, 1.0f,
                        1.0f);
    IEntity3D* model = p.getModel();
    ASSERT_NE(model, nullptr);
    expectNear(model->position, Vec3(0.03f, 5, 0));
    for (int i = 1; i <= 5; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(p.update(0.2f));
        expectNear(model->position, Vec3(0.03f + 0.6f * i, 5, 0), 1e-3f);
        EXPECT_NEAR(model->yaw, kPi / 2.0f, 1e-5f) << "faces +X, its flight";
        // Model +Z runs along the flight, five times as long.
        expectNear(transformNormal(Vec3(0, 0, 1), model->world), Vec3(5, 0, 0), 1e-4f);
        expectNear(transformCoord(Vec3(0.0f), model->world), model->position, 1e-3f);
    }
}

// Debris thrown upward must point its model's +Z up along the flight: a
// tilt by the plain pitch would turn it toward the ground.
TEST_F(ModelParticleTest, ARisingParticlePointsItsModelUp) {
    struct Row {
        const char* flight;
        Vec3 velocity;
    } const kRows[] = {
        {"straight up", Vec3(0, 3, 0)},
        {"rising ahead", Vec3(0, 3, 3)},
        {"rising to the side", Vec3(-2, 2, 0)},
        {"falling behind", Vec3(0, -1, -1)},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.flight);
        TParticleSkeleton p(Vec3(0, 5, 0), 10.0f, row.velocity, "figura", "", "walk", 0.0f, 1.0f,
                            1.0f);
        IEntity3D* model = p.getModel();
        ASSERT_NE(model, nullptr);
        ASSERT_TRUE(p.update(0.1f));
        const Vec3 forward = transformNormal(Vec3(0, 0, 1), model->world);
        expectNear(forward, vec3Normalize(row.velocity) * 5.0f, 1e-3f);
        EXPECT_EQ(forward.y > 0.0f, row.velocity.y > 0.0f);
    }
}

// ---- what the renderer draws of them ---------------------------------------

// A renderer over the recording device (the game's effect) beside the
// world's: a frame drawn with an item of the model shows the bone palette
// the skinning shader receives.
class DrawnFrame : public renderfixtures::RendererFixture {
public:
    void start() { SetUp(); }
    void stop() { TearDown(); }

    // The palette rows (three four-float rows per bone) that the first
    // skinned draw of a frame of this owner received.
    std::vector<float> drawnBones(const IRenderOwner* owner) {
        TRenderProxy proxy;
        proxy.setItems({item(kMaterialPersonaje, owner, 0)});
        proxy.registerItems(renderer_);
        device_.clearCalls();
        renderer_.renderFrame();
        proxy.unregister(renderer_);
        // The palette in force at the item's first draw.
        std::vector<float> rows;
        for (const RecordedDeviceCall& call : device_.calls()) {
            if (call.name.rfind("setUniform", 0) == 0 && call.args.rfind("bones ", 0) == 0) {
                std::istringstream in(call.args.substr(6));
                rows.clear();
                for (float v = 0.0f; in >> v;) {
                    rows.push_back(v);
                }
            } else if (call.name == "drawIndexed" && !rows.empty()) {
                return rows;
            }
        }
        return {};
    }

private:
    void TestBody() override {}
};

// Where the shader puts a bind-pose point skinned wholly by one bone.
Vec3 skinned(const std::vector<float>& rows, int bone, const Vec3& bind) {
    Vec3 out(0.0f);
    for (int r = 0; r < 3; ++r) {
        const float* row = rows.data() + (bone * 3 + r) * 4;
        out[r] = row[0] * bind.x + row[1] * bind.y + row[2] * bind.z + row[3];
    }
    return out;
}

// Debris that is a skeleton is drawn from its bone palette, not its world
// matrix: the palette the shader gets must carry the particle's size and
// tilt. The fixture skeleton's child bone stands one unit ahead (+Z) of its
// root; drawn, that stretch must run along the flight, five times as long.
TEST_F(ModelParticleTest, SkeletonParticleIsDrawnAtItsSizeAlongItsFlight) {
    DrawnFrame frame;
    frame.start();
    const Vec3 rootBind(0.0f, 1.0f, 0.0f);
    const Vec3 childBind(0.0f, 1.0f, 1.0f);
    struct Row {
        const char* flight;
        Vec3 velocity;
    } const kRows[] = {
        {"level, along +X", Vec3(3, 0, 0)},
        {"rising ahead", Vec3(0, 3, 3)},
        {"falling to the side", Vec3(-2, -2, 0)},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.flight);
        TParticleSkeleton p(Vec3(0, 1, 0), 10.0f, row.velocity, "figura", "", "walk", 0.0f, 1.0f,
                            1.0f);
        ASSERT_TRUE(p.update(0.1f));
        const std::vector<float> rows = frame.drawnBones(p.getModel());
        ASSERT_GE(rows.size(), 24u) << "no palette reached the shader";
        const Vec3 root = skinned(rows, 0, rootBind);
        const Vec3 stretch = skinned(rows, 1, childBind) - root;
        expectNear(stretch, vec3Normalize(row.velocity) * TParticleSkeleton::kScale, 2e-3f);
        // And it stands where the particle flies, scaled about its place.
        expectNear(root, transformCoord(rootBind, p.getModel()->world), 2e-3f);
    }
    frame.stop();
}

// ---- the emitters that make them ----------------------------------------

class ModelEmitterTest : public ModelParticleTest {
protected:
    void SetUp() override {
        ModelParticleTest::SetUp();
        std::filesystem::create_directories(dir_.file("particulas"));
        std::ofstream(dir_.file("particulas/escombros.xml")) << R"(<efecto>
<vida min="1" max="1" infinito="false"/>
<emisor_rigid entidad_name="noria" vida="0.25">
  <frecuencia min="0" max="0"/><direccion vector="0 0 1" yaw="0" pitch="0"/>
  <velocidad min="4" max="4"/><alpha top="0.5" inicio="0" final="1"/>
</emisor_rigid>
<emisor_ske entidad_name="figura" animacion="walk" vida="0.25"/>
</efecto>)";
        randomSeed(3);
    }

    CCoreParticleCache cores_{dir_.file("")};
    CEffectManager effects_{cores_, dir_.file("")};
};

TEST_F(ModelEmitterTest, ModelEmittersHandTheirParticlesToTheRenderer) {
    const TEfecto& definition = effects_.getDefinition("escombros.xml");
    ASSERT_EQ(definition.emitters().size(), 2u);
    EXPECT_EQ(definition.emitters()[0]->getKind(), kEmisorRigid);
    EXPECT_EQ(definition.emitters()[1]->getKind(), kEmisorSkeleton);
    auto* skeletons = dynamic_cast<const TEmisorSkeletors*>(definition.emitters()[1].get());
    ASSERT_NE(skeletons, nullptr);
    EXPECT_EQ(skeletons->getAnimation(), "walk");
    EXPECT_EQ(skeletons->getModelName(), "figura");

    effects_.spawnEffectYaw("escombros.xml", Vec3(0, 1, 0), kPi / 2.0f);
    effects_.update(0.1f);
    ASSERT_EQ(renderer_.particleEntityCount(), 2u) << "one of each per frame";
    EXPECT_EQ(renderer_.getItemList().size(), 4u);
    renderer_.updateParticleSystems(0.1f, 0.1f);
    effects_.update(0.1f);
    EXPECT_EQ(renderer_.particleEntityCount(), 4u);
    effects_.destroyAll();
    // The particles outlive the effect and go by their own life of 0.25 s:
    // the first pair is 0.1 s older than the second.
    renderer_.updateParticleSystems(0.1f, 0.1f);
    EXPECT_EQ(renderer_.particleEntityCount(), 4u);
    renderer_.updateParticleSystems(0.1f, 0.1f);
    EXPECT_EQ(renderer_.particleEntityCount(), 2u);
    EXPECT_EQ(renderer_.getItemList().size(), 4u);
    renderer_.updateParticleSystems(0.1f, 0.1f);
    EXPECT_EQ(renderer_.particleEntityCount(), 0u);
    EXPECT_TRUE(renderer_.getItemList().empty());
}

TEST_F(ModelEmitterTest, WithoutARendererNoModelParticleIsMade) {
    TWorldServices services = worldServices();
    services.renderer = nullptr;
    TScopedWorldServices scope(services);
    effects_.spawnEffect("escombros.xml", Vec3(0.0f));
    effects_.update(0.1f);
    EXPECT_EQ(renderer_.particleEntityCount(), 0u);
}

}  // namespace
