#include "core/standins/WorldStandIns.h"

#include "core/standins/RendererStandIns.h"

namespace standin {

void CCollisionWorld::loadGround(const std::string& levelPath, const std::string& file) {
    expectFile("collision world", levelPath + file);
}

void CScene::load(const std::string& levelPath, const std::string& file) {
    expectFile("scene", levelPath + file);
}

}  // namespace standin
