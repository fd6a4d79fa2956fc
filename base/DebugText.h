#pragma once

#include <cstdint>
#include <string>

// Short coloured text lines collected during a frame, in a top list and a
// bottom list of 25 lines each, for the debug render to draw. The frame
// update clears them every frame; in normal play they are collected and never
// shown. This class only keeps the lines; drawing belongs to the renderer,
// which places them with the rectangles below.
class CDebugText {
public:
    static constexpr int kMaxLines = 25;
    static constexpr int kMaxLineLength = 99;  // longer texts are cut
    static constexpr int kLineHeight = 15;
    static constexpr std::uint32_t kDefaultColour = 0xFFFF0000;  // red, ARGB

    struct Line {
        std::string text;
        std::uint32_t colour = kDefaultColour;
    };
    struct Rect {
        int left;
        int top;
        int right;
        int bottom;
    };

    // Both lists empty; the top list becomes visible.
    void init();
    void clear();
    // Into the next slot of the chosen list; a full list ignores the line.
    void addLine(const std::string& text, std::uint32_t colour, bool top);
    void addLine(const std::string& text, std::uint32_t colour) { addLine(text, colour, true); }
    void addLine(const std::string& text) { addLine(text, kDefaultColour, true); }
    // printf-style into the chosen list.
    void addLinef(std::uint32_t colour, bool top, const char* format, ...)
        __attribute__((format(printf, 4, 5)));

    int getTopCount() const { return topCount_; }
    int getBottomCount() const { return bottomCount_; }
    const Line& getTopLine(int i) const { return top_[i]; }
    const Line& getBottomLine(int i) const { return bottom_[i]; }
    bool isTopVisible() const { return topVisible_; }
    void setTopVisible(bool visible) { topVisible_ = visible; }

    // Where line i of each list is drawn on a screen of that size: the top
    // list runs down from the top edge, the bottom list up from 60 pixels
    // above the bottom edge.
    static Rect topLineRect(int i, int screenWidth);
    static Rect bottomLineRect(int i, int screenWidth, int screenHeight);

private:
    Line top_[kMaxLines];
    Line bottom_[kMaxLines];
    int topCount_ = 0;
    int bottomCount_ = 0;
    bool topVisible_ = true;
};
