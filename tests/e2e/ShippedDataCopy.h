#pragma once

// A game folder of a test's own whose data/ is the shipped data but for one
// file, which the test may then break as a player's copy of it may be
// broken: the shipped files stay untouched whatever the test writes.

#include <filesystem>

namespace e2e {

// data/ of `root` links every shipped entry but those on the way to `file`,
// which are folders of their own down to a copy of the file. The player's
// settings are never linked, so no run reads or writes the developer's own.
inline void linkShippedDataWithCopyOf(const std::filesystem::path& root,
                                      const std::filesystem::path& file) {
    namespace fs = std::filesystem;
    const fs::path shipped = fs::path(DROVANTA_SOURCE_DIR) / "data";
    fs::path from = shipped;
    fs::path to = root / "data";
    for (const fs::path& part : file) {
        fs::create_directories(to);
        for (const fs::directory_entry& e : fs::directory_iterator(from)) {
            const fs::path name = e.path().filename();
            if (name != part && name != "config.xml") {
                fs::create_symlink(e.path(), to / name);
            }
        }
        from /= part;
        to /= part;
    }
    fs::copy_file(from, to);
}

}  // namespace e2e
