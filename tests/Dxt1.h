#pragma once

// DXT1 blocks decoded on the CPU, so tests can read the colours of the
// compressed textures the game ships as a GPU would sample them (to within
// a step of rounding).

#include "platform/Image.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// The level's texels as RGB, three bytes each, rows top to bottom; black
// where a block's fourth colour is the clear one.
inline std::vector<std::uint8_t> decodeDxt1(const ImageLevel& level) {
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(level.width) * level.height * 3);
    const int blocksX = (level.width + 3) / 4;
    for (std::size_t b = 0; b + 8 <= level.bytes.size(); b += 8) {
        const std::uint8_t* block = &level.bytes[b];
        const int c0 = block[0] | block[1] << 8;
        const int c1 = block[2] | block[3] << 8;
        std::array<std::array<int, 3>, 4> c{};
        for (int k = 0; k < 2; ++k) {
            const int v = k == 0 ? c0 : c1;
            c[k] = {(v >> 11 & 31) * 255 / 31, (v >> 5 & 63) * 255 / 63, (v & 31) * 255 / 31};
        }
        for (int ch = 0; ch < 3; ++ch) {
            c[2][ch] = c0 > c1 ? (2 * c[0][ch] + c[1][ch]) / 3 : (c[0][ch] + c[1][ch]) / 2;
            c[3][ch] = c0 > c1 ? (c[0][ch] + 2 * c[1][ch]) / 3 : 0;
        }
        const int index = static_cast<int>(b / 8);
        const int bx = index % blocksX, by = index / blocksX;
        for (int i = 0; i < 16; ++i) {
            const int x = bx * 4 + i % 4, y = by * 4 + i / 4;
            if (x < level.width && y < level.height) {
                const int pick = block[4 + i / 4] >> (2 * (i % 4)) & 3;
                for (int ch = 0; ch < 3; ++ch) {
                    rgb[(static_cast<std::size_t>(y) * level.width + x) * 3 + ch] =
                        static_cast<std::uint8_t>(c[pick][ch]);
                }
            }
        }
    }
    return rgb;
}
