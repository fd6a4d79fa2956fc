#pragma once

#include "platform/Image.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Reads DirectDraw Surface files: 2D textures and complete cube maps, with
// their mip chains, stored as DXT1, DXT3 or DXT5 blocks (kept compressed) or
// as uncompressed 16-, 24- or 32-bit pixels described by channel bit masks
// (converted to RGBA8). Volume textures, the extended DX10 header and other
// codes are rejected.
//
// Every size the header claims is checked against the buffer before any
// byte is copied; a short or inconsistent file fails with a text that starts
// with `name` and says what was wrong, and `out` is left empty. Files on disk
// go through loadImageFile (platform/ImageLoader.h).
bool readDDS(const std::uint8_t* data, std::size_t size, const std::string& name, ImageData& out,
             std::string& error);

// Decodes one level of DXT blocks into RGBA8 rows (top-down, width * height
// * 4 bytes). False when `format` is not a DXT format or `size` is smaller
// than the level needs.
bool decodeDXTToRGBA(ImageFormat format, int width, int height, const std::uint8_t* blocks,
                     std::size_t size, std::vector<std::uint8_t>& rgba);
