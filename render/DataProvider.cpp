/*
 * Reads bytes from a file or from an in-memory vector. Each provider counts the bytes it has
 * handed out, so remaining() can report what is left.
 */
#include "render/DataProvider.h"

#include <algorithm>
#include <cstring>

CFileDataProvider::CFileDataProvider(const std::string& path) {
    stream_ = std::fopen(path.c_str(), "rb");
    // The size comes from seeking to the end. A failed seek, or an ftell that is not positive,
    // leaves size 0, so remaining() reports nothing left.
    if (stream_ != nullptr && std::fseek(stream_, 0, SEEK_END) == 0) {
        long end = std::ftell(stream_);
        size_ = end > 0 ? std::uint64_t(end) : 0;
        std::fseek(stream_, 0, SEEK_SET);
    }
}

CFileDataProvider::~CFileDataProvider() {
    if (stream_ != nullptr) {
        std::fclose(stream_);
    }
}

std::uint32_t CFileDataProvider::read(void* buffer, std::uint32_t size) {
    if (stream_ == nullptr) {
        return 0;
    }
    std::uint32_t got = std::uint32_t(std::fread(buffer, 1, size, stream_));
    position_ += got;
    return got;
}

std::uint64_t CFileDataProvider::remaining() const {
    return position_ < size_ ? size_ - position_ : 0;
}

std::uint32_t CMemoryDataProvider::read(void* buffer, std::uint32_t size) {
    // Clamps the request to what is left: with 10 bytes at position 8, a request for 4 copies 2.
    std::size_t count = std::min<std::size_t>(size, bytes_.size() - position_);
    if (count > 0) {
        std::memcpy(buffer, bytes_.data() + position_, count);
        position_ += count;
    }
    return std::uint32_t(count);
}
