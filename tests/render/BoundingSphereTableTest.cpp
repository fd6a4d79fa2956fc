/*
 * Tests CBoundingSphereTable, which maps mesh names to radii read from the bs elements of an XML
 * text or file. The tests check that a lookup of an unknown name returns 1 and also adds that
 * name, that each load replaces the whole table, and that a failed load is reported by exactly one
 * warning. A parse error keeps the entries read before it, while a file that cannot be read leaves
 * the table empty.
 */
#include "base/Log.h"
#include "render/BoundingSphereTable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Records of at least a warning that contain the text.
int warningsNaming(const CLogCapture& log, const std::string& text) {
    int n = 0;
    for (const LogRecord& record : log.records()) {
        // A match adds 1 and a non-match adds 0 through the bool-to-int conversion, so n counts
        // the matching records.
        n += record.level >= LogLevel::Warning && record.text.find(text) != std::string::npos;
    }
    return n;
}

}  // namespace

TEST(BoundingSphereTableTest, RadiiAndTheirDefaults) {
    CBoundingSphereTable table;
    ASSERT_TRUE(
        table.loadText("<spheres>\n"
                       "  <bs mesh='crate.mesh' radius='1.5'/>\n"
                       "  <bs mesh='rock.mesh'/>\n"
                       "  <bs radius='7'/>\n"
                       "  <bs mesh='crate.mesh' radius='2.25'/>\n"
                       "  <other mesh='tree.mesh' radius='9'/>\n"
                       "</spheres>"));
    struct Row {
        const char* fault;
        const char* mesh;
        float radius;
    };
    // The loaded text makes three entries: crate.mesh, rock.mesh and the empty name. The lookups
    // of tree.mesh and unknown.mesh each add one more, which gives the 5 checked below.
    const Row rows[] = {
        {"a repeated name takes the later radius", "crate.mesh", 2.25f},
        {"a bs without radius gives 0", "rock.mesh", 0.0f},
        {"a bs without mesh enters the empty name", "", 7.0f},
        {"other elements are ignored", "tree.mesh", 1.0f},
        {"an unknown name gives 1", "unknown.mesh", 1.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        EXPECT_FLOAT_EQ(table.getRadius(row.mesh), row.radius);
    }
    // Unknown names were entered with 1.0.
    EXPECT_EQ(table.size(), 5u);
}

TEST(BoundingSphereTableTest, LoadReplacesTheWholeTable) {
    CBoundingSphereTable table;
    ASSERT_TRUE(table.loadText("<s><bs mesh='a' radius='3'/><bs mesh='b' radius='4'/></s>"));
    ASSERT_TRUE(table.loadText("<s><bs mesh='b' radius='5'/></s>"));
    // The size is checked before the lookup of a, because that lookup adds a again with 1.0.
    EXPECT_EQ(table.size(), 1u);
    EXPECT_FLOAT_EQ(table.getRadius("b"), 5.0f);
    EXPECT_FLOAT_EQ(table.getRadius("a"), 1.0f);
}

TEST(BoundingSphereTableTest, BrokenOrMissingFileIsReported) {
    CLogCapture log;
    CBoundingSphereTable table;
    // The file name is passed only so that the warning can name it.
    EXPECT_FALSE(table.loadText("<s><bs mesh='a' radius='3'/>\n<bs mesh='b'", "spheres.xml"));
    EXPECT_EQ(warningsNaming(log, "spheres.xml"), 1) << "one line for the fault";
    EXPECT_FLOAT_EQ(table.getRadius("a"), 3.0f);  // what was read before the error
    log.clear();
    EXPECT_FALSE(table.load(std::string(DROVANTA_BINARY_DIR) + "/no_such_spheres.xml"));
    EXPECT_EQ(warningsNaming(log, "no_such_spheres.xml"), 1) << "one line for the fault";
    // The failed file load leaves the table empty, although the earlier parse had left a in it.
    EXPECT_EQ(table.size(), 0u);
}
