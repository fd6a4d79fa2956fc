/*
 * Checks XMLCombosParser, which reads combo moves. Each combo element opens a move found by its
 * name, and the damage, bloqueoPies and transition elements that follow fill in the move opened
 * last. Frame counts become seconds at 30 frames a second, while damage amounts and radii keep
 * their raw values. Button tokens turn into integers through comboButtonFromName. A fault becomes
 * an issue that records its line, and loadText still returns true.
 */
#include "characters/XMLCombosParser.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Worked conversions: duracion 24 becomes 24/30 = 0.8 s, and windowIn 6 becomes 0.2 s. Transitions
// stay in file order, with DEBIL giving 7 and FUERTE giving 6. A transition without numBalas costs
// 0 bullets. The bare move has no damage element, so its damage start is the default of -1 frame,
// which is -1/30 s.
TEST(XMLCombosParserTest, MovesAreReadInSecondsWithTheirTransitionsInOrder) {
    XMLCombosParser combos;
    ASSERT_TRUE(combos.loadText(R"(<combos>
  <combo name="adebil1" duracion="24" blendout="true" blendoutInicio="18">
    <damage damageAmount="8" damageMomentInicio="6" damageMomentFin="12" radius="1"/>
    <bloqueoPies comienzaBloqueado="true" inicioBloqueo1="3" finBloqueo1="9" inicioBloqueo2="15" finBloqueo2="21"/>
    <transition buttonID="DEBIL" nextAnimation="adebil2" windowIn="6" windowOut="20" transition="16"/>
    <transition buttonID="FUERTE" nextAnimation="area" windowIn="7" windowOut="19" transition="15" numBalas="2"/>
  </combo>
  <combo name="adebil2" duracion="30"/>
</combos>)",
                                "diagramaCombos.xml"));
    EXPECT_TRUE(combos.getIssues().empty());
    const TComboRecord* m = combos.find("adebil1");
    ASSERT_NE(m, nullptr);
    EXPECT_FLOAT_EQ(m->duration, 24.0f / 30.0f);
    EXPECT_TRUE(m->blendOut);
    EXPECT_FLOAT_EQ(m->blendOutStart, 18.0f / 30.0f);
    EXPECT_FLOAT_EQ(m->damageAmount, 8.0f) << "damage is not a time";
    EXPECT_FLOAT_EQ(m->radius, 1.0f);
    EXPECT_FLOAT_EQ(m->damageStart, 6.0f / 30.0f);
    EXPECT_FLOAT_EQ(m->damageEnd, 12.0f / 30.0f);
    EXPECT_TRUE(m->feetLockedAtStart);
    EXPECT_FLOAT_EQ(m->lockWindow1Start, 3.0f / 30.0f);
    EXPECT_FLOAT_EQ(m->lockWindow2End, 21.0f / 30.0f);
    ASSERT_EQ(m->transitions.size(), 2u);
    EXPECT_EQ(m->transitions[0].button, 7);
    EXPECT_EQ(m->transitions[0].nextAnimation, "adebil2");
    EXPECT_FLOAT_EQ(m->transitions[0].windowIn, 6.0f / 30.0f);
    EXPECT_FLOAT_EQ(m->transitions[0].windowOut, 20.0f / 30.0f);
    EXPECT_FLOAT_EQ(m->transitions[0].switchTime, 16.0f / 30.0f);
    EXPECT_EQ(m->transitions[0].bulletCost, 0);
    EXPECT_EQ(m->transitions[1].button, 6);
    EXPECT_EQ(m->transitions[1].bulletCost, 2);

    const TComboRecord* bare = combos.find("adebil2");
    ASSERT_NE(bare, nullptr);
    EXPECT_FALSE(bare->blendOut);
    EXPECT_FLOAT_EQ(bare->damageAmount, 0.0f);
    EXPECT_FLOAT_EQ(bare->damageStart, -1.0f / 30.0f);
    EXPECT_FLOAT_EQ(bare->lockWindow1End, 0.0f) << "no lock: the feet stay free";
    EXPECT_TRUE(bare->transitions.empty());
}

TEST(XMLCombosParserTest, MissingAttributesTakeTheirDefaults) {
    XMLCombosParser combos;
    // The damage and transition elements sit after the combo has closed, yet they still attach to
    // "m" because it is the move opened last. An empty damage element gives -1 for its amount and
    // radius. A move with no damage element at all gives 0.
    ASSERT_TRUE(
        combos.loadText("<c><combo name='m' blendoutInicio='9'/><damage/>"
                        "<transition/></c>"));
    const TComboRecord* m = combos.find("m");
    ASSERT_NE(m, nullptr);
    EXPECT_FLOAT_EQ(m->duration, -1.0f / 30.0f) << "a move without a duration ends at once";
    EXPECT_FALSE(m->blendOut);
    EXPECT_FLOAT_EQ(m->blendOutStart, 0.0f) << "the blend-out start is read only with blendout";
    EXPECT_FLOAT_EQ(m->damageAmount, -1.0f);
    EXPECT_FLOAT_EQ(m->radius, -1.0f);
    ASSERT_EQ(m->transitions.size(), 1u);
    EXPECT_EQ(m->transitions[0].button, kComboButtonNone);
    EXPECT_EQ(m->transitions[0].nextAnimation, "");
    EXPECT_FLOAT_EQ(m->transitions[0].switchTime, -1.0f / 30.0f);
}

// Only the eight exact tokens map to 0–3 and 6–9. Lowercase, a trailing space, two tokens run
// together and the empty string all give 18.
TEST(XMLCombosParserTest, ButtonTokensMatchWholeAndCaseSensitive) {
    struct Case {
        const char* token;
        int button;
    } const kCases[] = {
        {"IZQUIERDA", 0}, {"DERECHA", 1}, {"ARRIBA", 2},       {"ABAJO", 3},
        {"FUERTE", 6},    {"DEBIL", 7},   {"REVOLVER", 8},     {"BLOQUEAR", 9},
        {"debil", 18},    {"DEBIL ", 18}, {"FUERTEDEBIL", 18}, {"", 18},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string("'") + c.token + "'");
        EXPECT_EQ(comboButtonFromName(c.token), c.button);
    }
}

// A "combo" element restarts its damage and feet lock; a repeated move keeps
// its transitions and gains the new ones.
TEST(XMLCombosParserTest, RepeatedMoveRestartsDamageAndKeepsTransitions) {
    XMLCombosParser combos;
    combos.loadText(
        "<c><combo name='m' duracion='10'>"
        "<damage damageAmount='5'/><bloqueoPies comienzaBloqueado='1' finBloqueo1='4'/>"
        "<transition buttonID='DEBIL' nextAnimation='a'/></combo>"
        "<combo name='m' duracion='20'><transition buttonID='FUERTE' nextAnimation='b'/>"
        "</combo></c>");
    const TComboRecord* m = combos.find("m");
    ASSERT_NE(m, nullptr);
    // The second definition replaces the duration, 10/30 s becoming 20/30 s. It resets the damage
    // amount to 0 and clears the feet lock. It appends transition "b" after the kept transition
    // "a".
    EXPECT_FLOAT_EQ(m->duration, 20.0f / 30.0f);
    EXPECT_FLOAT_EQ(m->damageAmount, 0.0f);
    EXPECT_FALSE(m->feetLockedAtStart);
    EXPECT_FLOAT_EQ(m->lockWindow1End, 0.0f);
    ASSERT_EQ(m->transitions.size(), 2u);
    EXPECT_EQ(m->transitions[1].nextAnimation, "b");
}

// find only looks a move up: asking for an undefined name returns null and leaves the move count
// at 1.
TEST(XMLCombosParserTest, LookupOfAnUndefinedMoveCreatesNothing) {
    XMLCombosParser combos;
    ASSERT_TRUE(combos.loadText("<c><combo name='afuerte1'/></c>"));
    EXPECT_EQ(combos.find("adebil1"), nullptr);
    EXPECT_EQ(combos.getCombos().size(), 1u);
}

TEST(XMLCombosParserTest, FaultsAreReportedWithTheirLine) {
    struct Case {
        const char* fault;
        const char* xml;
        int line;
        const char* mentions;
    } const kCases[] = {
        {"unknown button", "<c><combo name='m'/>\n<transition buttonID='debil'/></c>", 2,
         "'debil'"},
        {"transition before any combo", "<c>\n<transition buttonID='DEBIL'/></c>", 2,
         "before any <combo>"},
        {"damage before any combo", "<c>\n\n<damage damageAmount='3'/></c>", 3,
         "before any <combo>"},
        {"duration is a word", "<c>\n<combo name='m' duracion='long'/></c>", 2, "duracion"},
        {"blendout is a word", "<c>\n<combo name='m' blendout='si'/></c>", 2, "blendout"},
        {"negative bullet cost",
         "<c><combo name='m'/>\n<transition buttonID='DEBIL' numBalas='-6'/></c>", 2, "numBalas"},
        {"move defined twice", "<c><combo name='m'/>\n<combo name='m'/></c>", 2, "again"},
    };
    // Each case must produce exactly one issue. The issue records the line of the faulty element
    // and contains the quoted fragment.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.fault);
        XMLCombosParser combos;
        EXPECT_TRUE(combos.loadText(c.xml, "diagramaCombos.xml"));
        ASSERT_EQ(combos.getIssues().size(), 1u);
        EXPECT_EQ(combos.getIssues()[0].line, c.line);
        EXPECT_NE(combos.getIssues()[0].text.find(c.mentions), std::string::npos)
            << combos.getIssues()[0].text;
    }
    // A negative cost would hand out bullets: it is paid as 0.
    XMLCombosParser combos;
    combos.loadText("<c><combo name='m'/><transition buttonID='DEBIL' numBalas='-6'/></c>");
    ASSERT_NE(combos.find("m"), nullptr);
    EXPECT_EQ(combos.find("m")->transitions.at(0).bulletCost, 0);
    // A transition or damage element that appears before any combo does not open a move with an
    // empty name.
    EXPECT_TRUE(combos.find("") == nullptr) << "an element outside a move made an unnamed move";
}

}  // namespace
