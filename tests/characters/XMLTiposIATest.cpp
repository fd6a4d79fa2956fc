/*
 * Tests for XMLTiposIA, which reads AI type parameters from XML text. Each tipoIA element opens a
 * named type, and the value, attack and states elements that follow it fill that type until the
 * next tipoIA, whether they are its children or later siblings. find looks a type up by name
 * without creating one. Bad values are collected in getIssues with their line, and loading goes
 * on.
 */
#include "characters/XMLTiposIA.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Value elements carry a value and a delta. The attack elements carry momento_impacto,
// duracion_total and danyo. The second ataque_especial gives only damage and animation. The
// top-level states table comes before any tipoIA.
const char* const kTypes = R"(<tiposIA>
  <states size="2"><state ID="-1" name="INIT"/><state ID="0" name="IDLE" anim="idle"/></states>
  <tipoIA name="melee">
    <enemy_vida value="30"/>
    <speed value="6" delta="0.5"/>
    <tiempo_espera_wpt value="2" delta="0.25"/>
    <dist_maxima_a_player value="5" delta="1"/>
    <alcance_arma value="3" delta="0.2"/>
    <dist_minima_ataque value="1" delta="0.1"/>
    <ataque_normal momento_impacto="12" duracion_total="27" danyo="9" probabilidad_especial="15"/>
    <ataque_especial momento_impacto="18" duracion_total="30" danyo="20" animacion="attack"/>
    <ataque_especial danyo="25" animacion="kick"/>
    <states size="3">
      <state ID="-1" name="INIT"/>
      <state ID="0" name="IDLE" anim="idle"/>
      <state ID="1" name="PATROL" anim="walk"/>
    </states>
  </tipoIA>
  <tipoIA name="bare"/>
</tiposIA>)";

// A value attribute lands in its base field and a delta in the matching Spread field.
// ataque_normal fills the normal attack fields. Each ataque_especial appends one entry, in
// document order.
TEST(XMLTiposIATest, TypesCarryTheirValuesSpreadsAttacksAndStates) {
    XMLTiposIA types;
    ASSERT_TRUE(types.loadText(kTypes, "parametrosTiposIA.xml"));
    EXPECT_TRUE(types.getIssues().empty());
    // find returns a pointer into the loaded table, or nullptr for an unknown name.
    const TAITypeParams* melee = types.find("melee");
    ASSERT_NE(melee, nullptr);
    EXPECT_FLOAT_EQ(melee->life, 30.0f);
    EXPECT_FLOAT_EQ(melee->speed, 6.0f);
    EXPECT_FLOAT_EQ(melee->speedSpread, 0.5f);
    EXPECT_FLOAT_EQ(melee->waypointWait, 2.0f);
    EXPECT_FLOAT_EQ(melee->waypointWaitSpread, 0.25f);
    EXPECT_FLOAT_EQ(melee->maxDistanceToPlayer, 5.0f);
    EXPECT_FLOAT_EQ(melee->maxDistanceSpread, 1.0f);
    EXPECT_FLOAT_EQ(melee->weaponReach, 3.0f);
    EXPECT_FLOAT_EQ(melee->weaponReachSpread, 0.2f);
    EXPECT_FLOAT_EQ(melee->minAttackDistance, 1.0f);
    EXPECT_FLOAT_EQ(melee->minAttackDistanceSpread, 0.1f);
    EXPECT_FLOAT_EQ(melee->attackImpactMoment, 12.0f) << "moments are kept as written";
    EXPECT_FLOAT_EQ(melee->attackDuration, 27.0f);
    EXPECT_FLOAT_EQ(melee->attackDamage, 9.0f);
    EXPECT_FLOAT_EQ(melee->specialProbability, 15.0f);
    ASSERT_EQ(melee->specialAttacks.size(), 2u);
    EXPECT_EQ(melee->specialAttacks[0].animation, "attack");
    EXPECT_FLOAT_EQ(melee->specialAttacks[0].impactMoment, 18.0f);
    EXPECT_FLOAT_EQ(melee->specialAttacks[1].damage, 25.0f);
    // A special attack without momento_impacto or duracion_total holds -1 for both.
    EXPECT_FLOAT_EQ(melee->specialAttacks[1].impactMoment, -1.0f);
    EXPECT_FLOAT_EQ(melee->specialAttacks[1].totalDuration, -1.0f);
    // Untouched values keep the start values.
    EXPECT_FLOAT_EQ(melee->watchDistance, 10.0f);
    // probabilidad_ataque is absent from the sample, so attackProbability keeps 10.
    EXPECT_FLOAT_EQ(melee->attackProbability, 10.0f);
    // animation takes a state ID, so ID 1 (PATROL) gives "walk". The table holds 3 names because
    // its size attribute is 3.
    EXPECT_EQ(melee->states.animation(1), "walk");
    EXPECT_EQ(melee->states.names.size(), 3u);

    // A type given by its element alone has the start values and no states.
    const TAITypeParams* bare = types.find("bare");
    ASSERT_NE(bare, nullptr);
    EXPECT_FLOAT_EQ(bare->life, 25.0f);
    EXPECT_FLOAT_EQ(bare->speed, 5.0f);
    EXPECT_FLOAT_EQ(bare->waypointEpsilon, 0.35f);
    EXPECT_FLOAT_EQ(bare->attackDuration, 25.0f);
    EXPECT_TRUE(bare->specialAttacks.empty());
    EXPECT_TRUE(bare->states.names.empty());

    // The table before the first type belongs to the empty name.
    const TAITypeParams* fallback = types.find("");
    // The states table read before any tipoIA is stored under the empty name.
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->states.animation(0), "idle");
}

TEST(XMLTiposIATest, LookupOfAMissingTypeCreatesNothing) {
    XMLTiposIA types;
    ASSERT_TRUE(types.loadText("<t><tipoIA name='melee'/></t>"));
    EXPECT_EQ(types.find("jimbo"), nullptr);
    // No table precedes the type here, so no entry exists under the empty name either.
    EXPECT_EQ(types.find(""), nullptr);
    EXPECT_EQ(types.getTypes().size(), 1u);
}

// A repeated type starts over from the start values and loses its special
// attacks, but keeps the state table it had.
TEST(XMLTiposIATest, RepeatedTypeResetsValuesAndKeepsItsStates) {
    XMLTiposIA types;
    // The second tipoIA 'a' starts the type over: life 80 goes back to 25 and the special attack
    // is dropped. The states table read in between stays, and speed 3 is applied afterwards.
    ASSERT_TRUE(
        types.loadText("<t><tipoIA name='a'/><enemy_vida value='80'/>"
                       "<ataque_especial danyo='3'/>"
                       "<states size='2'/><state ID='0' name='IDLE' anim='idle'/>"
                       "<tipoIA name='a'/><speed value='3'/></t>"));
    const TAITypeParams* a = types.find("a");
    ASSERT_NE(a, nullptr);
    EXPECT_FLOAT_EQ(a->life, 25.0f);
    EXPECT_TRUE(a->specialAttacks.empty());
    EXPECT_EQ(a->states.animation(0), "idle");
    EXPECT_FLOAT_EQ(a->speed, 3.0f);
    EXPECT_FLOAT_EQ(a->speedSpread, 0.0f) << "a missing delta is no spread";
}

// A present element without its attribute stores the attribute's default,
// which differs from the start value of an absent element.
TEST(XMLTiposIATest, PresentElementWithoutAttributeTakesTheAttributeDefault) {
    // Each case pairs an element with a pointer to a float member, so one loop can check several
    // fields.
    struct Case {
        const char* element;
        float TAITypeParams::*field;
        float want;
    } const kCases[] = {
        {"<speed/>", &TAITypeParams::speed, -1.0f},
        {"<step/>", &TAITypeParams::step, -1.0f},
        {"<watch_alpha/>", &TAITypeParams::watchAngle, -1.0f},
        {"<enemy_vida/>", &TAITypeParams::life, 25.0f},
        {"<probabilidad_ataque/>", &TAITypeParams::attackProbability, 10.0f},
        {"<ataque_normal/>", &TAITypeParams::attackDamage, -1.0f},
        {"<ataque_normal/>", &TAITypeParams::specialProbability, -1.0f},
    };
    // A fresh XMLTiposIA for each case keeps values from one case out of the next.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.element);
        XMLTiposIA types;
        ASSERT_TRUE(types.loadText(std::string("<t><tipoIA name='x'/>") + c.element + "</t>"));
        ASSERT_NE(types.find("x"), nullptr);
        // The ->* operator reads the member the case names. For example, <speed/> yields -1 where
        // an absent speed keeps 5.
        EXPECT_FLOAT_EQ(types.find("x")->*c.field, c.want);
    }
}

// Each bad value gives exactly one issue. Its line counts the newlines in the text from 1, and the
// issue text names the attribute or state at fault.
TEST(XMLTiposIATest, BadValuesAreReportedWithTheirLineAndTheRestLoads) {
    struct Case {
        const char* fault;
        const char* xml;
        int line;
        const char* mentions;
    } const kCases[] = {
        {"speed is a word", "<t>\n<tipoIA name='x'/>\n<speed value='quick'/>\n</t>", 3, "speed"},
        {"spread is not a number", "<t><tipoIA name='x'/>\n<alcance_arma delta='nan'/></t>", 2,
         "delta"},
        {"special damage is a word",
         "<t><tipoIA name='x'/>\n\n<ataque_especial danyo='much' animacion='a'/></t>", 3, "danyo"},
        {"state beyond the table", "<t><tipoIA name='x'/><states size='1'/>\n<state ID='0'/></t>",
         2, "'ID' 0"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.fault);
        XMLTiposIA types;
        // loadText still returns true when issues were reported.
        EXPECT_TRUE(types.loadText(c.xml, "parametrosTiposIA.xml"));
        ASSERT_EQ(types.getIssues().size(), 1u);
        EXPECT_EQ(types.getIssues()[0].line, c.line);
        EXPECT_NE(types.getIssues()[0].text.find(c.mentions), std::string::npos)
            << types.getIssues()[0].text;
        // The bad value does not stop the type from being stored.
        EXPECT_NE(types.find("x"), nullptr);
    }
}

}  // namespace
