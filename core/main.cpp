/*
 * Writes a notice to standard error and ends with exit status 1.
 */
#include <cstdio>

int main() {
    std::fprintf(stderr, "drovanta: the window and the game loop are not built yet\n");
    return 1;
}
