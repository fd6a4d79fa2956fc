/*
 * Checks that XMLBoss::loadText reads a boss document into TBossTuning. Each attribute that is
 * present overwrites its default, and each yaw attribute written in degrees becomes radians. Other
 * timings stay as written, apart from explosion frames, which become seconds at 30 frames a second
 * and are then sorted. A value that cannot be read becomes one issue that records its line, and
 * the default is kept. loadText still returns true when issues are reported.
 */
#include "characters/XMLBoss.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Stored as a float, so EXPECT_FLOAT_EQ can compare it against the radians the loader derives,
// such as 90° giving kPi / 2.
constexpr float kPi = 3.1415927f;

// The attribute numbers count from one while the array indices count from zero. misil_5 lands in
// missileMoments[4], max_tier_2 in attackTimerMax[1] and min_tier_3 in attackTimerMin[2]. A state
// with no anim attribute reads back an empty animation name.
TEST(XMLBossTest, FileValuesReplaceTheDefaultsAndAnglesBecomeRadians) {
    XMLBoss boss;
    ASSERT_TRUE(boss.loadText(R"(<boss>
      <pos_ataques x="1" y="2" z="3" yaw="90"/>
      <caida x_caida="-4.5" y_caida="48.87" z_caida="270" yaw_caida="-45" duracion_hit="12"/>
      <ataque_misil duracion="150" misil_5="145" danyo="12"/>
      <timers_ataque max_tier_2="18" min_tier_3="4"/>
      <vida max_value="800"/>
      <states size="3"><state ID="0" name="WAITING" anim="idle"/><state ID="1" name="INTRO"/></states>
    </boss>)",
                              "parametrosBoss.xml"));
    EXPECT_TRUE(boss.getIssues().empty());
    const TBossTuning& t = boss.getTuning();
    EXPECT_FLOAT_EQ(t.attackX, 1.0f);
    EXPECT_FLOAT_EQ(t.attackZ, 3.0f);
    EXPECT_FLOAT_EQ(t.attackYaw, kPi / 2.0f);
    EXPECT_FLOAT_EQ(t.fallZ, 270.0f);
    EXPECT_FLOAT_EQ(t.fallYaw, -kPi / 4.0f);
    EXPECT_FLOAT_EQ(t.fallHitDuration, 12.0f) << "timings are kept as written";
    EXPECT_FLOAT_EQ(t.fallIdle, 90.0f) << "an attribute the element lacks takes its default";
    EXPECT_FLOAT_EQ(t.missileDuration, 150.0f);
    EXPECT_FLOAT_EQ(t.missileMoments[0], 65.0f);
    EXPECT_FLOAT_EQ(t.missileMoments[4], 145.0f);
    EXPECT_FLOAT_EQ(t.missileDamage, 12.0f);
    EXPECT_FLOAT_EQ(t.attackTimerMax[1], 18.0f);
    EXPECT_FLOAT_EQ(t.attackTimerMin[2], 4.0f);
    EXPECT_FLOAT_EQ(t.attackTimerMax[0], 30.0f);
    EXPECT_FLOAT_EQ(t.maxLife, 800.0f);
    EXPECT_FLOAT_EQ(t.centreX, 80.0f) << "an absent element leaves the default";
    EXPECT_EQ(t.states.animation(0), "idle");
    EXPECT_EQ(t.states.animation(1), "");
}

TEST(XMLBossTest, ElementsWithoutAttributesGiveTheDefaults) {
    XMLBoss boss;
    // The second, bare pos_ataques puts x back to its default of 45 instead of keeping the 9 set
    // just before. A repeated element therefore resets whatever it leaves out.
    ASSERT_TRUE(boss.loadText("<boss><pos_ataques x='9'/><pos_ataques/><ataque_misil/></boss>"));
    const TBossTuning& t = boss.getTuning();
    EXPECT_FLOAT_EQ(t.attackX, 45.0f);
    EXPECT_FLOAT_EQ(t.attackY, -5.25f);
    EXPECT_FLOAT_EQ(t.attackZ, 0.0f);
    EXPECT_FLOAT_EQ(t.attackYaw, kPi);
    EXPECT_FLOAT_EQ(t.missileMoments[4], 1555.0f) << "the fifth missile's default";
    // A TBossTuning that was never loaded already carries the defaults, with the yaw already in
    // radians.
    const TBossTuning fresh;
    EXPECT_FLOAT_EQ(fresh.centreYaw, kPi);
    EXPECT_FLOAT_EQ(fresh.walkSpeedForward, 7.757f);
}

// Explosions are kept earliest first, in seconds; those of one frame keep
// the order the file gives them.
TEST(XMLBossTest, DeathExplosionsAreSortedByTime) {
    XMLBoss boss;
    ASSERT_TRUE(
        boss.loadText("<boss><e>"
                      "<eff_explosion source='a' frame='40'/>"
                      "<eff_explosion source='b' frame='10'/>"
                      "<eff_explosion source='c' frame='25'/>"
                      "<eff_explosion source='d' frame='10'/>"
                      "<eff_explosion source='e'/>"
                      "</e></boss>"));
    const auto& effects = boss.getTuning().explosionEffects;
    ASSERT_EQ(effects.size(), 5u);
    const char* order[] = {"e", "b", "d", "c", "a"};
    // Frames divided by 30 give the times: 10 frames is 1/3 s. An explosion with no frame
    // attribute sits at 0, so "e" comes first. "b" and "d" share 10 frames and keep their file
    // order.
    const float times[] = {0.0f, 10.0f / 30.0f, 10.0f / 30.0f, 25.0f / 30.0f, 40.0f / 30.0f};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(effects[i].effect, order[i]);
        EXPECT_FLOAT_EQ(effects[i].time, times[i]);
    }
}

TEST(XMLBossTest, BadValuesAreReportedWithTheirLineAndKeepTheDefault) {
    struct Case {
        const char* fault;
        const char* xml;
        int line;
        const char* mentions;
    } const kCases[] = {
        {"yaw is a word", "<boss>\n<centro_escenario yaw='north'/></boss>", 2, "yaw"},
        {"explosion frame is not a number",
         "<boss>\n\n<eff_explosion source='x' frame='inf'/></boss>", 3, "frame"},
        {"life is empty", "<boss>\n<vida max_value=''/></boss>", 2, "max_value"},
        {"state beyond the table", "<boss><states size='2'/>\n<state ID='1' name='X'/></boss>", 2,
         "'ID' 1"},
    };
    // Each document holds exactly one fault. The expected line counts the newlines before the
    // faulty element.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.fault);
        XMLBoss boss;
        EXPECT_TRUE(boss.loadText(c.xml, "parametrosBoss.xml"));
        ASSERT_EQ(boss.getIssues().size(), 1u);
        EXPECT_EQ(boss.getIssues()[0].line, c.line);
        EXPECT_NE(boss.getIssues()[0].text.find(c.mentions), std::string::npos)
            << boss.getIssues()[0].text;
    }
    XMLBoss boss;
    // The bad yaw keeps its default of kPi, while x on the same element is still read as 1. The
    // empty max_value keeps the default life of 500.
    boss.loadText("<boss><centro_escenario x='1' yaw='north'/><vida max_value=''/></boss>");
    EXPECT_FLOAT_EQ(boss.getTuning().centreYaw, kPi);
    EXPECT_FLOAT_EQ(boss.getTuning().centreX, 1.0f);
    EXPECT_FLOAT_EQ(boss.getTuning().maxLife, 500.0f);
}

}  // namespace
