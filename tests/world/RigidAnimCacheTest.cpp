/*
 * Checks the rigid animation cache against XML files written into a folder made for each test. A
 * record is read once, and the same pointer is returned for that name afterwards. A missing,
 * malformed or inconsistent file still yields a non-null record, and a warning is logged.
 */
#include "base/Log.h"
#include "world/RigidAnimCache.h"
#include "world/RigidAnimData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

class RigidAnimCacheTest : public testing::Test {
protected:
    void SetUp() override {
        // The folder is named after the running test so tests never share files; TearDown removes
        // it.
        folder_ = std::string(DROVANTA_BINARY_DIR) + "/rigid_cache_" +
                  testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
        std::filesystem::create_directories(folder_);
        cache_.setFolder(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    void write(const std::string& file, const std::string& text) {
        // The temporary stream is closed at the end of the statement, so the text is on disk
        // before the cache reads it.
        std::ofstream(folder_ + file) << text;
    }
    std::string folder_;
    CRigidAnimCache cache_;
};

}  // namespace

TEST_F(RigidAnimCacheTest, ReadsTheRecordOnceAndSharesIt) {
    write("door.xml",
          "<anim>\n"
          " <Name value='door'/><Duration value='2.5'/><NumSamples value='2'/>\n"
          " <DurationPerTick value='0.0333'/>\n"
          " <S frame='0' value='1 2 3 0 0 0 1'/>\n"
          " <S value='4 5 6 0 0.7071 0 0.7071'/>\n"
          "</anim>\n");
    TRigidAnimData* door = cache_.get("door.xml");
    // Removing the file shows that the second get is served from the cache and does not read the
    // file again.
    std::filesystem::remove(folder_ + "door.xml");
    EXPECT_EQ(cache_.get("door.xml"), door);
    EXPECT_EQ(door->Name, "door");
    EXPECT_FLOAT_EQ(door->Duration, 2.5f);
    EXPECT_EQ(door->NumSamples, 2);
    EXPECT_FLOAT_EQ(door->DurationPerTick, 0.0333f);
    ASSERT_EQ(door->keys.size(), 2u);
    EXPECT_FLOAT_EQ(door->keys[0].x, 1.0f);
    EXPECT_FLOAT_EQ(door->keys[0].qw, 1.0f);
    // The second sample has no frame attribute, and the record holds -1 for it.
    EXPECT_FLOAT_EQ(door->keys[1].frame, -1.0f);
    EXPECT_FLOAT_EQ(door->keys[1].z, 6.0f);
    EXPECT_FLOAT_EQ(door->keys[1].qy, 0.7071f);
}

TEST_F(RigidAnimCacheTest, FaultyFilesGiveSafeRecords) {
    struct Row {
        const char* fault;
        const char* text;  // null: no file
        std::size_t keys;
        int numSamples;
        const char* logged;
    };
    // Header values stay at -1 where nothing set them. NumSamples 9 with one key is cut to 1, a
    // key with only two numbers is still stored, and malformed XML gives no keys.
    const Row rows[] = {
        {"missing file", nullptr, 0, -1, "not found"},
        {"more samples than keys", "<a><NumSamples value='9'/><S value='0 0 0 0 0 0 1'/></a>", 1, 1,
         "NumSamples 9"},
        {"short key value", "<a>\n<S value='1 2'/></a>", 1, -1, "expected 7 numbers"},
        {"malformed xml", "<a><S value='0 0 0 0 0 0 1'/>", 0, -1, "XML Parser error"},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        // Each row uses a new file name, so no row gets a record cached by an earlier row.
        std::string file = "case" + std::to_string(n++) + ".xml";
        if (row.text != nullptr) {
            write(file, row.text);
        }
        // The capture is made per row, so each row's warning is checked on its own.
        CLogCapture log;
        TRigidAnimData* record = cache_.get(file);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->keys.size(), row.keys);
        EXPECT_EQ(record->NumSamples, row.numSamples);
        EXPECT_TRUE(log.contains(row.logged, LogLevel::Warning));
    }
}
