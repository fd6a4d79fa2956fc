#pragma once

// Where the generator's files go. A file is rewritten only when its bytes
// changed, so a second run leaves every timestamp alone and the build does
// not see new data when there is none. Images are also kept as previews for
// the contact sheet.

#include "tools/datagen/Image.h"

#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

struct Preview {
    std::string name;
    CImage image;
};

class COutput {
public:
    explicit COutput(std::string root) : m_root(std::move(root)) {}

    // `relPath` below the data folder, with '/' separators. False (and a
    // message on stderr) when the file cannot be written.
    bool write(const std::string& relPath, const std::vector<std::uint8_t>& bytes);
    bool writeText(const std::string& relPath, const std::string& text);
    // A path for a library that insists on writing the file itself; the
    // caller hands the result to adoptFile.
    std::string scratchPath(const std::string& relPath) const;
    // Moves a file written at scratchPath(relPath) into place (only when its
    // bytes differ from what is there).
    bool adoptFile(const std::string& relPath);

    void addPreview(const std::string& name, const CImage& image);
    const std::vector<Preview>& previews() const { return m_previews; }
    const std::vector<std::string>& files() const { return m_files; }
    int rewritten() const { return m_rewritten; }
    bool failed() const { return m_failed; }
    const std::string& root() const { return m_root; }

private:
    std::string m_root;
    std::vector<Preview> m_previews;
    std::vector<std::string> m_files;
    int m_rewritten = 0;
    bool m_failed = false;
};

}  // namespace datagen
