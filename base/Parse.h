#pragma once

#include "base/Math.h"

#include <string>
#include <vector>

// Text-to-number helpers for the data loaders. Delimiters are a set of
// characters; the data files use " ". Numbers are read as atof reads them
// (the leading decimal number of each token, 0 when there is none), so "1,"
// is 1. The fixed-size readers never read past the text: numbers it lacks
// are 0, and *complete (when given) tells whether it held enough.

// The maximal runs of non-delimiter characters, in order; never empty tokens.
std::vector<std::string> splitString(const std::string& text, const std::string& delimiters);
std::vector<float> parseFloats(const std::string& text, const std::string& delimiters = " ");

Vec2 parseVector2(const std::string& text, const std::string& delimiters = " ",
                  bool* complete = nullptr);
Vec3 parseVector3(const std::string& text, const std::string& delimiters = " ",
                  bool* complete = nullptr);
Vec4 parseVector4(const std::string& text, const std::string& delimiters = " ",
                  bool* complete = nullptr);
// Colours written on a 0..255 scale, returned divided by 255.
Vec3 parseColor3(const std::string& text, const std::string& delimiters = " ",
                 bool* complete = nullptr);
Vec4 parseColor4(const std::string& text, const std::string& delimiters = " ",
                 bool* complete = nullptr);
// The first 16 numbers, row by row: the n-th number (from 0) is m[n / 4][n % 4].
Matrix parseMatrix(const std::string& text, const std::string& delimiters = " ",
                   bool* complete = nullptr);

// The strict reading of a data value that holds `count` numbers separated by
// blanks, as the loaders check them: every token must be a number as a whole
// ("0.5", not "0.5x", "1," or "abc").
enum class NumberList {
    kWhole,      // exactly `count` finite numbers
    kExtra,      // more than `count` numbers, all finite: the first `count` are read
    kFaulty,     // a token that is no number, or fewer numbers
    kNotFinite,  // a "nan", an "inf" or a number beyond a float
};
// Fills out[0..count) as far as the text reads: a token that is no finite
// number, and a number missing, read 0; numbers past `count` are dropped.
// kNotFinite wins over kFaulty, and both over kExtra.
NumberList scanNumbers(const std::string& text, int count, float* out);
// "1 0 2.5": numbers as a report gives them.
std::string formatNumbers(const float* values, int count);
