/*
 * Builds a complete mono 16-bit PCM WAV file in memory from a sample rate and a frame count, for
 * tests to write to disk.
 */
#pragma once

#include <cstdint>
#include <string>

// A mono 16-bit PCM WAV file of a quiet square wave, as bytes.
inline std::string makeWav(int sampleRate, int frames) {
    auto u32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                           static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
    };
    auto u16 = [](std::uint16_t v) {
        return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    };
    std::string data;
    for (int i = 0; i < frames; ++i) {
        // The wave flips every 50 frames: frames 0 to 49 hold 1000, frames 50 to 99 hold -1000,
        // and so on.
        data += u16(static_cast<std::uint16_t>((i / 50) % 2 == 0 ? 1000 : -1000));
    }
    const auto rate = static_cast<std::uint32_t>(sampleRate);
    // 36 is the size of the headers after the RIFF size field: "WAVE" (4 bytes), the fmt chunk (8
    // + 16 bytes) and the data chunk header (8 bytes).
    std::string wav = "RIFF" + u32(static_cast<std::uint32_t>(36 + data.size())) + "WAVE";
    wav += "fmt " + u32(16) + u16(1) + u16(1) + u32(rate) + u32(rate * 2) + u16(2) + u16(16);
    wav += "data" + u32(static_cast<std::uint32_t>(data.size())) + data;
    return wav;
}
