/*
 * Turns delimited text into tokens, floats, vectors, colours and matrices, and formats floats back
 * into text. splitString feeds parseFloats, which the fixed-size readers reach through
 * readNumbers; readNumbers fills in 0 for any number the text lacks. scanNumbers does its own
 * split on blanks and uses strtof's end pointer to check each token as a whole, whereas
 * parseFloats takes only the leading number of each token.
 */
#include "base/Parse.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// The first count numbers of the text into out; missing ones are 0.
void readNumbers(const std::string& text, const std::string& delimiters, float* out, int count,
                 bool* complete) {
    // Every token is parsed, including those past count; only the first count are used.
    std::vector<float> numbers = parseFloats(text, delimiters);
    for (int i = 0; i < count; ++i) {
        out[i] = i < static_cast<int>(numbers.size()) ? numbers[static_cast<std::size_t>(i)] : 0.0f;
    }
    if (complete != nullptr) {
        *complete = static_cast<int>(numbers.size()) >= count;
    }
}

// Divided in double precision, then narrowed once.
float toUnit(float byteValue) {
    // Example: 128 gives 0.50196, and 255 gives exactly 1.
    return static_cast<float>(byteValue / 255.0);
}

}  // namespace

std::vector<std::string> splitString(const std::string& text, const std::string& delimiters) {
    std::vector<std::string> tokens;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // Skipping the whole run of delimiters means "1  2" gives two tokens and no empty one, and
        // text made only of delimiters gives none.
        std::size_t begin = text.find_first_not_of(delimiters, pos);
        if (begin == std::string::npos) {
            break;
        }
        std::size_t end = text.find_first_of(delimiters, begin);
        if (end == std::string::npos) {
            end = text.size();
        }
        tokens.push_back(text.substr(begin, end - begin));
        // The next search starts at the delimiter that ended this token.
        pos = end;
    }
    return tokens;
}

std::vector<float> parseFloats(const std::string& text, const std::string& delimiters) {
    std::vector<float> numbers;
    for (const std::string& token : splitString(text, delimiters)) {
        // With no end pointer, "abc" reads 0 and "1," reads 1, and nothing is reported.
        numbers.push_back(std::strtof(token.c_str(), nullptr));
    }
    return numbers;
}

Vec2 parseVector2(const std::string& text, const std::string& delimiters, bool* complete) {
    float v[2];
    readNumbers(text, delimiters, v, 2, complete);
    return Vec2(v[0], v[1]);
}

Vec3 parseVector3(const std::string& text, const std::string& delimiters, bool* complete) {
    float v[3];
    readNumbers(text, delimiters, v, 3, complete);
    return Vec3(v[0], v[1], v[2]);
}

Vec4 parseVector4(const std::string& text, const std::string& delimiters, bool* complete) {
    float v[4];
    readNumbers(text, delimiters, v, 4, complete);
    return Vec4(v[0], v[1], v[2], v[3]);
}

Vec3 parseColor3(const std::string& text, const std::string& delimiters, bool* complete) {
    float v[3];
    readNumbers(text, delimiters, v, 3, complete);
    return Vec3(toUnit(v[0]), toUnit(v[1]), toUnit(v[2]));
}

Vec4 parseColor4(const std::string& text, const std::string& delimiters, bool* complete) {
    float v[4];
    readNumbers(text, delimiters, v, 4, complete);
    return Vec4(toUnit(v[0]), toUnit(v[1]), toUnit(v[2]), toUnit(v[3]));
}

Matrix parseMatrix(const std::string& text, const std::string& delimiters, bool* complete) {
    float v[16];
    readNumbers(text, delimiters, v, 16, complete);
    Matrix m;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            m[r][c] = v[r * 4 + c];
        }
    }
    return m;
}

NumberList scanNumbers(const std::string& text, int count, float* out) {
    const std::vector<std::string> tokens = splitString(text, " \t\n\r");
    const int given = static_cast<int>(tokens.size());
    // This first verdict comes from the token count alone; a bad token below can still change it.
    NumberList result = given < count    ? NumberList::kFaulty
                        : given > count ? NumberList::kExtra
                                        : NumberList::kWhole;
    // The loop covers every token, even past count, so a bad extra token still turns kExtra into
    // kFaulty. Example: count 3 and "1 x 2 3" starts as kExtra, "x" makes it kFaulty, out becomes
    // {1, 0, 2}, and "3" is checked but dropped.
    for (int i = 0; i < std::max(count, given); ++i) {
        float value = 0.0f;
        if (i < given) {
            const char* token = tokens[static_cast<std::size_t>(i)].c_str();
            char* end = nullptr;
            value = std::strtof(token, &end);
            // end == token means no number at all; a non-null *end means trailing text, as in
            // "0.5x".
            if (end == token || *end != '\0') {
                value = 0.0f;
                // kFaulty must not overwrite an earlier kNotFinite.
                if (result != NumberList::kNotFinite) {
                    result = NumberList::kFaulty;
                }
            } else if (!std::isfinite(value)) {
                value = 0.0f;
                result = NumberList::kNotFinite;
            }
        }
        if (i < count) {
            out[i] = value;
        }
    }
    return result;
}

std::string formatNumbers(const float* values, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        char number[32];
        // %g drops trailing zeros: 2.5 gives "2.5" and 1.0 gives "1".
        std::snprintf(number, sizeof number, "%g", static_cast<double>(values[i]));
        text += (i == 0 ? "" : " ") + std::string(number);
    }
    return text;
}
