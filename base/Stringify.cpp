/*
 * Formats floats and ints with the classic locale, so the decimal point is always '.', and throws
 * BadConversion when the stream fails.
 */
#include "base/Stringify.h"

#include <locale>
#include <sstream>

namespace {

template <typename T>
std::string format(T x, const char* what) {
    std::ostringstream out;
    // This ignores whatever global locale the program has set.
    out.imbue(std::locale::classic());
    out << x;
    if (out.fail() || out.bad()) {
        throw BadConversion(what);
    }
    return out.str();
}

}  // namespace

std::string stringify(float x) {
    return format(x, "stringify(float)");
}

std::string stringify(int x) {
    return format(x, "stringify(int)");
}
