#include "characters/XMLPlayer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(XMLPlayerTest, FileValuesReachTheirFields) {
    XMLPlayer player;
    ASSERT_TRUE(player.loadText(R"(<player>
  <vida value="150"/>
  <slots num="4"/>
  <bloqueo value="35" duracion_normal="2.5"/>
  <inercia factor="0.8"/>
  <caminando velocidad="8"/>
  <dash tiempo="0.9"/>
  <impacto tiempo="0.6"/>
  <balas max_balas="8"/>
  <revolver danyo="90" radio_area="3.5"/>
  <alcance lejos="40" cerca="1"/>
  <disparos tiempo_entre_bala_min="6" tiempo_entre_bala_max="9"/>
  <delay_entre_explosiones min="0.1" max="0.3"/>
  <estampida freq_min="0.2" freq_max="0.4"/>
  <animacion file_definicion="anim_maniqui.xml"/>
  <states size="3"><state ID="0" name="IDLE" anim="idle"/><state ID="1" name="RUNNING" anim="run"/></states>
</player>)",
                                "player.xml"));
    EXPECT_TRUE(player.getIssues().empty());
    const TPlayerTuning& t = player.getTuning();
    EXPECT_EQ(t.maxLife, 150);
    EXPECT_EQ(t.attackSlotCount, 4);
    EXPECT_EQ(t.maxBlock, 35);
    EXPECT_FLOAT_EQ(t.attackSlotCooldown, 2.5f);
    EXPECT_FLOAT_EQ(t.blockBossDuration, 1.0f);
    EXPECT_FLOAT_EQ(t.inertia, 0.8f);
    EXPECT_FLOAT_EQ(t.walkSpeed, 8.0f);
    EXPECT_FLOAT_EQ(t.dashTime, 0.9f);
    EXPECT_FLOAT_EQ(t.dashSpeed, 60.0f);
    EXPECT_FLOAT_EQ(t.impactTime, 0.6f);
    EXPECT_EQ(t.maxBullets, 8);
    EXPECT_EQ(t.revolverDamage, 90);
    EXPECT_EQ(t.revolverAreaDamage, 40);
    EXPECT_FLOAT_EQ(t.revolverAreaRadius, 3.5f);
    EXPECT_FLOAT_EQ(t.rangeFar, 40.0f);
    EXPECT_FLOAT_EQ(t.rangeNear, 1.0f);
    EXPECT_FLOAT_EQ(t.shotIntervalMin, 6.0f);
    EXPECT_FLOAT_EQ(t.shotIntervalMax, 9.0f);
    EXPECT_FLOAT_EQ(t.bulletImpactTime, 0.25f);
    EXPECT_FLOAT_EQ(t.explosionDelayMax, 0.3f);
    EXPECT_FLOAT_EQ(t.stampedeFreqMin, 0.2f);
    EXPECT_EQ(t.animationFile, "anim_maniqui.xml");
    EXPECT_EQ(t.states.animation(1), "run");
}

TEST(XMLPlayerTest, EmptyFileGivesTheDefaults) {
    XMLPlayer player;
    ASSERT_TRUE(player.loadText("<player/>"));
    const TPlayerTuning& t = player.getTuning();
    EXPECT_EQ(t.maxLife, 100);
    EXPECT_EQ(t.attackSlotCount, 3);
    EXPECT_EQ(t.maxBlock, 40);
    EXPECT_FLOAT_EQ(t.attackSlotCooldown, 1.5f);
    EXPECT_FLOAT_EQ(t.inertia, 0.95f);
    EXPECT_FLOAT_EQ(t.walkSpeed, 20.0f);
    EXPECT_FLOAT_EQ(t.dashTime, 1.0f) << "a dash without its element would last half a minute";
    EXPECT_FLOAT_EQ(t.impactTime, 0.5f);
    EXPECT_EQ(t.maxBullets, 6);
    EXPECT_EQ(t.revolverDamage, 70);
    EXPECT_FLOAT_EQ(t.shotIntervalMax, 0.15f);
    EXPECT_TRUE(t.states.names.empty());
}

// The dash and the knock-back end by these times; a file that names the
// element without its time must not hold the player in either for 30 s.
TEST(XMLPlayerTest, DashAndImpactWithoutTheirTimeKeepShortDefaults) {
    XMLPlayer player;
    ASSERT_TRUE(player.loadText("<player><dash velocidad='80'/><impacto velocidad='70'/></player>"));
    const TPlayerTuning& t = player.getTuning();
    EXPECT_FLOAT_EQ(t.dashSpeed, 80.0f);
    EXPECT_FLOAT_EQ(t.dashTime, 1.0f);
    EXPECT_FLOAT_EQ(t.impactSpeed, 70.0f);
    EXPECT_FLOAT_EQ(t.impactTime, 0.5f);
}

TEST(XMLPlayerTest, BadValuesAreReportedWithTheirLineAndKeepTheDefault) {
    struct Case {
        const char* fault;
        const char* xml;
        int line;
        const char* mentions;
        int maxLife;
        int maxBullets;
        float walkSpeed;
    } const kCases[] = {
        {"life is a word", "<p>\n<vida value='lots'/></p>", 2, "'value'", 100, 6, 20.0f},
        {"life written as a decimal", "<p>\n<vida value='120.5'/></p>", 2, "text after", 120, 6,
         20.0f},
        {"speed is not a number", "<p>\n\n<caminando velocidad='nan'/></p>", 3, "velocidad", 100, 6,
         20.0f},
        {"negative bullet maximum", "<p>\n<balas max_balas='-1'/></p>", 2, "max_balas", 100, 0,
         20.0f},
        {"state beyond the table", "<p><states size='27'/>\n<state ID='26' name='X'/></p>", 2,
         "'ID' 26", 100, 6, 20.0f},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.fault);
        XMLPlayer player;
        EXPECT_TRUE(player.loadText(c.xml, "player.xml"));
        ASSERT_EQ(player.getIssues().size(), 1u);
        EXPECT_EQ(player.getIssues()[0].line, c.line);
        EXPECT_NE(player.getIssues()[0].text.find(c.mentions), std::string::npos)
            << player.getIssues()[0].text;
        EXPECT_EQ(player.getTuning().maxLife, c.maxLife);
        EXPECT_EQ(player.getTuning().maxBullets, c.maxBullets);
        EXPECT_FLOAT_EQ(player.getTuning().walkSpeed, c.walkSpeed);
    }
}

}  // namespace
