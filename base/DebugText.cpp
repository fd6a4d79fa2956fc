/*
 * Stores debug lines in two fixed 25-slot arrays filled in order; clear only resets the counts, so
 * old slots are overwritten by later lines.
 */
#include "base/DebugText.h"

#include <cstdarg>
#include <cstdio>

void CDebugText::init() {
    clear();
    topVisible_ = true;
}

void CDebugText::clear() {
    topCount_ = 0;
    bottomCount_ = 0;
}

void CDebugText::addLine(const std::string& text, std::uint32_t colour, bool top) {
    Line* lines = top ? top_ : bottom_;
    int& count = top ? topCount_ : bottomCount_;
    if (count >= kMaxLines) {
        return;
    }
    Line& line = lines[count++];
    // Copies at most kMaxLineLength characters; the rest of a longer text is dropped.
    line.text.assign(text, 0, kMaxLineLength);
    line.colour = colour;
}

void CDebugText::addLinef(std::uint32_t colour, bool top, const char* format, ...) {
    char buffer[kMaxLineLength + 1];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    addLine(buffer, colour, top);
}

CDebugText::Rect CDebugText::topLineRect(int i, int screenWidth) {
    return Rect{0, kLineHeight * i, screenWidth, kLineHeight * i + kLineHeight};
}

CDebugText::Rect CDebugText::bottomLineRect(int i, int screenWidth, int screenHeight) {
    return Rect{0, screenHeight - 60 - kLineHeight * i, screenWidth,
                screenHeight - 45 - kLineHeight * i};
}
