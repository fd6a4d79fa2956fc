#include "render/TextureManager.h"
#include "tests/world/EntityFixtures.h"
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
