/*
 * Checks the tracker loader through its results. parseBracketedMatrix must take four bracketed
 * rows of three numbers, with or without blanks, give the first three rows w 0 and the last w 1,
 * and return false otherwise. CTrackerManager::loadText fills definitions keyed by tracker name
 * and owner mesh, and carries omitted values over from the tracker before. It records each problem
 * with its line in getIssues.
 */
#include "world/TrackerManager.h"
#include "world/XMLTrackers.h"

#include <gtest/gtest.h>

namespace {

TEST(XMLTrackersTest, BracketedMatricesNeedFourRowsOfThreeNumbers) {
    // Each row holds the message traced on failure, whether the text should parse, and what row 3
    // must hold afterwards.
    struct Row {
        const char* fault;
        const char* text;
        bool read;
        Vec4 lastRow;
    } const rows[] = {
        {"the spaced form was refused", "[ [1,0,0] [0,1,0] [0,0,1] [2,3,4] ]", true,
         Vec4(2, 3, 4, 1)},
        {"blanks inside the rows were not skipped",
         "[ [ 1 , 0 , 0 ] [0,1,0] [0,0,1] [0.5,-1,2e1] ]", true, Vec4(0.5f, -1, 20, 1)},
        {"the compact form was refused", "[[1,0,0][0,1,0][0,0,1][2,3,4]]", true,
         Vec4(2, 3, 4, 1)},
        {"the compact form with blanks was refused", "[[1,0,0] [0,1,0] [0,0,1] [-2,0.5,4]] ",
         true, Vec4(-2, 0.5f, 4, 1)},
        {"three compact rows were taken", "[[1,0,0][0,1,0][0,0,1]]", false, Vec4(9)},
        {"a row of two numbers was taken", "[ [1,0,0] [0,1,0] [0,0,1] [2,3] ]", false, Vec4(9)},
        {"empty text was taken", "", false, Vec4(9)},
        {"a number-free text was taken", "[ [a] [b] [c] [d] ]", false, Vec4(9)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        // Every lane starts at 9. A refused text must leave row 3 as 9,9,9,9, and an accepted one
        // must overwrite it with the fourth row and w 1.
        Matrix m(9.0f);
        m[3] = Vec4(9.0f);
        EXPECT_EQ(parseBracketedMatrix(r.text, m), r.read);
        EXPECT_EQ(m[3], r.lastRow);
        if (r.read) {
            EXPECT_EQ(m[0], Vec4(1, 0, 0, 0)) << "rows 1 to 3 take w 0";
            EXPECT_EQ(m[2], Vec4(0, 0, 1, 0));
        }
    }
}

// The loader keeps one set of working fields: what a tracker omits, it
// takes from the tracker before it.
TEST(XMLTrackersTest, OmittedElementsTakeThePreviousTrackersValues) {
    CTrackerManager m;
    ASSERT_TRUE(m.loadText(R"(<trackers>
<tracker propietario="a.mesh" anclaje_name="uno" atachado_a="mesh_bone_colision">
  <delta value="[ [1,0,0] [0,1,0] [0,0,1] [1,2,3] ]"/>
  <delta_posesion value="[ [1,0,0] [0,1,0] [0,0,1] [0,0.5,0] ]"/>
  <bone_name value="Bip01 R Hand"/>
  <colision tipo="1" tamanyo_caja="0.2 0.4 1.5" mover_obj="0 0.1 0"/>
</tracker>
<tracker propietario="a.mesh" anclaje_name="dos" atachado_a="mesh_bone_colision"/>
<tracker propietario="b.mesh" anclaje_name="uno" atachado_a="mesh"/>
</trackers>)"));
    // The tracker "dos" has no child elements, so every field checked below must come from "uno"
    // before it.
    const auto* dos =
        dynamic_cast<const TTrackerData_BoneColision*>(m.findDefinition("dos", "a.mesh"));
    ASSERT_NE(dos, nullptr);
    EXPECT_EQ(dos->offset[3], Vec4(1, 2, 3, 1));
    EXPECT_EQ(dos->collisionOffset[3], Vec4(0, 0.5f, 0, 1));
    EXPECT_EQ(dos->boneName, "Bip01 R Hand");
    EXPECT_EQ(dos->collisionTag, 1u);
    EXPECT_EQ(dos->boxSize, Vec3(0.2f, 0.4f, 1.5f));
    EXPECT_EQ(dos->boxPosition, Vec3(0, 0.1f, 0));

    // Only the b.mesh tracker follows "dos", and it still carries the offset first set on a.mesh's
    // "uno". A pair with an unknown owner or an unknown name finds nothing.
    const TTrackerData* other = m.findDefinition("uno", "b.mesh");
    ASSERT_NE(dynamic_cast<const TTrackerData_Mesh*>(other), nullptr)
        << "the same tracker name under another owner is another definition";
    EXPECT_EQ(other->offset[3], Vec4(1, 2, 3, 1));
    EXPECT_EQ(m.findDefinition("uno", "c.mesh"), nullptr);
    EXPECT_EQ(m.findDefinition("tres", "a.mesh"), nullptr);
}

TEST(XMLTrackersTest, UnknownKindsAndBadValuesAreReportedWithTheirLine) {
    CTrackerManager m;
    EXPECT_FALSE(m.loadText(R"(<trackers>
<tracker propietario="a.mesh" anclaje_name="uno" atachado_a="mesh"/>
<tracker propietario="a.mesh" anclaje_name="raro" atachado_a="bone">
</tracker>
<tracker propietario="a.mesh" anclaje_name="dos" atachado_a="mesh">
  <delta value="[[1,0,0][0,1,0][0,0,1]]"/>
  <colision tamanyo_caja="1 1"/>
</tracker>
<tracker propietario="a.mesh" anclaje_name="uno" atachado_a="mesh_bone"><bone_name value="b"/></tracker>
</trackers>)"));
    ASSERT_EQ(m.getIssues().size(), 3u);
    EXPECT_EQ(m.getIssues()[0].line, 4);
    EXPECT_NE(m.getIssues()[0].text.find("raro"), std::string::npos);
    EXPECT_EQ(m.getIssues()[1].line, 6);
    EXPECT_NE(m.getIssues()[1].text.find("delta"), std::string::npos);
    EXPECT_EQ(m.getIssues()[2].line, 7);
    EXPECT_NE(m.getIssues()[2].text.find("tamanyo_caja"), std::string::npos);
    EXPECT_EQ(m.findDefinition("raro", "a.mesh"), nullptr);
    ASSERT_NE(m.findDefinition("dos", "a.mesh"), nullptr) << "kept, with the previous offset";
    // No tracker before "dos" set a delta, so its offset is the identity that the working fields
    // start with.
    EXPECT_EQ(m.findDefinition("dos", "a.mesh")->offset, Matrix(1.0f));
    EXPECT_NE(dynamic_cast<const TTrackerData_Bone*>(m.findDefinition("uno", "a.mesh")), nullptr)
        << "a later definition of the pair replaces the earlier";
}

}  // namespace
