#include "core/standins/WorldStandIns.h"

#include "core/Globals.h"
#include "core/standins/RendererStandIns.h"
#include "world/Objeto_colision_LOD.h"
#include "world/XMLObjetos_colision_escenario.h"

#include <memory>

namespace standin {

void CScene::load(const std::string& levelPath, const std::string& file) {
    expectFile("scene", levelPath + file);
    XMLObjetos_colision_escenario collisions;
    collisions.parseFile(levelPath + "colisiones_escenario.xml");
    addSceneryCollisions(collisions, g_game.collisionWorld);
}

void CScene::removeTemporaryCollision() {
    if (temporaryCollision != nullptr) {
        g_game.collisionWorld.removeScenery(temporaryCollision);
        // Out of the world it is ours.
        std::unique_ptr<CObjeto_colision> gone(temporaryCollision);
        temporaryCollision = nullptr;
    }
}

}  // namespace standin
