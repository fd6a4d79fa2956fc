#include "render/TextureManager.h"
#include "tests/world/EntityFixtures.h"
#include "world/CollisionWorld.h"
#include "world/IndicadorSueloManager.h"
#include "world/Inventario.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class IndicadorSueloManagerTest : public entityfixtures::WorldFixture {
protected:
    void SetUp() override {
        entityfixtures::WorldFixture::SetUp();
        ASSERT_TRUE(catalogue_.loadText(R"(<inventario>
<entidad name="indicador_suelo" grupo="indicadores" tipo="mesh_objeto_transparente" mesh="prop.mesh">
  <textura submaterial="0"><difusa value="indicador_suelo/diana_001.dds"/></textura>
  <textura submaterial="1"><difusa value="indicador_suelo/diana_001.dds"/></textura>
</entidad>
</inventario>)"));
    }
    CIndicadorSueloManager markers;
};

TEST_F(IndicadorSueloManagerTest, IdsStartAtOneAfterAClearAndAreNotReused) {
    EXPECT_EQ(markers.create(Vec3(0.0f)), 1);
    EXPECT_EQ(markers.create(Vec3(0.0f)), 2);
    markers.remove(1);
    markers.remove(42);  // unknown: nothing
    EXPECT_EQ(markers.getMarkers().size(), 1u);
    EXPECT_EQ(markers.create(Vec3(0.0f)), 3) << "an id came back after a removal";
    markers.clear();
    EXPECT_TRUE(markers.getMarkers().empty());
    EXPECT_TRUE(renderer_.getItemList().empty()) << "cleared markers are still drawn";
    EXPECT_EQ(markers.create(Vec3(0.0f)), 1) << "the first marker of a level is 1";
}

TEST_F(IndicadorSueloManagerTest, AMarkerIsCreatedActiveWhereItIsAsked) {
    const int id = markers.create(Vec3(2, 0.1f, -3));
    TIndicadorSuelo* marker = markers.find(id);
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(marker->active);
    EXPECT_EQ(renderer_.getItemList().size(), 2u);
    EXPECT_EQ(marker->position, Vec3(2, 0.1f, -3));
    EXPECT_EQ(Vec3(marker->world[3]), Vec3(2, 0.1f, -3));
    markers.remove(id);
    EXPECT_TRUE(renderer_.getItemList().empty()) << "a removed marker is still drawn";
}

// Frames change when the timer passes 0.75 s (strictly), the first change
// showing frame 1; the drawn item shows the frame.
TEST_F(IndicadorSueloManagerTest, FramesStepEveryFourQuarterSeconds) {
    TIndicadorSuelo* marker = markers.find(markers.create(Vec3(0.0f)));
    ASSERT_NE(marker, nullptr);
    TTexture frames[3];
    marker->frames = {&frames[0], &frames[1], &frames[2]};
    std::vector<int> changesOn;
    std::vector<int> indices;
    int last = marker->frameIndex;
    for (int step = 1; step <= 16; ++step) {
        markers.update(0.25f);
        if (marker->frameIndex != last) {
            last = marker->frameIndex;
            changesOn.push_back(step);
            indices.push_back(last);
            std::vector<TRenderItem*> drawn;
            marker->renderProxy.getItems(renderer_, drawn);
            ASSERT_FALSE(drawn.empty());
            EXPECT_EQ(drawn[0]->diffuse, &frames[last]) << "the drawn item kept the old frame";
        }
    }
    EXPECT_EQ(changesOn, (std::vector<int>{4, 8, 12, 16}));
    EXPECT_EQ(indices, (std::vector<int>{1, 2, 0, 1}));
}

// The marker turns at 1.75 rad/s and its horizontal scale is 2 + sin(t).
TEST_F(IndicadorSueloManagerTest, MarkersSpinAndPulseAroundTheirPlace) {
    struct Row {
        const char* fault;
        float seconds;
        float scale;
    } const rows[] = {
        {"no pulse at the start of the wave", 0.0f, 2.0f},
        {"the pulse does not peak at 3 a quarter period in", 0.5f * kPi, 3.0f},
        {"the pulse does not bottom at 1 three quarters in", 1.5f * kPi, 1.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        markers.clear();
        TIndicadorSuelo* marker = markers.find(markers.create(Vec3(2, 0, 3)));
        ASSERT_NE(marker, nullptr);
        marker->update(r.seconds);
        EXPECT_NEAR(marker->yaw, 1.75f * r.seconds, 1e-4f);
        EXPECT_NEAR(vec3Length(Vec3(marker->world[0])), r.scale, 1e-4f) << "across";
        EXPECT_NEAR(vec3Length(Vec3(marker->world[2])), r.scale, 1e-4f) << "along";
        EXPECT_NEAR(vec3Length(Vec3(marker->world[1])), 1.0f, 1e-4f) << "vertical scale";
        EXPECT_NEAR(marker->position.x, 2.0f, 1e-4f);
        EXPECT_NEAR(marker->position.z, 3.0f, 1e-4f);
        // Turned by the yaw: local +Z points along (sin yaw, 0, cos yaw).
        const Vec3 along = vec3Normalize(Vec3(marker->world[2]));
        EXPECT_NEAR(along.x, std::sin(marker->yaw), 1e-4f);
        EXPECT_NEAR(along.z, std::cos(marker->yaw), 1e-4f);
    }
}

// A marker is drawn in the plane of the ground round it: its rings neither
// sink into a slope nor float off it. Its place stays where it was asked
// for, but where the ground bends up round it (the top of a climb), the
// plane is raised above the ground there; where the fit would be a wall or
// there is too little ground, it stays level.
TEST_F(IndicadorSueloManagerTest, MarkersLieInThePlaneOfTheGroundRoundThem) {
    // A ramp along z climbing 2 over 8 (14 degrees) to a floor at 2; a
    // steep ramp along x climbing 6 over 4 (56 degrees); a floor at 0
    // under all of them, 200 across.
    const char* ground =
        "<objetos_colision>"
        "<rampa direccion='Z' sentido='true' posicion='0 2 0' tamanyo='10 4 8'/>"
        "<suelo posicion='0 4 9' tamanyo='10 4 10'/>"
        "<rampa direccion='X' sentido='false' posicion='30 6 0' tamanyo='4 12 10'/>"
        "<suelo posicion='0 2 0' tamanyo='200 4 200'/>"
        "</objetos_colision>";
    CCollisionWorld world;
    ASSERT_TRUE(world.loadGroundText(ground, "objetos_colision_suelo.xml"));
    markers.setGround(&world);
    struct Row {
        const char* fault;
        Vec3 place;
        Vec3 up;             // the drawn plane's normal
        bool onGround;       // the plane keeps the clearance over the ground round it
        float floatsAtMost;  // and rises at most this far over that
    } const rows[] = {
        {"a marker on the climb is drawn level", Vec3(0, 1.1f, 0),
         vec3Normalize(Vec3(0, 1, -0.25f)), true, 0.01f},
        {"a marker on flat ground is tilted", Vec3(60, 0.1f, 0), Vec3(0, 1, 0), true, 0.01f},
        {"a marker at the top of the climb cuts into it", Vec3(0, 1.975f, 3.5f),
         vec3Normalize(Vec3(0, 1, -0.12f)), true, 0.3f},
        {"a marker at the foot of the climb cuts into it", Vec3(0, 0.1f, -4.5f),
         vec3Normalize(Vec3(0, 1, -0.12f)), true, 0.3f},
        {"a marker on a slope too steep to walk stands up on edge", Vec3(30, 3.1f, 0),
         Vec3(0, 1, 0), false, 0.0f},
        {"a marker over nothing is tilted", Vec3(200, 0.1f, 0), Vec3(0, 1, 0), false, 0.0f},
    };
    constexpr float kClearance = 0.1f;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        markers.clear();
        TIndicadorSuelo* marker = markers.find(markers.create(r.place));
        ASSERT_NE(marker, nullptr);
        EXPECT_NEAR(marker->position.x, r.place.x, 1e-5f);
        EXPECT_NEAR(marker->position.z, r.place.z, 1e-5f);
        EXPECT_GE(marker->position.y, r.place.y - 1e-5f) << "the place sank";
        for (float t : {0.0f, 0.7f, 2.3f}) {
            SCOPED_TRACE("after " + std::to_string(t) + " s");
            marker->update(t);
            // The drawn square's up is the ground's normal whatever the spin
            // and the pulse; its middle is the marker's place.
            const Vec3 up = vec3Normalize(Vec3(marker->world[1]));
            EXPECT_NEAR(vec3Dot(up, r.up), 1.0f, r.up.y < 0.9999f ? 0.005f : 1e-6f);
            EXPECT_NEAR(vec3Dot(Vec3(marker->world[0]), up), 0.0f, 1e-4f);
            EXPECT_NEAR(vec3Dot(Vec3(marker->world[2]), up), 0.0f, 1e-4f);
            EXPECT_NEAR(vec3Length(Vec3(marker->world[0])), marker->currentScale(), 1e-4f);
            EXPECT_NEAR(vec3Length(Vec3(marker->world[2])), marker->currentScale(), 1e-4f);
            EXPECT_NEAR(vec3Length(Vec3(marker->world[3]) - marker->position), 0.0f, 1e-4f);
        }
        if (!r.onGround) {
            continue;
        }
        // Under the widest rings (the square's edge at the top of the pulse)
        // the ground keeps the clearance below the drawn plane, and no more
        // than the allowance under it.
        const Vec3 up = vec3Normalize(Vec3(marker->world[1]));
        const Vec3& p = marker->position;
        float lowest = 1e9f;
        float highest = -1e9f;
        for (int k = 0; k < 32; ++k) {
            for (float reach : {0.4f, 0.9f, 1.5f}) {
                const float a = kTwoPi * static_cast<float>(k) / 32.0f;
                const float x = p.x + reach * std::sin(a), z = p.z + reach * std::cos(a);
                float below = 0.0f;
                ASSERT_TRUE(world.groundHeightBelow(Vec3(x, p.y + 3.0f, z), below));
                const float plane = p.y - (up.x * (x - p.x) + up.z * (z - p.z)) / up.y;
                lowest = std::min(lowest, plane - below);
                highest = std::max(highest, plane - below);
            }
        }
        EXPECT_GE(lowest, kClearance - 0.01f) << "the ground stands through the rings";
        EXPECT_LE(highest, kClearance + r.floatsAtMost) << "the rings float off the ground";
    }
}

TEST_F(IndicadorSueloManagerTest, FramesAreTheRecordsTextureThenTheTwoFixedOnes) {
    CTextureManager textures;
    TWorldServices services = worldServices();
    services.renderSources.textures = &textures;
    TScopedWorldServices scope(services);
    TIndicadorSuelo marker(7);
    marker.initFromCatalogue("indicador_suelo", "");
    EXPECT_EQ(marker.frames.size(), 3u);
    EXPECT_EQ(marker.name, "prop.mesh");
}

}  // namespace
