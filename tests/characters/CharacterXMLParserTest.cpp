/*
 * Checks the shared reading layer that character parsers build on. A small subclass sends a <v>
 * element through the checked float, int and bool readers and passes state elements to the shared
 * table reader, while XMLBarrilMenu drives the same table as a real parser. Each test loads text
 * with loadText, or a file with load, then inspects the fields, the recorded issues with their
 * file, line and text, and the state table. A bad value or an out-of-range state is recorded as an
 * issue while the load still succeeds. Only a missing or malformed document makes the load return
 * false.
 */
#include "characters/CharacterXMLParser.h"
#include "characters/XMLBarrilMenu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Reads <v f=".." i=".." b=".."/> through the checked readers, and the
// state table, so the shared pieces can be tried on their own.
class CValueReader : public CCharacterXMLParser {
public:
    // These start at zero, not at the readers' defaults, so a test can tell fields reset by a load
    // from fields that a <v> filled.
    float f = 0.0f;
    int i = 0;
    bool b = false;
    TStateTable states;

protected:
    // Runs at the start of each load, which the reload test relies on. A document without a <v>
    // therefore leaves zeros and an empty table instead of the previous document's values.
    void resetRecords() override {
        f = 0.0f;
        i = 0;
        b = false;
        states = TStateTable();
    }
    void onStartElement(const std::string& name, const XMLAttributes& attributes) override {
        // The table reader is tried first and returns true when it has consumed the element, so
        // state elements never reach the <v> branch.
        if (readStateElement(name, attributes, states)) {
            return;
        }
        if (name == "v") {
            // The last argument is the value used when the attribute is missing or cannot be read:
            // 7.5, 4 and true.
            f = readFloat(name, attributes, "f", 7.5f);
            i = readInt(name, attributes, "i", 4);
            b = readBool(name, attributes, "b", true);
        }
    }
};

TEST(CharacterXMLParserTest, GoodValuesAreReadAndMissingOnesTakeTheirDefault) {
    struct Case {
        const char* what;
        const char* xml;
        float f;
        int i;
        bool b;
    } const kCases[] = {
        {"all given", "<v f='-2.25' i='-3' b='false'/>", -2.25f, -3, false},
        {"all missing", "<v/>", 7.5f, 4, true},
        {"spaces around", "<v f=' 1.5 ' i=' 12 ' b='0'/>", 1.5f, 12, false},
        {"other spellings of true", "<v b='YES'/>", 7.5f, 4, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        CValueReader reader;
        ASSERT_TRUE(reader.loadText(c.xml, "values.xml"));
        EXPECT_TRUE(reader.getIssues().empty());
        EXPECT_FLOAT_EQ(reader.f, c.f);
        EXPECT_EQ(reader.i, c.i);
        EXPECT_EQ(reader.b, c.b);
    }
}

// A bad value is reported with its line and the attribute's name; a value
// that is no number falls back to the default, so no field is left
// undefined and the rest of the document still loads.
TEST(CharacterXMLParserTest, BadValuesAreReportedWithTheirLine) {
    struct Case {
        const char* fault;
        const char* xml;
        int line;
        const char* mentions;
        float f;
        int i;
        bool b;
    } const kCases[] = {
        {"float is a word", "<r>\n<v f='fast'/>\n</r>", 2, "'f'", 7.5f, 4, true},
        {"float is not a number", "<r>\n\n<v f='nan'/></r>", 3, "'f'", 7.5f, 4, true},
        {"float is infinite", "<v f='inf'/>", 1, "'f'", 7.5f, 4, true},
        {"float overflows", "<r>\n<v f='1e60'/></r>", 2, "'f'", 7.5f, 4, true},
        {"float has a unit", "<r>\n<v f='14 frames'/></r>", 2, "found '14 frames'; 14 used", 14.0f, 4, true},
        {"int is empty", "<r>\n<v i=''/></r>", 2, "'i'", 7.5f, 4, true},
        {"int overflows", "<r>\n<v i='99999999999'/></r>", 2, "found '99999999999'; 4 used", 7.5f, 4, true},
        {"int written as a decimal", "<r>\n<v i='3.5'/></r>", 2, "found '3.5'; 3 used", 7.5f, 3, true},
        {"bool is a word", "<r>\n<v b='maybe'/></r>", 2, "'b'", 7.5f, 4, true},
    };
    // A value with a readable leading number keeps that number: '14 frames' gives 14, and '3.5'
    // gives 3 for an int. An out-of-range int falls back to the default 4. In both cases the
    // message names what was found and what was used.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.fault);
        CValueReader reader;
        EXPECT_TRUE(reader.loadText(c.xml, "values.xml"));
        ASSERT_EQ(reader.getIssues().size(), 1u);
        EXPECT_EQ(reader.getIssues()[0].file, "values.xml");
        EXPECT_EQ(reader.getIssues()[0].line, c.line);
        EXPECT_NE(reader.getIssues()[0].text.find(c.mentions), std::string::npos)
            << reader.getIssues()[0].text;
        EXPECT_FLOAT_EQ(reader.f, c.f);
        EXPECT_EQ(reader.i, c.i);
        EXPECT_EQ(reader.b, c.b);
    }
}

TEST(CharacterXMLParserTest, StateTableNamesEachStateAndMapsItsAnimation) {
    XMLBarrilMenu reader;
    ASSERT_TRUE(
        reader.loadText("<barril>\n"
                        "  <states size='4'>\n"
                        "    <state ID='-1' name='INIT' anim='idle'/>\n"
                        "    <state ID='0' name='RESTING' anim='idle'/>\n"
                        "    <state ID='2' name='SELECTED'/>\n"
                        "    <state ID='1' name='RESTING' anim='walk'/>\n"
                        "  </states>\n"
                        "</barril>",
                        "barrel.xml"));
    EXPECT_TRUE(reader.getIssues().empty());
    const TStateTable& t = reader.getStates();
    // IDs run from -1, so a state's index is its ID plus one: ID 2, SELECTED, sits at index 3 of
    // the four.
    ASSERT_EQ(t.names.size(), 4u);
    EXPECT_EQ(t.names[0], "INIT") << "state -1 stands at index 0";
    EXPECT_EQ(t.names[3], "SELECTED");
    // A later state with the same name replaces the mapping for both.
    EXPECT_EQ(t.animation(0), "walk");
    EXPECT_EQ(t.animation(1), "walk");
    EXPECT_EQ(t.animation(-1), "idle");
    EXPECT_EQ(t.animation(2), "") << "a state without an animation changes none";
    // name and animation take an ID, not an index. ID 3 would be index 4, past the four entries,
    // so name gives a null pointer, as it does for ID -2, and animation(7) gives an empty string.
    EXPECT_EQ(t.name(3), nullptr);
    EXPECT_EQ(t.name(-2), nullptr);
    EXPECT_EQ(t.animation(7), "");
}

TEST(CharacterXMLParserTest, NewStatesElementStartsTheTableAfresh) {
    XMLBarrilMenu reader;
    ASSERT_TRUE(
        reader.loadText("<b><states size='3'><state ID='0' name='A' anim='a'/></states>"
                        "<states size='2'><state ID='-1' name='B' anim='b'/></states></b>"));
    EXPECT_TRUE(reader.getIssues().empty());
    // The second <states> starts a table of size 2. ID 0, at index 1, is unnamed in it, and the
    // first table's 'A' mapping is gone.
    ASSERT_EQ(reader.getStates().names.size(), 2u);
    EXPECT_EQ(reader.getStates().names[1], "");
    EXPECT_EQ(reader.getStates().anims.count("A"), 0u);
    EXPECT_EQ(reader.getStates().animation(-1), "b");
}

// A state the table does not cover would be written outside it: it is
// reported and left out; the states that fit still load.
TEST(CharacterXMLParserTest, StatesOutsideTheTableAreReportedAndLeftOut) {
    // A size covers IDs -1 to size - 2, so with size 3 an ID of 2 is one past the end. A missing
    // ID reads as -1, which still needs a size of at least 1. A negative size leaves an empty
    // table, and a huge one is cut to kMaxStates.
    struct Case {
        const char* fault;
        const char* xml;
        int line;
        const char* mentions;
        std::size_t size;
    } const kCases[] = {
        {"ID at the size", "<b>\n<states size='3'/>\n<state ID='2' name='X' anim='x'/></b>", 3,
         "'ID' 2", 3},
        {"ID below -1", "<b><states size='3'/>\n\n<state ID='-2' name='X' anim='x'/></b>", 3,
         "'ID' -2", 3},
        {"state before any states", "<b>\n<state ID='0' name='X' anim='x'/></b>", 2, "size 0", 0},
        {"missing ID reads -1 but size 0", "<b><states size='0'/>\n<state name='X'/></b>", 2,
         "'ID' -1", 0},
        {"negative size", "<b>\n<states size='-4'/></b>", 2, "negative", 0},
        {"size beyond any table", "<b>\n<states size='2000000000'/></b>", 2, "cut",
         CCharacterXMLParser::kMaxStates},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.fault);
        XMLBarrilMenu reader;
        EXPECT_TRUE(reader.loadText(c.xml, "barrel.xml"));
        ASSERT_EQ(reader.getIssues().size(), 1u);
        EXPECT_EQ(reader.getIssues()[0].line, c.line);
        EXPECT_NE(reader.getIssues()[0].text.find(c.mentions), std::string::npos)
            << reader.getIssues()[0].text;
        EXPECT_EQ(reader.getStates().names.size(), c.size);
        EXPECT_EQ(reader.getStates().anims.count("X"), 0u);
    }
}

TEST(CharacterXMLParserTest, ReloadingStartsFromTheDefaults) {
    CValueReader reader;
    ASSERT_TRUE(reader.loadText("<r><v f='1' i='2' b='false'/><states size='2'/></r>"));
    ASSERT_TRUE(reader.loadText("<r/>"));
    // '<r/>' has no <v> and no <states>, so the zeros and the empty table come from resetRecords,
    // not from the readers' defaults.
    EXPECT_FLOAT_EQ(reader.f, 0.0f);
    EXPECT_EQ(reader.i, 0);
    EXPECT_TRUE(reader.states.names.empty());
}

TEST(CharacterXMLParserTest, MissingOrBrokenFileFailsWithoutThrowing) {
    XMLBarrilMenu reader;
    EXPECT_FALSE(reader.load("./no/such/parametrosBarrilMenu.xml"));
    ASSERT_FALSE(reader.getIssues().empty());
    EXPECT_NE(reader.getError().find("not found"), std::string::npos);
    EXPECT_FALSE(reader.loadText("<b><states size='2'>\n<state ID='0'</b>", "cut.xml"));
    EXPECT_EQ(reader.getIssues().back().line, 2);
}

}  // namespace
