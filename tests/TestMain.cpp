#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv) {
    // LeakSanitizer exits without flushing stdout.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
