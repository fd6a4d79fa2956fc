#include "core/standins/RendererStandIns.h"

#include "core/Log.h"

#include <filesystem>

namespace standin {

void expectFile(const char* who, const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        LOG_WARNING("core", "%s: '%s' not found", who, path.c_str());
    }
}

}  // namespace standin
