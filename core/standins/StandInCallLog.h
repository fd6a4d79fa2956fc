#pragma once

// Where stand-in managers note the calls they receive, so a test can check
// the order and the time steps their caller gives them. Null: nothing noted.

#include <cstdio>
#include <string>
#include <vector>

namespace standin {

struct TCallLog {
    std::vector<std::string>* calls = nullptr;

    void note(const char* what) const {
        if (calls != nullptr) {
            calls->push_back(what);
        }
    }
    void note(const char* what, float step) const {
        if (calls != nullptr) {
            char text[96];
            std::snprintf(text, sizeof text, "%s %g", what, static_cast<double>(step));
            calls->push_back(text);
        }
    }
};

}  // namespace standin
