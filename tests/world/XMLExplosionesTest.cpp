/*
 * Checks how CExplosionManager loads explosion definitions from XML text into TExplosionData
 * records looked up by name. The tests cover default values and their reset for each explosion,
 * post-process sets chosen by a selector that lasts across explosions, replacement of a repeated
 * name, clamping of effect counts, and issues that report the line, the value found and the value
 * used. loadText returns false when issues were reported, yet keeps the definitions it read; a
 * file that cannot be parsed leaves no definitions at all.
 */
#include "base/Log.h"
#include "world/ExplosionManager.h"

#include <gtest/gtest.h>

namespace {

TEST(XMLExplosionesTest, AttributesFillTheDefinitionAndMissingOnesTakeTheirDefaults) {
    CExplosionManager m;
    ASSERT_TRUE(m.loadText(R"(<explosiones>
<explosion name="completa" relevancia="3">
  <vida min="0.5" max="1.5"/>
  <impacto_camara value="true"/>
  <efecto name="fuego.xml" num_eff_min="2" num_eff_max="5" radio_origen="1.5" tiempo="0.8"
          sonido="explosion"/>
  <vibracion value="0.7" tiempo="0.6" inicio="0.1" final="0.9"/>
  <post tiempo="2" inicio="0.2" final="0.8"/>
</explosion>
<explosion name="vacia"/>
</explosiones>)"));
    // Every attribute given here must arrive in its own field of the definition.
    const TExplosionData c = m.getDefinition("completa");
    EXPECT_EQ(c.relevancia, 3);
    EXPECT_FLOAT_EQ(c.lifeMin, 0.5f);
    EXPECT_FLOAT_EQ(c.lifeMax, 1.5f);
    EXPECT_TRUE(c.cameraImpact);
    EXPECT_TRUE(c.hasEffect);
    EXPECT_EQ(c.effectName, "fuego.xml");
    EXPECT_EQ(c.effectCountMin, 2);
    EXPECT_EQ(c.effectCountMax, 5);
    EXPECT_FLOAT_EQ(c.originRadius, 1.5f);
    EXPECT_FLOAT_EQ(c.effectTime, 0.8f);
    EXPECT_EQ(c.sound, "explosion");
    EXPECT_TRUE(c.hasVibration);
    EXPECT_FLOAT_EQ(c.vibrationValue, 0.7f);
    EXPECT_FLOAT_EQ(c.vibrationTime, 0.6f);
    EXPECT_FLOAT_EQ(c.vibrationFadeIn, 0.1f);
    EXPECT_FLOAT_EQ(c.vibrationFadeOut, 0.9f);
    EXPECT_FLOAT_EQ(c.postTimeSpan, 2.0f);
    EXPECT_FLOAT_EQ(c.postFadeIn, 0.2f);
    EXPECT_FLOAT_EQ(c.postFadeOut, 0.8f);

    // The previous explosion's values must not leak into the next one.
    const TExplosionData v = m.getDefinition("vacia");
    // These are the defaults for an explosion without children: counts start at 1, fade-outs at
    // 1.0, and life and relevancia at 0.
    EXPECT_EQ(v.relevancia, 0) << "an explosion without relevancia reads 0";
    EXPECT_FALSE(v.cameraImpact);
    EXPECT_FALSE(v.hasEffect);
    EXPECT_TRUE(v.effectName.empty());
    EXPECT_EQ(v.effectCountMin, 1);
    EXPECT_FALSE(v.hasVibration);
    EXPECT_FLOAT_EQ(v.vibrationFadeOut, 1.0f);
    EXPECT_FLOAT_EQ(v.lifeMax, 0.0f);
    EXPECT_FLOAT_EQ(v.postFadeOut, 1.0f);
}

// The set selector lives across explosions, and the god-ray and radial
// values of one explosion stay for the next that gives none.
TEST(XMLExplosionesTest, PostSetsFollowTheSelectorAcrossExplosions) {
    CExplosionManager m;
    // post_i and post_f choose whether god_ray and radial fill the initial or the final set; the
    // choice is not reset when a new explosion starts.
    ASSERT_TRUE(m.loadText(R"(<r>
<explosion name="a">
  <post_i/><god_ray densidad="0.1" decay="0.9"/><radial strength="0.2"/>
  <post_f/><god_ray densidad="0.3"/><radial strength="0.4"/>
</explosion>
<explosion name="b"><god_ray densidad="0.6"/></explosion>
<explosion name="c"><post_i/><god_ray densidad="0.7"/></explosion>
<explosion name="d"/>
</r>)"));
    const TExplosionData a = m.getDefinition("a");
    EXPECT_TRUE(a.hasGodRays);
    EXPECT_TRUE(a.hasRadialBlur);
    EXPECT_FLOAT_EQ(a.godRaysInitial.density, 0.1f);
    EXPECT_FLOAT_EQ(a.godRaysInitial.decay, 0.9f);
    EXPECT_FLOAT_EQ(a.godRaysFinal.density, 0.3f);
    EXPECT_FLOAT_EQ(a.godRaysFinal.decay, 0.0f) << "a missing attribute reads 0";
    EXPECT_FLOAT_EQ(a.radialInitial, 0.2f);
    EXPECT_FLOAT_EQ(a.radialFinal, 0.4f);

    const TExplosionData b = m.getDefinition("b");
    // b gives no post_i or post_f, so its god_ray still goes to the final set selected inside a.
    EXPECT_FLOAT_EQ(b.godRaysFinal.density, 0.6f) << "post_f of 'a' still selects the final set";
    EXPECT_FLOAT_EQ(b.godRaysInitial.density, 0.1f) << "the initial set of 'a' stays";
    EXPECT_FALSE(b.hasRadialBlur) << "'b' gives no radial element";
    EXPECT_FLOAT_EQ(b.radialFinal, 0.4f) << "the radial values of 'a' stay";

    const TExplosionData c = m.getDefinition("c");
    // c switches back to the initial set; its final density is still 0.6, left by b.
    EXPECT_FLOAT_EQ(c.godRaysInitial.density, 0.7f);
    EXPECT_FLOAT_EQ(c.godRaysFinal.density, 0.6f);

    EXPECT_FALSE(m.getDefinition("d").hasGodRays) << "the flag is each explosion's own";
}

TEST(XMLExplosionesTest, ALaterDefinitionOfANameReplacesTheEarlierAndBadRangesAreReported) {
    CLogCapture log;
    CExplosionManager m;
    // With one issue reported, the load returns false.
    EXPECT_FALSE(m.loadText(R"(<r>
<explosion name="x"><vida min="1" max="1"/></explosion>
<explosion name="x"><vida min="2" max="2"/></explosion>
<explosion name="mal"><efecto num_eff_min="3" num_eff_max="1"/></explosion>
</r>)"));
    // The second "x" replaces the first, so lifeMin reads 2, not 1.
    EXPECT_FLOAT_EQ(m.getDefinition("x").lifeMin, 2.0f);
    ASSERT_EQ(m.getIssues().size(), 1u);
    EXPECT_EQ(m.getIssues()[0].line, 4);
    EXPECT_NE(m.getIssues()[0].text.find("num_eff_min"), std::string::npos);
    EXPECT_TRUE(m.hasDefinition("mal")) << "a reported definition is still kept";

    // The unclosed element makes the whole text unparsable, and this also drops the definitions
    // kept from the earlier load.
    EXPECT_FALSE(m.loadText("<r><explosion name='y'>", "roto.xml"));
    EXPECT_EQ(m.definitionCount(), 0u) << "a broken file leaves no definitions";
}

// A minimum below 1 becomes 1, and a maximum below the minimum becomes the minimum: (3, 1) gives
// 3..3 and (-2, 4) gives 1..4.
TEST(XMLExplosionesTest, EffectCountsAreClampedSoABurstAlwaysHasOne) {
    struct Row {
        const char* attributes;
        int min, max;
        bool reported;
    } const kRows[] = {
        {"num_eff_min='0' num_eff_max='0'", 1, 1, true},
        {"num_eff_min='3' num_eff_max='1'", 3, 3, true},
        {"num_eff_min='-2' num_eff_max='4'", 1, 4, true},
        {"num_eff_min='0' num_eff_max='-5'", 1, 1, true},
        {"num_eff_min='2' num_eff_max='5'", 2, 5, false},
        {"", 1, 1, false},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.attributes);
        CExplosionManager m;
        m.loadText(std::string("<r><explosion name='e'><efecto name='f.xml' ") + row.attributes +
                   "/></explosion></r>");
        const TExplosionData d = m.getDefinition("e");
        EXPECT_EQ(d.effectCountMin, row.min);
        EXPECT_EQ(d.effectCountMax, row.max);
        EXPECT_EQ(m.getIssues().size(), row.reported ? 1u : 0u);
    }
}

// No value of an explosion is read in silence: one that is not a value says
// its line, what was found and what the explosion uses instead.
TEST(XMLExplosionesTest, AValueThatIsNoValueIsSaidWithWhatIsUsed) {
    struct Row {
        const char* fault;
        const char* element;
        const char* said;
        float lifeMin;
        float vibration;
        bool impact;
    } const kRows[] = {
        {"a life that is a word lived 0 s in silence", "<vida min='abc' max='1.5'/>",
         "<vida> 'min': expected a number, found 'abc'; 0 used", 0.0f, 0.0f, false},
        {"a vibration with a unit", "<vibracion value='0.5g'/>",
         "<vibracion> 'value': expected a number, found '0.5g'; 0.5 used", 0.0f, 0.5f, false},
        {"a camera impact that is neither", "<impacto_camara value='si'/>",
         "<impacto_camara> 'value': expected true or false, found 'si'; false used", 0.0f, 0.0f,
         false},
        {"a life whose max is below its min", "<vida min='2' max='1'/>",
         "<vida> 'max': expected at least min (2), found '1'; lives are drawn between 1 and 2 s",
         2.0f, 0.0f, false},
    };
    for (const Row& r : kRows) {
        SCOPED_TRACE(r.fault);
        CLogCapture log;
        CExplosionManager m;
        m.loadText(std::string("<r>\n<explosion name='e'>\n") + r.element + "\n</explosion>\n</r>",
                   "explosiones.xml");
        ASSERT_EQ(m.getIssues().size(), 1u);
        EXPECT_EQ(m.getIssues()[0].line, 3);
        EXPECT_EQ(m.getIssues()[0].text, r.said);
        ASSERT_TRUE(m.hasDefinition("e"));
        EXPECT_FLOAT_EQ(m.getDefinition("e").lifeMin, r.lifeMin);
        EXPECT_FLOAT_EQ(m.getDefinition("e").vibrationValue, r.vibration);
        EXPECT_EQ(m.getDefinition("e").cameraImpact, r.impact);
        // Each issue must also go to the log exactly once.
        EXPECT_EQ(log.records().size(), 1u);
    }
}

}  // namespace
