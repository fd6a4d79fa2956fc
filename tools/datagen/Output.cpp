/*
 * Writes generated files under a root folder, comparing each against what is already on disk so
 * that unchanged bytes leave the file untouched. Files that a library must write itself go to a
 * scratch path, and adoptFile reads them back and passes them through the same write.
 */
#include "tools/datagen/Output.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace datagen {

namespace fs = std::filesystem;

bool COutput::write(const std::string& relPath, const std::vector<std::uint8_t>& bytes) {
    // Every requested path is listed, whether it turns out unchanged, rewritten or failed.
    m_files.push_back(relPath);
    const fs::path path = fs::path(m_root) / relPath;
    {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            const std::vector<std::uint8_t> old((std::istreambuf_iterator<char>(in)),
                                                std::istreambuf_iterator<char>());
            if (old == bytes) {
                // The bytes are identical, so nothing is written and the rewritten count stays
                // put.
                return true;
            }
        }
    }
    std::error_code ec;
    // Errors here are not checked; a missing folder shows up as the stream failing below.
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    // This is checked after close, so an error while flushing also counts as a failure.
    if (!out) {
        std::fprintf(stderr, "datagen: cannot write %s\n", path.string().c_str());
        m_failed = true;
        return false;
    }
    ++m_rewritten;
    return true;
}

bool COutput::writeText(const std::string& relPath, const std::string& text) {
    return write(relPath, std::vector<std::uint8_t>(text.begin(), text.end()));
}

std::string COutput::scratchPath(const std::string& relPath) const {
    const fs::path path = fs::path(m_root) / (relPath + ".partial");
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    return path.string();
}

bool COutput::adoptFile(const std::string& relPath) {
    const std::string scratch = scratchPath(relPath);
    std::vector<std::uint8_t> bytes;
    {
        std::ifstream in(scratch, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "datagen: %s was not written\n", scratch.c_str());
            m_failed = true;
            return false;
        }
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::error_code ec;
    // The scratch copy is removed before the write, so it is gone even when the target already
    // matches.
    fs::remove(scratch, ec);
    return write(relPath, bytes);
}

void COutput::addPreview(const std::string& name, const CImage& image) {
    m_previews.push_back({name, image});
}

}  // namespace datagen
