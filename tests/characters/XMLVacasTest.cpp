/*
 * Tests for XMLVacas, which reads cow parameters and a states table from XML. It checks how values
 * map to fields and how the grazing bounds are scaled. It also checks that elements or attributes
 * left out take defaults, and that bad values are reported by line while the default is kept.
 */
#include "characters/XMLVacas.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The tiempo_pastar bounds are divided by 30: min 60 gives 2.0 and max 120 gives 4.0. cow_speed_v
// fills liftSpeed.
TEST(XMLVacasTest, ValuesAndGrazingTimesInSeconds) {
    XMLVacas cows;
    ASSERT_TRUE(
        cows.loadText("<vacas>\n"
                      "  <epsilon_cow_wpt value='1.5'/>\n"
                      "  <cow_step value='60'/>\n"
                      "  <cow_speed_v value='0.7'/>\n"
                      "  <tiempo_pastar min='60' max='120'/>\n"
                      "  <states size='2'><state ID='0' name='STANDING' anim='idle'/></states>\n"
                      "</vacas>",
                      "parametrosVaca.xml"));
    EXPECT_TRUE(cows.getIssues().empty());
    const TCowParams& p = cows.getParams();
    EXPECT_FLOAT_EQ(p.waypointEpsilon, 1.5f);
    EXPECT_FLOAT_EQ(p.step, 60.0f);
    EXPECT_FLOAT_EQ(p.liftSpeed, 0.7f);
    EXPECT_FLOAT_EQ(p.grazeMin, 2.0f);
    EXPECT_FLOAT_EQ(p.grazeMax, 4.0f);
    EXPECT_FLOAT_EQ(p.liftEpsilon, 2.5f) << "an absent element keeps its default";
    EXPECT_FLOAT_EQ(p.inertia, 0.91f);
    EXPECT_EQ(cows.getStates().animation(0), "idle");
}

// An element with no attributes keeps the defaults: speed 0.75, grazeMin 3 and grazeMax 446/30,
// about 14.87.
TEST(XMLVacasTest, MissingAttributesTakeTheirDefaults) {
    XMLVacas cows;
    ASSERT_TRUE(cows.loadText("<vacas><cow_speed/><tiempo_pastar/></vacas>"));
    EXPECT_FLOAT_EQ(cows.getParams().speed, 0.75f);
    EXPECT_FLOAT_EQ(cows.getParams().grazeMin, 3.0f);
    EXPECT_FLOAT_EQ(cows.getParams().grazeMax, 446.0f / 30.0f);
}

// Each case has exactly one bad value, so exactly one issue is expected, on the line its newlines
// give.
TEST(XMLVacasTest, BadValuesAreReportedWithTheirLineAndKeepTheDefault) {
    struct Case {
        const char* fault;
        const char* xml;
        int line;
        const char* mentions;
    } const kCases[] = {
        {"speed is a word", "<v>\n<cow_speed value='slow'/></v>", 2, "cow_speed"},
        {"grazing bound is not a number", "<v>\n\n<tiempo_pastar min='nan'/></v>", 3, "min"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.fault);
        XMLVacas cows;
        // loadText returns true despite the issue.
        EXPECT_TRUE(cows.loadText(c.xml, "parametrosVaca.xml"));
        ASSERT_EQ(cows.getIssues().size(), 1u);
        EXPECT_EQ(cows.getIssues()[0].line, c.line);
        EXPECT_NE(cows.getIssues()[0].text.find(c.mentions), std::string::npos);
        // The rejected value leaves the field at the same default an absent attribute would give.
        EXPECT_FLOAT_EQ(cows.getParams().speed, 0.75f);
        EXPECT_FLOAT_EQ(cows.getParams().grazeMin, 3.0f);
    }
}

}  // namespace
