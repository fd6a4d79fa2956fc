/*
 * Both loaders only check that the script file exists, under ./data/xml/ or the level folder, and
 * warn if it does not.
 */
#include "core/standins/ScriptingStandIns.h"

#include "core/standins/RendererStandIns.h"

namespace standin {

void CLogic::init(const std::string& file) {
    expectFile("script host", "./data/xml/" + file);
}

void CLogic::loadTriggers(const std::string& levelPath, const std::string& file) {
    expectFile("script host", levelPath + file);
}

}  // namespace standin
