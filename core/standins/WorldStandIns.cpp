#include "core/standins/WorldStandIns.h"

#include "core/Globals.h"
#include "core/standins/RendererStandIns.h"
#include "world/XMLObjetos_colision_escenario.h"

namespace standin {

void CScene::load(const std::string& levelPath, const std::string& file) {
    expectFile("scene", levelPath + file);
    XMLObjetos_colision_escenario collisions;
    collisions.parseFile(levelPath + "colisiones_escenario.xml");
    addSceneryCollisions(collisions, g_game.collisionWorld);
}

}  // namespace standin
