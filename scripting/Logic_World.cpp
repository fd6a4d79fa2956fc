// The functions through which the level scripts change the world around the
// player: scenery collision boxes and the waypoint list, effects, grass
// groups, signs, the screen tint, music and sounds. Each hands its arguments
// to the object that does the work; without that object it does nothing.
// Unknown effect, sign and sound names are the receiving manager's to report.

#include "scripting/Logic.h"

#include "platform/XMLAudio.h"
#include "render/GrassManager.h"
#include "scripting/ILogicWorld.h"
#include "world/CartelManager.h"
#include "world/CollisionWorld.h"
#include "world/EffectManager.h"
#include "world/Objeto_colision_LOD.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

namespace {

ILogicWorld* worldOf(CLogic& logic) {
    return logic.getWorld();
}

CCollisionWorld* collisionOf(CLogic& logic) {
    ILogicWorld* world = worldOf(logic);
    return world != nullptr ? world->collisionWorld() : nullptr;
}

CEffectManager* effectsOf(CLogic& logic) {
    ILogicWorld* world = worldOf(logic);
    return world != nullptr ? world->effectManager() : nullptr;
}

CCartelManager* signsOf(CLogic& logic) {
    ILogicWorld* world = worldOf(logic);
    return world != nullptr ? world->cartelManager() : nullptr;
}

CGrassManager* grassOf(CLogic& logic) {
    ILogicWorld* world = worldOf(logic);
    return world != nullptr ? world->grassManager() : nullptr;
}

XMLAudio* audioOf(CLogic& logic) {
    ILogicWorld* world = worldOf(logic);
    return world != nullptr ? world->audio() : nullptr;
}

// ---- collision and navigation ----------------------------------------------

// A scenery box placed as the arguments say (position, size, rotation
// "x y z w"), registered in the collision world, which then owns it.
CObjeto_colision* addSceneryBox(CCollisionWorld& collision, const ScriptArgs& args) {
    auto box = std::make_unique<CObjeto_colision_LOD>(kTagScenery, CObjeto_colision_LOD::kBox);
    const Vec3& position = args[0].point;
    const Vec3& size = args[1].point;
    const Vec4& rotation = args[2].quaternion;
    box->makeBox(size.x, size.y, size.z);
    box->setPosition(position.x, position.y, position.z);
    box->setOrientation(rotation.x, rotation.y, rotation.z, rotation.w);
    collision.addScenery(box.get());
    return box.release();
}

void anyadirObjetoColisionPermanente(CLogic& logic, const ScriptArgs& args) {
    if (CCollisionWorld* collision = collisionOf(logic)) {
        addSceneryBox(*collision, args);
    }
}

// The new box replaces the scene's temporary one, which leaves the world
// and is deleted (nothing else holds it).
void anyadirObjetoColisionTemporal(CLogic& logic, const ScriptArgs& args) {
    CCollisionWorld* collision = collisionOf(logic);
    if (collision == nullptr) {
        return;
    }
    ILogicWorld& world = *worldOf(logic);
    CObjeto_colision* box = addSceneryBox(*collision, args);
    if (CObjeto_colision* old = world.temporaryCollision()) {
        collision->removeScenery(old);
        std::unique_ptr<CObjeto_colision> gone(old);
    }
    world.setTemporaryCollision(box);
}

void eliminarObjetoColisionTemporal(CLogic& logic, const ScriptArgs&) {
    if (ILogicWorld* world = worldOf(logic)) {
        world->removeTemporaryCollision();
    }
}

void cambiarPathfinding(CLogic& logic, const ScriptArgs&) {
    if (CCollisionWorld* collision = collisionOf(logic)) {
        collision->setWaypoints(collision->getAlternativeWaypoints());
    }
}

// ---- grass -----------------------------------------------------------------

void activarHierba(CLogic& logic, const ScriptArgs& args) {
    CGrassManager* grass = grassOf(logic);
    if (grass == nullptr) {
        return;
    }
    if (args.size() == 2) {
        grass->enableGroupRange(args[0].integer, args[1].integer);
    } else {
        grass->enableGroup(args[0].integer);
    }
}

void desactivarHierba(CLogic& logic, const ScriptArgs& args) {
    CGrassManager* grass = grassOf(logic);
    if (grass == nullptr) {
        return;
    }
    switch (args.size()) {
    case 0: grass->disableAll(); break;
    case 1: grass->disableGroup(args[0].integer); break;
    default: grass->disableGroupRange(args[0].integer, args[1].integer); break;
    }
}

// ---- effects ---------------------------------------------------------------

// The yaw goes to the effect manager as the script gives it (radians).
void crearEfecto(CLogic& logic, const ScriptArgs& args) {
    if (CEffectManager* effects = effectsOf(logic)) {
        const float yaw = args.size() >= 3 ? args[2].number : 0.0f;
        effects->spawnEffectYaw(args[0].text, args[1].point, yaw);
    }
}

void crearEfectoEtiquetado(CLogic& logic, const ScriptArgs& args) {
    if (CEffectManager* effects = effectsOf(logic)) {
        const float yaw = args.size() >= 4 ? args[3].number : 0.0f;
        effects->createTaggedEffectYaw(args[0].text, args[1].text, args[2].point, yaw);
    }
}

void ocultarEfectoEtiquetado(CLogic& logic, const ScriptArgs& args) {
    if (CEffectManager* effects = effectsOf(logic)) {
        effects->stopTaggedEffect(args[0].text);
    }
}

// Showing starts the effect's path when it has one; the second argument
// says whether the path hides the effect at its end.
void mostrarEfectoEtiquetado(CLogic& logic, const ScriptArgs& args) {
    if (CEffectManager* effects = effectsOf(logic)) {
        if (args.size() == 2) {
            effects->showTaggedEffect(args[0].text, args[1].boolean);
        } else {
            effects->showTaggedEffectNoPath(args[0].text);
        }
    }
}

void mostrarPlayEfectoEtiquetado(CLogic& logic, const ScriptArgs& args) {
    if (CEffectManager* effects = effectsOf(logic)) {
        effects->showTaggedEffectNoPath(args[0].text);
        effects->playTaggedEffectPath(args[0].text);
    }
}

void resetEfectoEtiquetado(CLogic& logic, const ScriptArgs& args) {
    if (CEffectManager* effects = effectsOf(logic)) {
        effects->resetTaggedEffect(args[0].text);
    }
}

void destruirEfectoEtiquetado(CLogic& logic, const ScriptArgs& args) {
    if (CEffectManager* effects = effectsOf(logic)) {
        effects->destroyTaggedEffect(args[0].text);
    }
}

// ---- signs -----------------------------------------------------------------

// Two arguments hold the sign until it is hidden; three give it a stay;
// four add the time over which its tint blends.
void ponerCartel(CLogic& logic, const ScriptArgs& args) {
    CCartelManager* signs = signsOf(logic);
    if (signs == nullptr) {
        return;
    }
    const std::string& name = args[0].text;
    switch (args.size()) {
    case 2: signs->showCartelInHold(name, args[1].number); break;
    case 3: signs->showCartelInStay(name, args[1].number, args[2].number); break;
    default: signs->showCartelInStayOut(name, args[1].number, args[2].number, args[3].number); break;
    }
}

void ponerCartelT(CLogic& logic, const ScriptArgs& args) {
    if (CCartelManager* signs = signsOf(logic)) {
        signs->showCartelInHoldOut(args[0].text, args[1].number, args[2].number);
    }
}

void quitarCartel(CLogic& logic, const ScriptArgs& args) {
    if (CCartelManager* signs = signsOf(logic)) {
        signs->hideCartel(args[0].text);
    }
}

void cleanCarteles(CLogic& logic, const ScriptArgs&) {
    if (CCartelManager* signs = signsOf(logic)) {
        signs->clear();
    }
}

// ---- picture, music and sound ------------------------------------------------

// Colour components outside 0..255 are clamped: a byte cast would wrap 256
// round to black.
std::uint8_t colourByte(int value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

void ponerTinte(CLogic& logic, const ScriptArgs& args) {
    if (ILogicWorld* world = worldOf(logic)) {
        world->setTint(colourByte(args[0].integer), colourByte(args[1].integer),
                       colourByte(args[2].integer));
    }
}

void quitarTinte(CLogic& logic, const ScriptArgs&) {
    if (ILogicWorld* world = worldOf(logic)) {
        world->resetTint();
    }
}

// The song becomes the current one (the one a checkpoint records) and
// starts from its beginning while the music comes up to half volume.
void ponerMusica(CLogic& logic, const ScriptArgs& args) {
    if (XMLAudio* audio = audioOf(logic)) {
        audio->fadeMusicVolume(0.5f, 1.0f);
        audio->playSong(args[0].text, 1.0f, true);
    }
}

void quitarMusica(CLogic& logic, const ScriptArgs& args) {
    if (XMLAudio* audio = audioOf(logic)) {
        audio->fadeMusicVolume(0.0f, args.empty() ? 1.0f : args[0].number);
    }
}

// The restart flag counts only in the two-argument form.
void reproducirSonido(CLogic& logic, const ScriptArgs& args) {
    if (XMLAudio* audio = audioOf(logic)) {
        audio->playSound(args[0].text, args.size() == 2 && args[1].boolean);
    }
}

}  // namespace

void registerWorldFunctions(std::vector<ScriptFunctionDesc>& out) {
    using K = ScriptArgKind;
    const std::vector<K> box = {K::Point, K::Point, K::Quaternion};
    out.push_back({"anyadirObjetoColisionPermanente", 3, 3, box, false,
                   &anyadirObjetoColisionPermanente});
    out.push_back({"anyadirObjetoColisionTemporal", 3, 3, box, false,
                   &anyadirObjetoColisionTemporal});
    out.push_back({"eliminarObjetoColisionTemporal", 0, kNoMaxArgs, {}, false,
                   &eliminarObjetoColisionTemporal});
    out.push_back({"cambiar_pathfinding", 0, kNoMaxArgs, {}, false, &cambiarPathfinding});

    out.push_back({"activar_hierba", 1, 2, {K::Integer, K::Integer}, false, &activarHierba});
    out.push_back({"desactivar_hierba", 0, 2, {K::Integer, K::Integer}, false, &desactivarHierba});

    out.push_back({"crear_efecto", 2, 3, {K::String, K::Point, K::Number}, false, &crearEfecto});
    out.push_back({"crear_efecto_etiquetado", 3, 4, {K::String, K::String, K::Point, K::Number},
                   false, &crearEfectoEtiquetado});
    out.push_back({"ocultar_efecto_etiquetado", 1, 1, {K::String}, false,
                   &ocultarEfectoEtiquetado});
    out.push_back({"mostrar_efecto_etiquetado", 1, 2, {K::String, K::Boolean}, false,
                   &mostrarEfectoEtiquetado});
    out.push_back({"mostrar_play_efecto_etiquetado", 1, 1, {K::String}, false,
                   &mostrarPlayEfectoEtiquetado});
    out.push_back({"reset_efecto_etiquetado", 1, 1, {K::String}, false, &resetEfectoEtiquetado});
    out.push_back({"destruir_efecto_etiquetado", 1, 1, {K::String}, false,
                   &destruirEfectoEtiquetado});

    out.push_back({"ponerCartel", 2, 4, {K::String, K::Number, K::Number, K::Number}, false,
                   &ponerCartel});
    out.push_back({"ponerCartel_t", 3, 3, {K::String, K::Number, K::Number}, false, &ponerCartelT});
    out.push_back({"quitarCartel", 1, 1, {K::String}, false, &quitarCartel});
    out.push_back({"clean_carteles", 0, kNoMaxArgs, {}, false, &cleanCarteles});

    out.push_back({"ponerTinte", 3, 3, {K::Integer, K::Integer, K::Integer}, false, &ponerTinte});
    out.push_back({"quitarTinte", 0, kNoMaxArgs, {}, false, &quitarTinte});
    out.push_back({"poner_musica", 1, 1, {K::String}, false, &ponerMusica});
    out.push_back({"quitar_musica", 0, 1, {K::Number}, false, &quitarMusica});
    out.push_back({"reproducirSonido", 1, kNoMaxArgs, {K::String}, false, &reproducirSonido,
                   {{2, {K::String, K::Boolean}}}});
}
