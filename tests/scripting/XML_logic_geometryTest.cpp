/*
 * Tests how logic trigger boxes are read from XML, first by the reader alone and then through
 * CLogic's loadTriggersText and loadTriggers. Those two report problems as issues with file and
 * line and log them at warning level. A box with a fault in any required attribute is left out,
 * while the boxes around it are still made. Extra trailing numbers are reported, but the box is
 * kept and built from the leading ones. A malformed file keeps what came before the fault, and a
 * missing file empties the list.
 */
#include "scripting/XML_logic_geometry.h"

#include "base/Log.h"
#include "scripting/Logic.h"
#include "tests/TempDir.h"
#include "tests/scripting/RecordingLogicWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(XML_logic_geometryTest, ReadsEveryFieldAndDefaults) {
    XML_logic_geometry reader;
    // The first box comes before the empty logic_geometry element, which clears the list, so only
    // the ID -7 box is checked.
    ASSERT_TRUE(reader.parseText("<x><logic_box posicion='1 2 3' tamanyo='4, 5, 6'"
                                 " rotacion='0 0 0 2' onExit='True' onStay='no'/>"
                                 "<logic_geometry/>"
                                 "<logic_box ID='-7' posicion='1 2 3' tamanyo='1 1 1'"
                                 " rotacion='0 1 0 0' onFirstEnter='1' onEnter='yes'/></x>",
                                 "t.xml"));
    ASSERT_EQ(reader.boxes.size(), 1u) << "logic_geometry empties the list";
    const LogicBoxDesc& b = reader.boxes[0];
    EXPECT_EQ(b.id, -7);
    EXPECT_EQ(b.position, Vec3(1, 2, 3));
    // The file lists the quaternion's w last while Quat takes it first: '0 1 0 0' becomes Quat(0,
    // 0, 1, 0).
    EXPECT_EQ(b.rotation, Quat(0, 0, 1, 0));
    // '1' and 'yes' read as true, and flags the box leaves out read as false.
    EXPECT_TRUE(b.onFirstEnter && b.onEnter && !b.onExit && !b.onStay);

    XML_logic_geometry other;
    ASSERT_TRUE(other.parseText("<logic_box posicion='1 2 3' tamanyo='4 5 6'"
                                " rotacion='0 0 0 2' onExit='True'/>",
                                "t.xml"));
    ASSERT_EQ(other.boxes.size(), 1u);
    // Without an ID attribute a box gets -1.
    EXPECT_EQ(other.boxes[0].id, -1);
    EXPECT_EQ(other.boxes[0].size, Vec3(4, 5, 6));
    EXPECT_EQ(other.boxes[0].rotation, Quat(1, 0, 0, 0)) << "normalised";
    // 'True' is accepted as true as well.
    EXPECT_TRUE(other.boxes[0].onExit);
}

// One box that must be refused: its XML up to and including the bad box, the line the first issue
// names, and a piece of the issue text.
struct BadBox {
    const char* fault;
    const char* xml;
    int line;
    const char* mentions;
};

const BadBox kBadBoxes[] = {
    {"position missing", "<logic_geometry>\n<logic_box tamanyo='1 1 1' rotacion='0 0 0 1'/>\n",
     2, "'posicion': missing"},
    {"position short", "<logic_geometry>\n\n<logic_box posicion='1 2' tamanyo='1 1 1'"
                       " rotacion='0 0 0 1'/>\n",
     3, "'posicion': expected 3 numbers, found '1 2'"},
    {"size with a word", "<logic_geometry>\n<logic_box posicion='1 2 3' tamanyo='1 x 1'"
                         " rotacion='0 0 0 1'/>\n",
     2, "'tamanyo'"},
    {"size not positive", "<logic_geometry>\n<logic_box posicion='1 2 3' tamanyo='1 0 1'"
                          " rotacion='0 0 0 1'/>\n",
     2, "above 0"},
    {"rotation of three", "<logic_geometry>\n<logic_box posicion='1 2 3' tamanyo='1 1 1'"
                          " rotacion='0 0 1'/>\n",
     2, "'rotacion': expected 4"},
    {"zero rotation", "<logic_geometry>\n<logic_box posicion='1 2 3' tamanyo='1 1 1'"
                      " rotacion='0 0 0 0'/>\n",
     2, "zero quaternion"},
    {"id not a number", "<logic_geometry>\n<logic_box ID='uno' posicion='1 2 3' tamanyo='1 1 1'"
                        " rotacion='0 0 0 1'/>\n",
     2, "'ID': expected an integer, found 'uno'"},
    {"id too large", "<logic_geometry>\n<logic_box ID='99999999999' posicion='1 2 3'"
                     " tamanyo='1 1 1' rotacion='0 0 0 1'/>\n",
     2, "'ID'"},
    {"infinite position", "<logic_geometry>\n<logic_box posicion='1 inf 3' tamanyo='1 1 1'"
                          " rotacion='0 0 0 1'/>\n",
     2, "'posicion'"},
};

TEST(XML_logic_geometryTest, BadBoxIsReportedWithItsLineAndLeftOut) {
    for (const BadBox& c : kBadBoxes) {
        SCOPED_TRACE(c.fault);
        // A valid box with ID 5 follows each bad one, so the test also shows that one refused box
        // does not stop the rest of the file.
        const std::string xml = std::string(c.xml) +
                                "<logic_box ID='5' posicion='0 0 0' tamanyo='1 1 1'"
                                " rotacion='0 0 0 1'/>\n</logic_geometry>";
        // A fresh world, host and log capture for each row keeps issues and triggers from carrying
        // over between rows.
        CRecordingLogicWorld world;
        CLogic logic;
        logic.setWorld(&world);
        CLogCapture log;
        std::vector<LoadIssue> issues;
        // Any issue makes loadTriggersText return false, even though the file parses and the good
        // box is made.
        EXPECT_FALSE(logic.loadTriggersText(xml, "nivel_0/triggers.xml", &issues));
        ASSERT_FALSE(issues.empty());
        EXPECT_EQ(issues[0].file, "nivel_0/triggers.xml");
        EXPECT_EQ(issues[0].line, c.line);
        EXPECT_NE(issues[0].text.find(c.mentions), std::string::npos) << issues[0].text;
        // The log line starts with file:line, for example nivel_0/triggers.xml:2 for most rows.
        EXPECT_TRUE(log.contains("nivel_0/triggers.xml:" + std::to_string(c.line),
                                 LogLevel::Warning));
        // The good box after it is still made.
        ASSERT_EQ(logic.getTriggers().size(), 1u);
        EXPECT_EQ(logic.getTriggers()[0]->id, 5);
    }
}

// Vectors in the level files count by their first numbers: a trailing extra
// value is reported, and the box is still made from the leading ones.
TEST(XML_logic_geometryTest, ExtraNumbersAreReportedAndTheBoxIsKept) {
    struct Row {
        const char* fault;
        const char* attributes;
        const char* mentions;
        Vec3 position;
        Vec3 size;
        Quat rotation;
    };
    // Each row expects the box built from the leading three or four numbers, with the w-last
    // rotation reordered as above.
    const Row kRows[] = {
        {"position with a fourth value drops the box",
         "posicion='1 2 3 9' tamanyo='4 5 6' rotacion='0 0 0 1'", "'posicion'", Vec3(1, 2, 3),
         Vec3(4, 5, 6), Quat(1, 0, 0, 0)},
        {"size with a fourth value drops the box",
         "posicion='1 2 3' tamanyo='4 5 6 7' rotacion='0 0 0 1'", "'tamanyo'", Vec3(1, 2, 3),
         Vec3(4, 5, 6), Quat(1, 0, 0, 0)},
        {"rotation with a fifth value drops the box",
         "posicion='1 2 3' tamanyo='4 5 6' rotacion='0 1 0 0 5'", "'rotacion'", Vec3(1, 2, 3),
         Vec3(4, 5, 6), Quat(0, 0, 1, 0)},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.fault);
        CRecordingLogicWorld world;
        CLogic logic;
        logic.setWorld(&world);
        CLogCapture log;
        std::vector<LoadIssue> issues;
        logic.loadTriggersText(std::string("<logic_geometry>\n<logic_box ID='3' ") +
                                   row.attributes + "/>\n</logic_geometry>",
                               "nivel_0/triggers.xml", &issues);
        ASSERT_EQ(logic.getTriggers().size(), 1u);
        const TLogicBox& box = *logic.getTriggers()[0];
        EXPECT_EQ(box.id, 3);
        EXPECT_EQ(box.position, row.position);
        EXPECT_EQ(box.size, row.size);
        EXPECT_EQ(box.rotation, row.rotation);
        ASSERT_EQ(issues.size(), 1u);
        EXPECT_EQ(issues[0].line, 2);
        EXPECT_NE(issues[0].text.find(row.mentions), std::string::npos) << issues[0].text;
    }
}

TEST(XML_logic_geometryTest, MalformedOrMissingFileKeepsTheBoxesReadBefore) {
    CRecordingLogicWorld world;
    CLogic logic;
    logic.setWorld(&world);
    CLogCapture log;
    std::vector<LoadIssue> issues;
    EXPECT_FALSE(logic.loadTriggersText(
        "<logic_geometry>\n<logic_box ID='1' posicion='0 0 0' tamanyo='1 1 1' rotacion='0 0 0 1'/>\n"
        "<logic_box ID='2'\n",
        "broken.xml", &issues));
    EXPECT_EQ(logic.getTriggers().size(), 1u);
    // Exactly one record at warning level or above may name broken.xml.
    int lines = 0;
    for (const LogRecord& record : log.records()) {
        lines += record.level >= LogLevel::Warning &&
                 record.text.find("broken.xml") != std::string::npos;
    }
    EXPECT_EQ(lines, 1) << "one line for the fault";

    issues.clear();
    TempDir dir;
    // The temporary dir is empty, so triggers.xml is not found; the failed load also leaves the
    // trigger list empty, dropping box 1 from the load before.
    EXPECT_FALSE(logic.loadTriggers(dir.file("") + "/", "triggers.xml", &issues));
    EXPECT_TRUE(logic.getTriggers().empty());
    ASSERT_FALSE(issues.empty());
    EXPECT_NE(issues[0].text.find("not found"), std::string::npos);
}

}  // namespace
