#pragma once

// The vertex structs the renderer draws, packed exactly as the ".mesh" files
// and the vertex buffers store them (no padding; the static_asserts below
// pin every stride). Each struct carries its layout code (the fixed-function
// vertex format word the effect and the debug views key on) and, when a
// ".mesh" file can hold it, its vertex type number in the file header.
//
// Header-only on purpose: the ".mesh" writer under tools/ includes it
// without linking the game.

#include <cstdint>
#include <type_traits>

// Layout code bits.
constexpr std::uint32_t kFvfXYZ = 0x002;
constexpr std::uint32_t kFvfNormal = 0x010;
constexpr std::uint32_t kFvfDiffuse = 0x040;
constexpr std::uint32_t kFvfSpecular = 0x080;
constexpr std::uint32_t kFvfTex1 = 0x100;
constexpr std::uint32_t kFvfTex2 = 0x200;
constexpr std::uint32_t kFvfTex4 = 0x400;

// ".mesh" vertex type numbers; 0 means "not stored in .mesh files".
enum EMeshVertexType : std::uint32_t {
    kMeshTypeNone = 0,
    kMeshTypeTextured = 1,
    kMeshTypeSimple = 2,
    kMeshTypeColored = 3,
    kMeshTypeTexturedLight = 4,
    kMeshTypeCartoonCh123 = 5,
    kMeshTypeCartoonCh1 = 6,
    kMeshTypeGrass = 7,
};
constexpr std::uint32_t kMeshTypeFirst = kMeshTypeTextured;
constexpr std::uint32_t kMeshTypeLast = kMeshTypeGrass;

struct TEXTURED_VERTEX {
    float x, y, z;
    float u, v;
    static constexpr std::uint32_t kFVF = kFvfXYZ | kFvfTex1;
    static constexpr std::uint32_t kMeshType = kMeshTypeTextured;
};

struct SIMPLE_VERTEX {
    float x, y, z;
    static constexpr std::uint32_t kFVF = kFvfXYZ;
    static constexpr std::uint32_t kMeshType = kMeshTypeSimple;
};

struct COLORED_VERTEX {
    float x, y, z;
    std::uint32_t color;  // ARGB
    static constexpr std::uint32_t kFVF = kFvfXYZ | kFvfDiffuse;
    static constexpr std::uint32_t kMeshType = kMeshTypeColored;
};

struct TEXTURED_LIGHT_VERTEX {
    float x, y, z;
    float u0, v0;
    float u1, v1;
    static constexpr std::uint32_t kFVF = kFvfXYZ | kFvfTex2;
    static constexpr std::uint32_t kMeshType = kMeshTypeTexturedLight;
};

// Texture set 3 has four components (size bits 0x800000).
struct CARTOON_VERTEX_CH123 {
    float x, y, z;
    float nx, ny, nz;
    float u0, v0;
    float u1, v1;
    float u2, v2;
    float set[4];
    static constexpr std::uint32_t kFVF = kFvfXYZ | kFvfNormal | kFvfTex4 | 0x800000;
    static constexpr std::uint32_t kMeshType = kMeshTypeCartoonCh123;
};

// Texture set 1 has four components (size bits 0x80000).
struct CARTOON_VERTEX_CH1 {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
    float set[4];
    static constexpr std::uint32_t kFVF = kFvfXYZ | kFvfNormal | kFvfTex2 | 0x80000;
    static constexpr std::uint32_t kMeshType = kMeshTypeCartoonCh1;
};

// Texture set 1 has three components (size bits 0x40000).
struct GRASS_VERTEX {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
    float set[3];
    static constexpr std::uint32_t kFVF = kFvfXYZ | kFvfNormal | kFvfTex2 | 0x40000;
    static constexpr std::uint32_t kMeshType = kMeshTypeGrass;
};

// Weights and palette indices are four bytes each, packed as a colour:
// red = byte 0, green = byte 1, blue = byte 2, alpha = byte 3, so the effect
// reads them as (x, y, z, w). The tangent's w is its handedness (1 or -1).
struct SKIN_VERTEX {
    float x, y, z;
    float nx, ny, nz;
    std::uint32_t weights;
    std::uint32_t indices;
    float u, v;
    float tx, ty, tz, tw;
    static constexpr std::uint32_t kFVF =
        kFvfXYZ | kFvfNormal | kFvfDiffuse | kFvfSpecular | kFvfTex2 | 0x80000;
    static constexpr std::uint32_t kMeshType = kMeshTypeNone;
};

struct PARTICLE_VERTEX {
    float x, y, z;
    static constexpr std::uint32_t kFVF = kFvfXYZ;
    static constexpr std::uint32_t kMeshType = kMeshTypeNone;
};

// Packs four bytes in the colour channel order above.
constexpr std::uint32_t packColorBytes(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2,
                                       std::uint8_t b3) {
    return (std::uint32_t(b3) << 24) | (std::uint32_t(b0) << 16) | (std::uint32_t(b1) << 8) |
           std::uint32_t(b2);
}
// Byte k (0..3) of a value packed by packColorBytes.
constexpr std::uint8_t colorByte(std::uint32_t packed, int k) {
    constexpr int kShift[4] = {16, 8, 0, 24};
    return std::uint8_t((packed >> kShift[k]) & 0xFF);
}

// Bytes per vertex of a ".mesh" vertex type; 0 for an unknown type.
constexpr std::uint32_t meshVertexStride(std::uint32_t meshType) {
    switch (meshType) {
        case kMeshTypeTextured:
            return sizeof(TEXTURED_VERTEX);
        case kMeshTypeSimple:
            return sizeof(SIMPLE_VERTEX);
        case kMeshTypeColored:
            return sizeof(COLORED_VERTEX);
        case kMeshTypeTexturedLight:
            return sizeof(TEXTURED_LIGHT_VERTEX);
        case kMeshTypeCartoonCh123:
            return sizeof(CARTOON_VERTEX_CH123);
        case kMeshTypeCartoonCh1:
            return sizeof(CARTOON_VERTEX_CH1);
        case kMeshTypeGrass:
            return sizeof(GRASS_VERTEX);
        default:
            return 0;
    }
}

static_assert(sizeof(TEXTURED_VERTEX) == 20);
static_assert(sizeof(SIMPLE_VERTEX) == 12);
static_assert(sizeof(COLORED_VERTEX) == 16);
static_assert(sizeof(TEXTURED_LIGHT_VERTEX) == 28);
static_assert(sizeof(CARTOON_VERTEX_CH123) == 64);
static_assert(sizeof(CARTOON_VERTEX_CH1) == 48);
static_assert(sizeof(GRASS_VERTEX) == 44);
static_assert(sizeof(SKIN_VERTEX) == 56);
static_assert(sizeof(PARTICLE_VERTEX) == 12);
static_assert(TEXTURED_VERTEX::kFVF == 0x102 && SIMPLE_VERTEX::kFVF == 0x2 &&
              COLORED_VERTEX::kFVF == 0x42 && TEXTURED_LIGHT_VERTEX::kFVF == 0x202 &&
              CARTOON_VERTEX_CH123::kFVF == 0x800412 && CARTOON_VERTEX_CH1::kFVF == 0x80212 &&
              GRASS_VERTEX::kFVF == 0x40212 && SKIN_VERTEX::kFVF == 0x802d2);
static_assert(std::is_trivially_copyable_v<SKIN_VERTEX> &&
              std::is_trivially_copyable_v<CARTOON_VERTEX_CH123>);
