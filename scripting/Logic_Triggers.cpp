// The level's trigger boxes, their per-frame check, checkpoints, and the
// functions through which the scripts remove and re-arm boxes and record
// checkpoints.

#include "scripting/Logic.h"

#include "characters/EntityPlayer.h"
#include "render/CameraManager.h"
#include "scripting/CutscenePlayer.h"
#include "scripting/ILogicWorld.h"
#include "scripting/XML_logic_geometry.h"
#include "world/CollisionWorld.h"
#include "world/Objeto_colision_LOD.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr std::uint32_t kDebugBoxColour = 0xFFFF0000;
constexpr std::uint32_t kDebugLineColour = 0xFF0066FF;

bool reportTriggerLoad(const XML_logic_geometry& reader, bool parsed,
                       std::vector<LoadIssue>* issues) {
    // Its problems were logged once each by the reader.
    if (issues != nullptr) {
        issues->insert(issues->end(), reader.getIssues().begin(), reader.getIssues().end());
    }
    return parsed && reader.getIssues().empty();
}

}  // namespace

bool CLogic::loadTriggers(const std::string& levelPath, const std::string& file,
                          std::vector<LoadIssue>* issues) {
    freeTriggers();
    XML_logic_geometry reader;
    reader.setFallback("trigger boxes not read are left out");
    const bool parsed = reader.parseFile(levelPath + file);
    if (!parsed && issues != nullptr && reader.getIssues().empty()) {
        issues->push_back({levelPath + file, 0, reader.getError()});
    }
    // The boxes read before a problem are kept.
    for (const LogicBoxDesc& desc : reader.boxes) {
        createTrigger(desc);
    }
    return reportTriggerLoad(reader, parsed, issues);
}

bool CLogic::loadTriggersText(const std::string& text, const std::string& name,
                              std::vector<LoadIssue>* issues) {
    freeTriggers();
    XML_logic_geometry reader;
    reader.setFallback("trigger boxes not read are left out");
    const bool parsed = reader.parseText(text, name) != 0;
    for (const LogicBoxDesc& desc : reader.boxes) {
        createTrigger(desc);
    }
    return reportTriggerLoad(reader, parsed, issues);
}

void CLogic::createTrigger(const LogicBoxDesc& desc) {
    auto box = std::make_unique<TLogicBox>();
    box->position = desc.position;
    box->size = desc.size;
    box->rotation = desc.rotation;
    box->id = desc.id;
    box->onFirstEnter = desc.onFirstEnter;
    box->onEnter = desc.onEnter;
    box->onExit = desc.onExit;
    box->onStay = desc.onStay;
    box->collisionObject =
        std::make_unique<CObjeto_colision_LOD>(kTagTrigger, CObjeto_colision_LOD::kBox);
    CObjeto_colision_LOD& object = *box->collisionObject;
    object.makeBox(desc.size.x, desc.size.y, desc.size.z);
    object.setPosition(desc.position.x, desc.position.y, desc.position.z);
    object.setOrientation(desc.rotation.x, desc.rotation.y, desc.rotation.z, desc.rotation.w);
    if (CCollisionWorld* world = world_ != nullptr ? world_->collisionWorld() : nullptr) {
        world->addTrigger(&object);
    }
    triggerBoxes_.push_back(std::move(box));
}

namespace {

void unregisterBox(ILogicWorld* world, TLogicBox& box) {
    CCollisionWorld* collision = world != nullptr ? world->collisionWorld() : nullptr;
    if (collision != nullptr && box.collisionObject != nullptr) {
        collision->removeTrigger(box.collisionObject.get());
    }
}

}  // namespace

void CLogic::freeTriggers() {
    for (auto& box : triggerBoxes_) {
        if (!box->removed) {
            unregisterBox(world_, *box);
            box->removed = true;
        }
    }
    if (!checkingTriggers_) {
        triggerBoxes_.clear();
    }
}

void CLogic::eraseRemovedTriggers() {
    triggerBoxes_.erase(std::remove_if(triggerBoxes_.begin(), triggerBoxes_.end(),
                                       [](const auto& box) { return box->removed; }),
                        triggerBoxes_.end());
}

void CLogic::removeTrigger(int id) {
    for (auto& box : triggerBoxes_) {
        if (!box->removed && box->id == id) {
            unregisterBox(world_, *box);
            box->removed = true;
            break;
        }
    }
    // A box removed by its own event is erased after the check.
    if (!checkingTriggers_) {
        eraseRemovedTriggers();
    }
}

void CLogic::rearmTrigger(int id) {
    for (auto& box : triggerBoxes_) {
        if (!box->removed && box->id == id) {
            box->firstEnterArmed = true;
            return;
        }
    }
}

void CLogic::disarmTrigger(int id) {
    for (auto& box : triggerBoxes_) {
        if (!box->removed && box->id == id) {
            box->firstEnterArmed = false;
            return;
        }
    }
}

std::vector<const TLogicBox*> CLogic::getTriggers() const {
    std::vector<const TLogicBox*> out;
    for (const auto& box : triggerBoxes_) {
        if (!box->removed) {
            out.push_back(box.get());
        }
    }
    return out;
}

void CLogic::checkTriggers() {
    if (checkingTriggers_) {
        return;
    }
    CCollisionWorld* collision = world_ != nullptr ? world_->collisionWorld() : nullptr;
    std::vector<CObjeto_colision*> contacts;
    if (collision != nullptr) {
        contacts = collision->testTriggers();
    }
    checkingTriggers_ = true;
    // Boxes a script creates meanwhile wait for the next frame; boxes it
    // removes are only marked, and erased after the loop.
    const size_t count = triggerBoxes_.size();
    for (size_t i = 0; i < count && i < triggerBoxes_.size(); ++i) {
        TLogicBox& box = *triggerBoxes_[i];
        if (!box.removed) {
            checkBox(box, contacts);
        }
    }
    checkingTriggers_ = false;
    eraseRemovedTriggers();
}

void CLogic::fireEvent(const char* format, int id) {
    const int level = world_ != nullptr ? world_->levelNumber() : 0;
    char name[100];
    std::snprintf(name, sizeof name, format, level, id);
    callRequiredFunction(name);
}

void CLogic::checkBox(TLogicBox& box, std::vector<CObjeto_colision*>& contacts) {
    auto found = std::find(contacts.begin(), contacts.end(), box.collisionObject.get());
    const bool occupied = found != contacts.end();
    if (occupied) {
        // Each box looks for its own object only; the later ones search a
        // shorter list.
        contacts.erase(found);
    }
    // An event may remove the box (quitarTrigger of its own id): it fires
    // nothing more then.
    if (!box.inside && occupied) {
        if (box.firstEnterArmed) {
            box.firstEnterArmed = false;
            if (box.onFirstEnter) {
                fireEvent("onFirstEnterVol%d_%d", box.id);
            }
        }
        if (box.onEnter && !box.removed) {
            fireEvent("onEnterVol%d_%d", box.id);
        }
    }
    if (box.inside && !occupied && box.onExit && !box.removed) {
        fireEvent("onExitVol%d_%d", box.id);
    }
    if (occupied && !box.removed) {
        if (world_ != nullptr) {
            char line[32];
            std::snprintf(line, sizeof line, "TRIGGER: %d", box.id);
            world_->addDebugLine(line, kDebugLineColour);
        }
        if (box.onStay) {
            fireEvent("onStayVol%d_%d", box.id);
        }
    }
    box.inside = occupied;
}

void CLogic::renderDebug() const {
    if (world_ == nullptr) {
        return;
    }
    for (const auto& box : triggerBoxes_) {
        if (!box->removed) {
            world_->drawWireBox(box->position, box->size, box->rotation, kDebugBoxColour);
        }
    }
}

void CLogic::newCheckpoint(int checkpoint) {
    if (world_ == nullptr) {
        return;
    }
    if (checkpoint >= 0) {
        world_->savePlayerCheckpoint(checkpoint);
    }
    // Checkpoint 0 is the start: recorded without the sign.
    if (checkpoint != 0) {
        world_->showCheckpointSign();
    }
    world_->saveCheckpointSong();
}

void CLogic::restoreCheckpoint(int checkpoint) {
    if (checkpoint < 0) {
        return;
    }
    if (world_ != nullptr) {
        // A cutscene playing at the player's death would go on firing its
        // calls into the restored game and keep the player locked.
        if (CCutscenePlayer* cutscenes = world_->cutscenePlayer()) {
            cutscenes->cancel();
        }
        world_->restorePlayerForCheckpoint();
    }
    clearQueue();
    clearGroupQueue();
    clearAfterAll();
    if (world_ != nullptr) {
        world_->restoreCheckpointSong();
        world_->purgeForCheckpoint();
    }
    // Where the player stands, which aliens exist and how the boxes and the
    // scenery are is the business of the level's restore function.
    char name[100];
    std::snprintf(name, sizeof name, "restoreCheckpoint%d", checkpoint);
    callRequiredFunction(name);
    // The restore function has put the player at the checkpoint and set the
    // view's goals there; the view starts there too, as at a new game,
    // instead of easing over from where he fell (for seconds, with him out
    // of the frame, when that was far). The continue is a cut for his model
    // as well: from this frame's picture on it stands where he now is, in
    // the pose the restore gave him, without getting up from where he fell.
    if (world_ != nullptr) {
        if (TEntityPlayer* player = world_->playerEntity()) {
            player->cutAnimation();
        }
        if (CCameraManager* cameras = world_->cameraManager()) {
            cameras->cutToGoals();
        }
    }
}

namespace {

void quitarTrigger(CLogic& logic, const ScriptArgs& args) {
    for (const ScriptArg& id : args) {
        logic.removeTrigger(id.integer);
    }
}
void resetearTrigger(CLogic& logic, const ScriptArgs& args) {
    for (const ScriptArg& id : args) {
        logic.rearmTrigger(id.integer);
    }
}
void nuevoCheckpoint(CLogic& logic, const ScriptArgs& args) {
    logic.newCheckpoint(args[0].integer);
}

}  // namespace

void registerTriggerFunctions(std::vector<ScriptFunctionDesc>& out) {
    using K = ScriptArgKind;
    out.push_back({"quitarTrigger", 1, kNoMaxArgs, {K::Integer}, true, &quitarTrigger});
    out.push_back({"resetearTrigger", 1, kNoMaxArgs, {K::Integer}, true, &resetearTrigger});
    out.push_back({"nuevoCheckpoint", 1, 1, {K::Integer}, false, &nuevoCheckpoint});
}
