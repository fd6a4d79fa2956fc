/*
 * Covers the text parsers the loaders use. splitString splits text at any of a set of delimiter
 * characters, and parseFloats reads the leading number of each token. The fixed-size vector,
 * colour and matrix readers fill missing components with zero. Through an optional flag, they
 * report whether enough numbers were found.
 */
#include "base/Parse.h"

#include <gtest/gtest.h>

TEST(ParseTest, SplitStringTable) {
    struct Row {
        const char* fault;
        const char* text;
        const char* delimiters;
        std::vector<std::string> tokens;
    };
    // Each character of delimiters splits on its own, and runs of delimiters never produce empty
    // tokens, so leading, trailing and doubled delimiters disappear.
    const Row rows[] = {
        {"empty tokens never occur", ",1,,2,", ",", {"1", "2"}},
        {"several delimiter characters", "a b,c  ,d", " ,", {"a", "b", "c", "d"}},
        {"no delimiter in the text", "whole", " ", {"whole"}},
        {"only delimiters", "   ", " ", {}},
        {"empty text", "", " ", {}},
        {"name split at dots", "arbol.grande.mesh", ".", {"arbol", "grande", "mesh"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        EXPECT_EQ(splitString(r.text, r.delimiters), r.tokens);
    }
}

TEST(ParseTest, FloatsReadTheLeadingNumberOfEachToken) {
    const std::vector<float> expected = {1.0f, -2.5f, 0.0f, 3.0f, 1000.0f};
    // Each token gives one float from its leading number. "x" has no number and gives 0, "-2.5abc"
    // stops at the letters, and "1e3" keeps its exponent.
    EXPECT_EQ(parseFloats("1, -2.5abc x 3.  1e3"), expected);
    EXPECT_TRUE(parseFloats("").empty());
}

TEST(ParseTest, ShortTextsReadZerosAndSaySo) {
    struct Row {
        const char* fault;
        const char* text;
        Vec4 v4;
        bool complete4;
        Vec3 v3;
        bool complete3;
        Vec2 v2;
        bool complete2;
    };
    // With only " " as the delimiter, "1, 2, 3" gives the tokens "1,", "2," and "3". Each reads
    // its leading number, but there are only three tokens, so the four-component read is
    // incomplete and the three-component read is complete.
    const Row rows[] = {
        {"exact", "1 2 3 4", {1, 2, 3, 4}, true, {1, 2, 3}, true, {1, 2}, true},
        {"extra numbers are ignored",
         "1 2 3 4 5",
         {1, 2, 3, 4},
         true,
         {1, 2, 3},
         true,
         {1, 2},
         true},
        {"two numbers", "7 8", {7, 8, 0, 0}, false, {7, 8, 0}, false, {7, 8}, true},
        {"one number", "-1", {-1, 0, 0, 0}, false, {-1, 0, 0}, false, {-1, 0}, false},
        {"empty", "", {0, 0, 0, 0}, false, {0, 0, 0}, false, {0, 0}, false},
        {"commas after numbers", "1, 2, 3", {1, 2, 3, 0}, false, {1, 2, 3}, true, {1, 2}, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        // The flag starts at the opposite of the expected value, so the check fails unless the
        // parser writes it.
        bool complete = !r.complete4;
        EXPECT_EQ(parseVector4(r.text, " ", &complete), r.v4);
        EXPECT_EQ(complete, r.complete4);
        complete = !r.complete3;
        EXPECT_EQ(parseVector3(r.text, " ", &complete), r.v3);
        EXPECT_EQ(complete, r.complete3);
        complete = !r.complete2;
        EXPECT_EQ(parseVector2(r.text, " ", &complete), r.v2);
        EXPECT_EQ(complete, r.complete2);
    }
}

TEST(ParseTest, ColoursAreDividedBy255) {
    bool complete = false;
    // Each component is divided by 255: 127.5 gives 0.5 and 51 gives 0.2.
    Vec4 c = parseColor4("255 0 127.5 51", " ", &complete);
    EXPECT_TRUE(complete);
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_FLOAT_EQ(c.g, 0.0f);
    EXPECT_FLOAT_EQ(c.b, 0.5f);
    EXPECT_FLOAT_EQ(c.a, 0.2f);
    Vec3 c3 = parseColor3("255 255", " ", &complete);
    EXPECT_FALSE(complete);
    EXPECT_EQ(c3, Vec3(1, 1, 0));
    // Bytes written back as value * 255, truncated, must survive the trip.
    for (int byte = 0; byte <= 255; ++byte) {
        SCOPED_TRACE(byte);
        Vec3 v = parseColor3(std::to_string(byte) + " 0 0");
        EXPECT_EQ(static_cast<int>(v.r * 255.0f + 0.5f), byte);
    }
}

TEST(ParseTest, MatrixIsReadRowByRow) {
    bool complete = false;
    // The last row holds the translation, and [3][3] = 2 is the w term. transformCoord divides by
    // it, so the origin maps to (10,20,30)/2 = (5,10,15).
    Matrix m = parseMatrix("1 0 0 0  0 1 0 0  0 0 1 0  10 20 30 2", " ", &complete);
    EXPECT_TRUE(complete);
    EXPECT_EQ(matrixGetTranslation(m), Vec3(10, 20, 30));
    EXPECT_FLOAT_EQ(m[3][3], 2.0f);
    EXPECT_EQ(transformCoord(Vec3(0, 0, 0), m), Vec3(5, 10, 15));

    // Numbers past the sixteenth are dropped, and element n lands at [n/4][n%4].
    Matrix counting = parseMatrix("0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17");
    for (int n = 0; n < 16; ++n) {
        EXPECT_FLOAT_EQ(counting[n / 4][n % 4], static_cast<float>(n));
    }

    // Three numbers fill only row 0 and leave everything else zero, [3][3] included, so a short
    // matrix is not the identity.
    Matrix shortOne = parseMatrix("1 2 3", " ", &complete);
    EXPECT_FALSE(complete);
    EXPECT_FLOAT_EQ(shortOne[0][2], 3.0f);
    EXPECT_FLOAT_EQ(shortOne[0][3], 0.0f);
    EXPECT_FLOAT_EQ(shortOne[3][3], 0.0f);
}
