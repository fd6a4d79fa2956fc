#pragma once

#include "platform/Image.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Reads a texture file into an ImageData, whatever its format. DDS files
// (told by their magic, or by a ".dds" name) go through our DDS reader;
// anything else goes through stb_image (TGA, PNG, BMP, JPG) and comes out as
// one RGBA8 level, rows top-down. Never throws; on failure `out` is empty and
// `error` names the file and the fault.
bool loadImageFile(const std::string& path, ImageData& out, std::string& error);
// The same on bytes already in memory; `name` picks the reader and labels
// the errors.
bool loadImageMemory(const std::uint8_t* data, std::size_t size, const std::string& name,
                     ImageData& out, std::string& error);
