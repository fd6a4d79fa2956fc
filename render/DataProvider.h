#pragma once

// A byte source the mesh loader reads through: a file, or bytes in memory
// for tests and generated data.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class CDataProvider {
public:
    virtual ~CDataProvider() = default;
    // Copies up to `size` bytes into buffer; returns how many were copied.
    virtual std::uint32_t read(void* buffer, std::uint32_t size) = 0;
    // Bytes not yet read, so a loader can check a header's claims before it
    // allocates anything.
    virtual std::uint64_t remaining() const = 0;
};

class CFileDataProvider : public CDataProvider {
public:
    // isOpen() tells whether the file could be opened.
    explicit CFileDataProvider(const std::string& path);
    ~CFileDataProvider() override;
    CFileDataProvider(const CFileDataProvider&) = delete;
    CFileDataProvider& operator=(const CFileDataProvider&) = delete;

    bool isOpen() const { return stream_ != nullptr; }
    std::uint32_t read(void* buffer, std::uint32_t size) override;
    std::uint64_t remaining() const override;

private:
    std::FILE* stream_ = nullptr;
    std::uint64_t size_ = 0;
    std::uint64_t position_ = 0;
};

class CMemoryDataProvider : public CDataProvider {
public:
    explicit CMemoryDataProvider(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

    std::uint32_t read(void* buffer, std::uint32_t size) override;
    std::uint64_t remaining() const override { return bytes_.size() - position_; }

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t position_ = 0;
};
