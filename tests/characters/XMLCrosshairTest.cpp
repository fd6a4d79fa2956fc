/*
 * Checks that XMLCrosshair finds its elements at any depth in the document and fills
 * TCrosshairTuning from them. A multiplier axis that is left out keeps 1.0. A bad distance becomes
 * one issue on its own line and keeps the default of 5.0.
 */
#include "characters/XMLCrosshair.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(XMLCrosshairTest, ElementsAreReadWhereverTheyStand) {
    XMLCrosshair crosshair;
    ASSERT_TRUE(
        crosshair.loadText("<c><a><b><distancia_a_camara value='4'/></b></a>"
                           "<multiplicadores X='0.5'/>"
                           "<apuntando value='aim.dds'/><acierto value='hit.dds'/>"
                           "<fallo value='miss.dds'/></c>"));
    const TCrosshairTuning& t = crosshair.getTuning();
    EXPECT_FLOAT_EQ(t.distanceToCamera, 4.0f);
    EXPECT_FLOAT_EQ(t.spreadX, 0.5f);
    EXPECT_FLOAT_EQ(t.spreadY, 1.0f);
    EXPECT_EQ(t.aimingTexture, "aim.dds");
    EXPECT_EQ(t.hitTexture, "hit.dds");
    EXPECT_EQ(t.missTexture, "miss.dds");
}

TEST(XMLCrosshairTest, BadDistanceIsReportedAndKeepsTheDefault) {
    XMLCrosshair crosshair;
    EXPECT_TRUE(crosshair.loadText("<c>\n<distancia_a_camara value='near'/></c>", "crosshair.xml"));
    ASSERT_EQ(crosshair.getIssues().size(), 1u);
    EXPECT_EQ(crosshair.getIssues()[0].line, 2);
    EXPECT_FLOAT_EQ(crosshair.getTuning().distanceToCamera, 5.0f);
}

}  // namespace
