/*
 * Checks that XMLOvnis reads each UFO parameter from the value attribute of its own element. A
 * missing or unreadable value keeps the default, and an unreadable one is reported as an issue
 * with its line. The state table is still read after a fault.
 */
#include "characters/XMLOvnis.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Member pointers let one loop cover all seven elements. The same loader is used twice: the
// second, bare load brings the field back from 7.25 to its fallback. The inner loop then finds
// every field equal to a default-constructed TUfoParams, so each fallback is the struct's own
// default.
TEST(XMLOvnisTest, EachElementSetsItsValue) {
    struct Case {
        const char* element;
        float TUfoParams::*field;
        float fallback;
    } const kCases[] = {
        {"epsilon_ufo_wpt", &TUfoParams::waypointEpsilon, 2.5f},
        {"epsilon_ufo_abduction", &TUfoParams::abductionEpsilon, 0.5f},
        {"epsilon_ufo_subida", &TUfoParams::heightEpsilon, 0.25f},
        {"ufo_step", &TUfoParams::step, 50.0f},
        {"ufo_speed", &TUfoParams::speed, 2.0f},
        {"ufo_speed_v", &TUfoParams::verticalSpeed, 1.0f},
        {"ufo_tiempo_espera", &TUfoParams::hoverTime, 1.5f},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.element);
        XMLOvnis ufos;
        ASSERT_TRUE(ufos.loadText(std::string("<o><") + c.element + " value='7.25'/></o>"));
        EXPECT_FLOAT_EQ(ufos.getParams().*c.field, 7.25f);
        ASSERT_TRUE(ufos.loadText(std::string("<o><") + c.element + "/></o>"));
        EXPECT_FLOAT_EQ(ufos.getParams().*c.field, c.fallback);
        // No other value moved.
        const TUfoParams defaults;
        for (const Case& other : kCases) {
            EXPECT_FLOAT_EQ(ufos.getParams().*other.field, defaults.*other.field);
        }
    }
}

TEST(XMLOvnisTest, BadValueIsReportedWithItsLine) {
    XMLOvnis ufos;
    EXPECT_TRUE(
        ufos.loadText("<o>\n<ufo_speed value='1.5'/>\n<ufo_speed_v value='up'/>\n"
                      "<states size='2'><state ID='0' name='FLY' anim='idle'/></states></o>",
                      "parametrosOvni.xml"));
    ASSERT_EQ(ufos.getIssues().size(), 1u);
    EXPECT_EQ(ufos.getIssues()[0].line, 3);
    EXPECT_NE(ufos.getIssues()[0].text.find("ufo_speed_v"), std::string::npos);
    EXPECT_FLOAT_EQ(ufos.getParams().verticalSpeed, 1.0f);
    EXPECT_FLOAT_EQ(ufos.getParams().speed, 1.5f);
    EXPECT_EQ(ufos.getStates().animation(0), "idle");
}

}  // namespace
