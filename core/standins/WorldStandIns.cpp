/*
 * Counts every load call and warns when the level's train file cannot be opened; the file is not
 * read any further.
 */
#include "core/standins/WorldStandIns.h"

#include "core/Log.h"

#include <fstream>

namespace standin {

void CTren::load(const std::string& levelPath, const std::string& file) {
    ++loads;
    if (!std::ifstream(levelPath + file)) {
        LOG_WARNING("world", "train file %s%s not found", levelPath.c_str(), file.c_str());
    }
}

}  // namespace standin
