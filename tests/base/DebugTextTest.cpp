/*
 * Checks CDebugText, which keeps a top and a bottom list of coloured text lines, cuts each line to
 * 99 characters and gives each line's rectangle, 15 pixels high.
 */
#include "base/DebugText.h"

#include <gtest/gtest.h>

TEST(DebugTextTest, ListsHoldTwentyFiveLinesUntilCleared) {
    CDebugText text;
    text.init();
    // Each list gets 26 lines: the first 25 stay and the 26th is dropped. addLine without a list
    // flag goes to the top list.
    for (int i = 0; i < 26; ++i) {
        text.addLine("top " + std::to_string(i));
        text.addLine("bottom " + std::to_string(i), 0xFF00FF00, false);
    }
    EXPECT_EQ(text.getTopCount(), 25);
    EXPECT_EQ(text.getBottomCount(), 25);
    EXPECT_EQ(text.getTopLine(24).text, "top 24");
    EXPECT_EQ(text.getTopLine(0).colour, 0xFFFF0000u);
    EXPECT_EQ(text.getBottomLine(3).colour, 0xFF00FF00u);

    text.clear();
    EXPECT_EQ(text.getTopCount(), 0);
    text.addLine("again", 0xFF0000FF);
    EXPECT_EQ(text.getTopCount(), 1);
    EXPECT_EQ(text.getTopLine(0).text, "again");
    EXPECT_EQ(text.getTopLine(0).colour, 0xFF0000FFu);
}

TEST(DebugTextTest, LongLinesAreCut) {
    CDebugText text;
    text.init();
    std::string longLine(300, 'x');
    text.addLine(longLine);
    text.addLinef(0xFFFFFFFF, false, "%s and more %d", longLine.c_str(), 42);
    // %4.2f prints 10.125 as 10.12.
    text.addLinef(0xFFFFFFFF, true, "PLAYER POS: (%4.2f, %4.2f, %4.2f)", 1.0, -2.5, 10.125);
    EXPECT_EQ(text.getTopLine(0).text, std::string(99, 'x'));
    EXPECT_EQ(text.getBottomLine(0).text, std::string(99, 'x'));
    EXPECT_EQ(text.getTopLine(1).text, "PLAYER POS: (1.00, -2.50, 10.12)");
}

TEST(DebugTextTest, LineRectangles) {
    CDebugText::Rect top = CDebugText::topLineRect(2, 1024);
    EXPECT_EQ(top.top, 30);
    EXPECT_EQ(top.bottom, 45);
    EXPECT_EQ(top.right, 1024);
    CDebugText::Rect first = CDebugText::bottomLineRect(0, 1024, 768);
    EXPECT_EQ(first.top, 768 - 60);
    EXPECT_EQ(first.bottom, 768 - 45);
    CDebugText::Rect second = CDebugText::bottomLineRect(1, 1024, 768);
    EXPECT_EQ(second.top, 768 - 75);  // the bottom list grows upwards
}
