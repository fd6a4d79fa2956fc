/*
 * Checks that XMLPlayer::loadText reads player.xml into TPlayerTuning. Each table row names the
 * fault it catches, and an overload compares int fields exactly and float fields with
 * EXPECT_FLOAT_EQ. Rows described as "also set" check that a neighbouring field keeps its own
 * value when another attribute of the same element is written. A value that cannot be read is
 * reported with its line and keeps the default. A decimal where an integer is expected is
 * truncated, and a negative bullet maximum becomes 0.
 */
#include "characters/XMLPlayer.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace {

// One field of the tuning and the value a document must leave in it; each
// row is named after the fault it catches.
template <typename T>
struct Field {
    // The fault text is passed to SCOPED_TRACE, so a failing row names the fault it catches.
    const char* fault;
    T TPlayerTuning::*member;
    T want;
};

// Overload resolution on Field<int> and Field<float> picks the right comparison, so a float field
// is never compared exactly.
void expectField(const TPlayerTuning& t, const Field<int>& f) {
    EXPECT_EQ(t.*f.member, f.want);
}
void expectField(const TPlayerTuning& t, const Field<float>& f) {
    EXPECT_FLOAT_EQ(t.*f.member, f.want);
}

// N is deduced from the array reference, so each table passes its rows without stating a count.
template <typename T, std::size_t N>
void expectFields(const TPlayerTuning& t, const Field<T> (&rows)[N]) {
    for (const Field<T>& f : rows) {
        SCOPED_TRACE(f.fault);
        expectField(t, f);
    }
}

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
    // The "also set" rows expect 40, 1.0, 60 and 0.25, the values these fields keep when only the
    // neighbouring attribute of the same element is given.
    const Field<int> kInts[] = {
        {"vida value lost", &TPlayerTuning::maxLife, 150},
        {"slots num lost", &TPlayerTuning::attackSlotCount, 4},
        {"bloqueo value lost", &TPlayerTuning::maxBlock, 35},
        {"balas max_balas lost", &TPlayerTuning::maxBullets, 8},
        {"revolver danyo lost", &TPlayerTuning::revolverDamage, 90},
        {"revolver danyo also set the area damage", &TPlayerTuning::revolverAreaDamage, 40},
    };
    const Field<float> kFloats[] = {
        {"bloqueo duracion_normal lost", &TPlayerTuning::attackSlotCooldown, 2.5f},
        {"bloqueo also set the boss block time", &TPlayerTuning::blockBossDuration, 1.0f},
        {"inercia factor lost", &TPlayerTuning::inertia, 0.8f},
        {"caminando velocidad lost", &TPlayerTuning::walkSpeed, 8.0f},
        {"dash tiempo lost", &TPlayerTuning::dashTime, 0.9f},
        {"dash tiempo also set the dash speed", &TPlayerTuning::dashSpeed, 60.0f},
        {"impacto tiempo lost", &TPlayerTuning::impactTime, 0.6f},
        {"revolver radio_area lost", &TPlayerTuning::revolverAreaRadius, 3.5f},
        {"alcance lejos lost", &TPlayerTuning::rangeFar, 40.0f},
        {"alcance cerca lost", &TPlayerTuning::rangeNear, 1.0f},
        {"disparos tiempo_entre_bala_min lost", &TPlayerTuning::shotIntervalMin, 6.0f},
        {"disparos tiempo_entre_bala_max lost", &TPlayerTuning::shotIntervalMax, 9.0f},
        {"disparos also set the bullet impact time", &TPlayerTuning::bulletImpactTime, 0.25f},
        {"delay_entre_explosiones max lost", &TPlayerTuning::explosionDelayMax, 0.3f},
        {"estampida freq_min lost", &TPlayerTuning::stampedeFreqMin, 0.2f},
    };
    const TPlayerTuning& t = player.getTuning();
    expectFields(t, kInts);
    expectFields(t, kFloats);
    EXPECT_EQ(t.animationFile, "anim_maniqui.xml");
    EXPECT_EQ(t.states.animation(1), "run");
}

TEST(XMLPlayerTest, EmptyFileGivesTheDefaults) {
    XMLPlayer player;
    ASSERT_TRUE(player.loadText("<player/>"));
    const Field<int> kInts[] = {
        {"wrong life default", &TPlayerTuning::maxLife, 100},
        {"wrong slot count default", &TPlayerTuning::attackSlotCount, 3},
        {"wrong block default", &TPlayerTuning::maxBlock, 40},
        {"wrong bullet maximum default", &TPlayerTuning::maxBullets, 6},
        {"wrong revolver damage default", &TPlayerTuning::revolverDamage, 70},
    };
    const Field<float> kFloats[] = {
        {"wrong slot cooldown default", &TPlayerTuning::attackSlotCooldown, 1.5f},
        {"wrong inertia default", &TPlayerTuning::inertia, 0.95f},
        {"wrong walk speed default", &TPlayerTuning::walkSpeed, 20.0f},
        {"a dash without its element would last half a minute", &TPlayerTuning::dashTime, 1.0f},
        {"a knock-back without its element would last half a minute", &TPlayerTuning::impactTime,
         0.5f},
        {"wrong shot interval default", &TPlayerTuning::shotIntervalMax, 0.15f},
    };
    const TPlayerTuning& t = player.getTuning();
    expectFields(t, kInts);
    expectFields(t, kFloats);
    // Without a states element the state table holds no names at all.
    EXPECT_TRUE(t.states.names.empty());
}

// The dash and the knock-back end by these times; a file that names the
// element without its time must not hold the player in either for 30 s.
TEST(XMLPlayerTest, DashAndImpactWithoutTheirTimeKeepShortDefaults) {
    XMLPlayer player;
    ASSERT_TRUE(
        player.loadText("<player><dash velocidad='80'/><impacto velocidad='70'/></player>"));
    // The velocidad attributes alone set the speeds to 80 and 70, while the times stay at 1.0 and
    // 0.5.
    const Field<float> kFloats[] = {
        {"dash velocidad lost", &TPlayerTuning::dashSpeed, 80.0f},
        {"a dash without its time lasts half a minute", &TPlayerTuning::dashTime, 1.0f},
        {"impacto velocidad lost", &TPlayerTuning::impactSpeed, 70.0f},
        {"a knock-back without its time lasts half a minute", &TPlayerTuning::impactTime, 0.5f},
    };
    expectFields(player.getTuning(), kFloats);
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
        {"life written as a decimal", "<p>\n<vida value='120.5'/></p>", 2, "found '120.5'; 120 used", 120, 6,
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
