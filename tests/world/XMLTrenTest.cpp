/*
 * Drives CXMLTren on small <tren> texts. loadText fills one TTrenDefinition with pieces, aliens
 * and effects in file order, plus an explosion time that defaults to 1. getIssues then holds each
 * problem with its file, its line and one line of text. A faulty record is left out of the
 * definition, while an extra number is reported and the record kept; an XML error or a missing
 * file is reported with its name.
 */
#include "base/Log.h"
#include "world/XMLTren.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(XMLTrenTest, ReadsEveryRecordInFileOrder) {
    CXMLTren loader;
    ASSERT_TRUE(loader.loadText(R"(<tren>
  <vagones>
    <pieza name="locomotora" transform="1 0 0 0  0 1 0 0  0 0 1 0  26 0.5 -90 1"/>
    <pieza name="coal_vagon" transform="0 0 -1 0 0 1 0 0 1 0 0 0 26 0.5 -98 1"/>
  </vagones>
  <alien name="alien_tnt_1" pieza_vinculo="coal_vagon" posicion="26.5 2 -98" yaw="90"/>
  <alien name="alien_tnt_2" pieza_vinculo="coal_vagon" posicion="25.5 2 -97"/>
  <efecto name="chimenea" name_effect="efecto_humo.xml" pieza_vinculo="locomotora" posicion="26 4 -88"/>
</tren>)"));
    const TTrenDefinition& d = loader.getDefinition();
    EXPECT_FLOAT_EQ(d.explosionTime, 1.0f) << "the default explosion time";
    ASSERT_EQ(d.pieces.size(), 2u);
    EXPECT_EQ(d.pieces[0].name, "locomotora");
    // The 16 transform numbers fill the matrix row by row, so the 13th to 15th (26 0.5 -90) land
    // in row 3 and [3][2] is -90.
    EXPECT_FLOAT_EQ(d.pieces[0].transform[3][2], -90.0f) << "row by row: translation in row 3";
    // In the second piece the 3rd number, -1, goes to row 0 column 2, and the 9th, 1, goes to row
    // 2 column 0.
    EXPECT_FLOAT_EQ(d.pieces[1].transform[0][2], -1.0f);
    EXPECT_FLOAT_EQ(d.pieces[1].transform[2][0], 1.0f);
    ASSERT_EQ(d.aliens.size(), 2u);
    EXPECT_EQ(d.aliens[0].pieza_vinculo, "coal_vagon");
    EXPECT_FLOAT_EQ(d.aliens[0].position.x, 26.5f);
    // yaw is written in degrees and kept in radians, so 90 becomes about 1.5708. The second alien
    // has no yaw and gets 0.
    EXPECT_FLOAT_EQ(d.aliens[0].yaw, 90.0f * 3.1415927f / 180.0f);
    EXPECT_FLOAT_EQ(d.aliens[1].yaw, 0.0f);
    ASSERT_EQ(d.effects.size(), 1u);
    EXPECT_EQ(d.effects[0].name_effect, "efecto_humo.xml");
    EXPECT_FLOAT_EQ(d.effects[0].position.z, -88.0f);
}

TEST(XMLTrenTest, ExplosionTimeIsRead) {
    CXMLTren loader;
    ASSERT_TRUE(loader.loadText("<tren><tiempo_explosion value='2.5'/></tren>"));
    EXPECT_FLOAT_EQ(loader.getDefinition().explosionTime, 2.5f);
}

// One faulty document: the trace message, the text, the line its first issue must name, and a word
// that issue must contain.
struct BadTrain {
    const char* fault;
    const char* xml;
    int line;
    const char* mentions;
};

const BadTrain kBadTrains[] = {
    {"piece without a name",
     "<tren>\n<pieza transform='1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1'/>\n</tren>", 2, "name"},
    {"transform is short", "<tren>\n\n<pieza name='loco' transform='1 0 0'/>\n</tren>", 3,
     "transform"},
    {"transform has a word",
     "<tren>\n<pieza name='loco' transform='1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 x'/>\n</tren>", 2,
     "transform"},
    {"alien without a link", "<tren>\n<alien name='a' posicion='1 2 3'/>\n</tren>", 2,
     "pieza_vinculo"},
    {"alien position has two numbers",
     "<tren>\n\n\n<alien name='a' pieza_vinculo='v' posicion='1 2'/>\n</tren>", 4, "posicion"},
    {"effect without its definition",
     "<tren>\n<efecto name='e' pieza_vinculo='v' posicion='1 2 3'/>\n</tren>", 2, "name_effect"},
    {"effect position missing",
     "<tren>\n<efecto name='e' name_effect='h.xml' pieza_vinculo='v'/>\n</tren>", 2, "posicion"},
};

TEST(XMLTrenTest, BadRecordIsReportedWithItsLineAndLeftOut) {
    CLogCapture log;
    for (const BadTrain& c : kBadTrains) {
        SCOPED_TRACE(c.fault);
        CXMLTren loader;
        EXPECT_FALSE(loader.loadText(c.xml, "tren.xml"));
        ASSERT_FALSE(loader.getIssues().empty());
        EXPECT_EQ(loader.getIssues()[0].file, "tren.xml");
        EXPECT_EQ(loader.getIssues()[0].line, c.line);
        EXPECT_NE(loader.getIssues()[0].text.find(c.mentions), std::string::npos)
            << loader.getIssues()[0].text;
        const TTrenDefinition& d = loader.getDefinition();
        // Each document holds only its faulty record, so leaving it out empties all three lists.
        EXPECT_TRUE(d.pieces.empty() && d.aliens.empty() && d.effects.empty());
    }
}

TEST(XMLTrenTest, MalformedOrMissingFileIsReportedWithItsName) {
    CLogCapture log;
    CXMLTren loader;
    // The <pieza> tag is never closed, so the XML itself fails, and the parser notices it past the
    // first line.
    EXPECT_FALSE(loader.loadText("<tren>\n<pieza name='a'\n</tren>", "tren.xml"));
    ASSERT_FALSE(loader.getIssues().empty());
    EXPECT_EQ(loader.getIssues()[0].file, "tren.xml");
    EXPECT_GT(loader.getIssues()[0].line, 1);
    // The same loader is reused, and after this load the first issue names the missing path, not
    // the earlier parse error.
    EXPECT_FALSE(loader.load("./no/such/folder/tren.xml"));
    ASSERT_FALSE(loader.getIssues().empty());
    EXPECT_NE(loader.getIssues()[0].text.find("./no/such/folder/tren.xml"), std::string::npos);
}

// A record's fault is one line that names the record left out; a number
// past the ones a value holds is said and the record kept.
TEST(XMLTrenTest, EachFaultIsOneLineNamingTheRecordLeftOut) {
    // Each row gives one record, the exact issue text expected, and how many pieces survive. Only
    // a number past sixteen keeps its piece, and a word given as yaw keeps the alien with yaw 0.
    struct Row {
        const char* fault;
        const char* record;
        const char* said;
        std::size_t pieces;
    } const kRows[] = {
        {"a word in a transform", "<pieza name='loco' transform='1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 x'/>",
         "<pieza> 'transform': expected 16 numbers, found '1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 x'; the "
         "piece 'loco' is left out",
         0},
        {"an alien without a place", "<alien name='a' pieza_vinculo='loco'/>",
         "<alien> has no 'posicion'; the alien 'a' is left out", 0},
        {"a number past sixteen", "<pieza name='loco' transform='1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 9'/>",
         "<pieza> 'transform': expected 16 numbers, found '1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 9'; the "
         "first 16 used",
         1},
        {"a yaw that is a word",
         "<alien name='a' pieza_vinculo='loco' posicion='1 2 3' yaw='left'/>",
         "<alien> 'yaw': expected a number, found 'left'; 0 used", 0},
    };
    for (const Row& r : kRows) {
        SCOPED_TRACE(r.fault);
        CLogCapture log;
        CXMLTren loader;
        EXPECT_FALSE(loader.loadText(std::string("<tren>\n") + r.record + "\n</tren>", "tren.xml"));
        ASSERT_EQ(loader.getIssues().size(), 1u);
        EXPECT_EQ(loader.getIssues()[0].line, 2);
        EXPECT_EQ(loader.getIssues()[0].text, r.said);
        EXPECT_EQ(loader.getDefinition().pieces.size(), r.pieces);
        // Each fault must be logged exactly once, besides being stored in getIssues.
        EXPECT_EQ(log.records().size(), 1u);
    }
}

}  // namespace
