#include "world/Tren.h"

#include "base/Log.h"
#include "base/Random.h"
#include "world/Efecto.h"
#include "world/IEntity3D.h"
#include "world/IModelRigidAnim.h"
#include "world/ITrenHost.h"
#include "world/Inventario.h"
#include "world/WorldServices.h"

#include <algorithm>
#include <vector>

namespace {

constexpr const char* kExplosion = "tren";
constexpr const char* kExplosionAttachment = "explosion";
const char* const kSmoke[] = {"chimenea", "vapor1", "vapor2", "vapor3"};
const char* const kBlownPieces[] = {"coal_vagon", "coal_vagon_wheel1", "coal_vagon_wheel2",
                                    "tntbox"};
const char* const kRailSmoke[] = {"humo_vias", "humo_vias01", "humo_vias02", "humo_vias03"};

// Where a piece stands: for a rigid piece the translation of the matrix its
// path last applied (rows are D3D-style, the translation is row 3).
Vec3 piecePosition(const IEntity& piece) {
    if (const auto* rigid = dynamic_cast<const IModelRigidAnim*>(&piece)) {
        const Matrix& m = rigid->baseMatrix;
        return Vec3(m[3]) / m[3][3];
    }
    return piece.position;
}

}  // namespace

// ---- attachments ------------------------------------------------------------

TTrenAttachment::TTrenAttachment() = default;
TTrenAttachment::~TTrenAttachment() = default;

void TTrenAttachment::attach(IEntity* carrier, const Vec3& worldPosition, float newYaw) {
    piece = carrier;
    yaw = newYaw;
    const Vec3 at = piece != nullptr ? piecePosition(*piece) : Vec3(0.0f);
    offset = worldPosition - at;
    if (effect) {
        effect->setPosition(at);
        effect->setYaw(yaw);
        effect->updateWorldMatrix();
    }
}

Vec3 TTrenAttachment::worldPosition() const {
    return (piece != nullptr ? piecePosition(*piece) : Vec3(0.0f)) + offset;
}

void TTrenAttachment::follow() {
    if (effect) {
        effect->setPosition(worldPosition());
        effect->setYaw(yaw);
        effect->updateWorldMatrix();
    }
}

void TTrenAttachment::update(float dt) {
    follow();
    if (effect) {
        effect->update(dt);
    }
}

void TTrenAttachment::activate() {
    if (effect) {
        effect->activate();
    }
}

void TTrenAttachment::deactivate() {
    if (effect) {
        effect->deactivate();
    }
}

// ---- loading ------------------------------------------------------------------

CTren::CTren() = default;
CTren::~CTren() = default;

void CTren::load(const std::string& levelPath, const std::string& fileName) {
    clear();
    const std::string path = levelPath + fileName;
    if (!parsed_ || parsedPath_ != path) {
        // Its problems were logged once each by the reader.
        CXMLTren loader;
        loader.setFallback(
            "train parts not read are left out, and a train left without pieces stops where it "
            "starts");
        loader.load(path);
        definition_ = loader.getDefinition();
        issues_ = loader.getIssues();
        parsedPath_ = path;
        parsed_ = true;
        buildReported_ = false;
        explosionReported_ = false;
    }
    build();
}

void CTren::loadText(const std::string& text, const std::string& name) {
    clear();
    CXMLTren loader;
    loader.loadText(text, name);
    definition_ = loader.getDefinition();
    issues_ = loader.getIssues();
    parsedPath_.clear();
    parsed_ = false;
    buildReported_ = false;
    explosionReported_ = false;
    build();
}

IEntity* CTren::findPiece(const std::string& catalogueName) const {
    const CInventario* catalogue = worldServices().catalogue;
    const TEntidadData* record =
        catalogue != nullptr ? catalogue->findByName(catalogueName) : nullptr;
    if (record == nullptr) {
        return nullptr;
    }
    for (const auto& piece : pieces_) {
        const auto* entity = dynamic_cast<const IEntity3D*>(piece.get());
        if (entity != nullptr && entity->name == record->mesh) {
            return piece.get();
        }
    }
    return nullptr;
}

// A link to a piece the train lacks would leave an alien or an effect
// nowhere: such records are left out. What a build leaves out is one line,
// at the first place of the file it comes from: a piece the catalogue
// cannot build and the riders it takes with it (they may name it as it was
// meant to be spelt) are one fault. The line is said at the first build of
// the definition only: later builds leave out the same.
void CTren::build() {
    const CInventario* catalogue = worldServices().catalogue;
    std::vector<std::string> leftOut;  // "<pieza> 'x' ..." at its line, in file order
    int firstLine = 0;
    auto note = [&](int line, const std::string& text) {
        if (leftOut.empty()) {
            firstLine = line;
        }
        leftOut.push_back(leftOut.empty() ? text : text + " (line " + std::to_string(line) + ")");
    };
    for (const TTrenPiezaData& record : definition_.pieces) {
        const TEntidadData* entry =
            catalogue != nullptr ? catalogue->findByName(record.name) : nullptr;
        std::unique_ptr<IEntity> piece =
            entry != nullptr ? catalogue->createEntity(record.name, "") : nullptr;
        if (!piece) {
            // A catalogue that did not read whole said that what it did not
            // read cannot be made.
            if (entry != nullptr || catalogue == nullptr || catalogue->isReadWhole()) {
                note(record.line,
                     "<pieza> '" + record.name + "' " +
                         (entry == nullptr ? "is not in the catalogue"
                                           : "is not a piece the catalogue can build"));
            }
        } else {
            // The file's placement counts for a piece without a path of its own.
            auto* rigid = dynamic_cast<IModelRigidAnim*>(piece.get());
            if (rigid == nullptr) {
                piece->world = record.transform;
                piece->position = Vec3(record.transform[3]) / record.transform[3][3];
            } else if (rigid->rigidAnim() == nullptr) {
                rigid->setTransform(record.transform);
            }
            pieces_.push_back(std::move(piece));
        }
        if (host_ != nullptr) {
            host_->refreshLoadingScreen();
        }
    }
    // Riders of a piece the catalogue did not read whole enough to build go
    // in silence with it.
    const bool catalogueWhole = catalogue == nullptr || catalogue->isReadWhole();

    alienRecords_.clear();
    for (const TTrenAlienData& record : definition_.aliens) {
        const IEntity* piece = findPiece(record.pieza_vinculo);
        if (piece == nullptr) {
            if (catalogueWhole) {
                note(record.line,
                     "<alien> '" + record.name + "' riding '" + record.pieza_vinculo + "'");
            }
            continue;
        }
        TTrenAlienData alien = record;
        alien.offset = record.position - piecePosition(*piece);
        alienRecords_.push_back(alien);
    }

    for (const TTrenEfectoData& record : definition_.effects) {
        IEntity* piece = findPiece(record.pieza_vinculo);
        if (piece == nullptr) {
            if (catalogueWhole) {
                note(record.line,
                     "<efecto> '" + record.name + "' riding '" + record.pieza_vinculo + "'");
            }
            continue;
        }
        auto attachment = std::make_unique<TTrenAttachment>();
        if (host_ != nullptr) {
            attachment->effect = host_->createEffect(record.name_effect);
        }
        attachment->attach(piece, record.position, 0.0f);
        attachments_[record.name] = std::move(attachment);
    }
    // A train without pieces has no run: it stops where it starts (see
    // instantiate). That is part of the fault that left them out, said with
    // it; a file read whole that lists none is said here.
    const char* const kNoRun = "the train, left without pieces, stops where it starts";
    if (!leftOut.empty() && !buildReported_) {
        std::string text = leftOut[0];
        for (std::size_t i = 1; i < leftOut.size(); ++i) {
            text += (i == 1 ? "; left out with it: " : ", ") + leftOut[i];
        }
        LOG_WARNING("world", "%s:%d: %s; %s%s%s", definition_.file.c_str(), firstLine,
                    text.c_str(),
                    leftOut.size() == 1 ? "it is left out" : "they are left out of the train",
                    pieces_.empty() ? "; " : "", pieces_.empty() ? kNoRun : "");
    } else if (pieces_.empty() && definition_.pieces.empty() && definition_.readWhole &&
               issues_.empty() && !buildReported_) {
        LOG_WARNING("world", "%s: no <pieza>: %s", definition_.file.c_str(), kNoRun);
    }
    buildReported_ = true;
    // Unless the file did not read whole, or the effect was left out above:
    // both were said already.
    const bool defined =
        std::any_of(definition_.effects.begin(), definition_.effects.end(),
                    [](const TTrenEfectoData& e) { return e.name == kExplosionAttachment; });
    if (!pieces_.empty() && attachments_.count(kExplosionAttachment) == 0 &&
        definition_.readWhole && !defined && !explosionReported_) {
        LOG_WARNING("world", "%s: no <efecto> '%s': the train blows up at its first piece",
                    definition_.file.c_str(), kExplosionAttachment);
        explosionReported_ = true;
    }

    finalDelay_ = randomFloat(1.9f, 2.1f);
    burstInterval_ = randomFloat(0.19f, 0.21f);
}

void CTren::clear() {
    hideAllAttachments();
    attachments_.clear();
    active_.clear();
    alienSlots_.clear();
    pieces_.clear();
    explodeRequest_ = false;
}

// ---- attachments by name --------------------------------------------------------

const TTrenAttachment* CTren::findAttachment(const std::string& name) const {
    const auto found = attachments_.find(name);
    return found != attachments_.end() ? found->second.get() : nullptr;
}

void CTren::showAttachment(const std::string& name) {
    const auto found = attachments_.find(name);
    if (found == attachments_.end()) {
        return;
    }
    TTrenAttachment& attachment = *found->second;
    active_[name] = &attachment;
    if (attachment.effect) {
        attachment.effect->drawLife();
    }
    attachment.activate();
}

void CTren::hideAttachment(const std::string& name) {
    const auto found = active_.find(name);
    if (found == active_.end()) {
        return;
    }
    found->second->deactivate();
    active_.erase(found);
}

void CTren::hideAllAttachments() {
    std::vector<std::string> names;
    for (const auto& entry : active_) {
        names.push_back(entry.first);
    }
    for (const std::string& name : names) {
        hideAttachment(name);
    }
}

// ---- aliens -------------------------------------------------------------------

template <class Action>
void CTren::forEachAlien(Action&& action) {
    if (host_ == nullptr) {
        return;
    }
    for (int slot : alienSlots_) {
        if (ITrenAlien* alien = host_->findAlienTnt(kAlienGroup, slot)) {
            action(*alien);
        }
    }
}

void CTren::spawnAliens() {
    if (host_ != nullptr) {
        for (int slot : alienSlots_) {
            host_->destroyAlien(kAlienGroup, slot);
        }
    }
    alienSlots_.clear();
    if (host_ == nullptr) {
        return;
    }
    for (std::size_t i = 0; i < alienRecords_.size(); ++i) {
        const TTrenAlienData& record = alienRecords_[i];
        const int slot = static_cast<int>(i);
        ITrenAlien* alien = host_->spawnAlienTnt(record.name, "", kAlienGroup, slot);
        alienSlots_.push_back(slot);
        if (alien != nullptr) {
            alien->attachToTrainPiece(findPiece(record.pieza_vinculo), record.offset, record.yaw);
            alien->followTrainPiece();
        }
    }
}

void CTren::start() {
    for (const auto& piece : pieces_) {
        piece->activate();
        if (auto* rigid = dynamic_cast<IModelRigidAnim*>(piece.get())) {
            rigid->rewind();
            rigid->loop = false;
            rigid->play(false);
        }
    }
    forEachAlien([](ITrenAlien& alien) { alien.activate(); });
    explodeRequest_ = false;
}

// ---- script entries -------------------------------------------------------------

// An empty train has nothing to run: it is at its stop at once, so the
// level's script goes on as when a train arrives.
void CTren::instantiate() {
    if (pieces_.empty()) {
        // Said when the train was built.
        state_ = kStopped;
        explodeRequest_ = false;
        hideAllAttachments();
        if (host_ != nullptr) {
            host_->callScriptFunction("brothers_shoot");
        }
        return;
    }
    state_ = kRunning;
    hideAllAttachments();
    for (const char* name : kSmoke) {
        showAttachment(name);
    }
    for (const auto& piece : pieces_) {
        if (auto* rigid = dynamic_cast<IModelRigidAnim*>(piece.get())) {
            rigid->rewind();
        }
    }
    spawnAliens();
    start();
}

void CTren::allowAliens() {
    forEachAlien([](ITrenAlien& alien) { alien.grantPermission(); });
}

void CTren::resetAliens() {
    spawnAliens();
    forEachAlien([](ITrenAlien& alien) {
        alien.activate();
        alien.setReady();
    });
}

// ---- per frame --------------------------------------------------------------------

void CTren::update(float dt) {
    timeStep_ = dt;
    elapsed_ += dt;
    switch (state_) {
        case kRunning:
            runningStep();
            break;
        case kStopped:
            stoppedStep();
            break;
        case kExploding:
            explodingStep();
            break;
        default:
            break;
    }
    for (const auto& piece : pieces_) {
        piece->update(dt);
    }
    for (const auto& entry : active_) {
        entry.second->update(dt);
    }
}

// The first piece leads: the train has arrived when its path has ended. A
// train emptied by a clear waits for its pieces to come back.
void CTren::runningStep() {
    forEachAlien([](ITrenAlien& alien) { alien.followTrainPiece(); });
    if (pieces_.empty()) {
        return;
    }
    const auto* lead = dynamic_cast<const IModelRigidAnim*>(pieces_.front().get());
    if (lead != nullptr && lead->playState() != CRigidAnimPlayer::kStopped) {
        return;
    }
    state_ = kStopped;
    forEachAlien([](ITrenAlien& alien) { alien.setReady(); });
    for (const char* name : kSmoke) {
        hideAttachment(name);
    }
    if (host_ != nullptr) {
        host_->callScriptFunction("brothers_shoot");
    }
}

void CTren::stoppedStep() {
    if (!explodeRequest_) {
        return;
    }
    state_ = kExploding;
    hideAllAttachments();
    alienSlots_.clear();
    burst();
    explosionTimer_ = timeStep_;
    elapsed_ = 0.0f;
}

void CTren::burst() {
    if (host_ == nullptr) {
        return;
    }
    Vec3 at(0.0f);
    if (const TTrenAttachment* anchor = findAttachment(kExplosionAttachment)) {
        at = anchor->worldPosition();
    } else if (!pieces_.empty()) {
        at = piecePosition(*pieces_.front());
    }
    host_->spawnExplosion(at, kExplosion, 0, 0, 0);
}

void CTren::explodingStep() {
    if (elapsed_ > finalDelay_) {
        finish();
        return;
    }
    explosionTimer_ += timeStep_;
    if (explosionTimer_ > burstInterval_) {
        burst();
        explosionTimer_ = 0.0f;
    }
}

void CTren::finish() {
    for (const char* name : kBlownPieces) {
        if (IEntity* piece = findPiece(name)) {
            piece->deactivate();
        }
    }
    if (host_ != nullptr) {
        host_->hideSceneMesh("vias");
        host_->showSceneMesh("vias_reventada");
        host_->hideSceneMesh("piedras_vias");
        host_->showSceneMesh("piedras_vias_reventadas");
        for (const char* tag : kRailSmoke) {
            host_->showTaggedEffectNoPath(tag);
        }
        for (int group : kEndedGroups) {
            host_->killGroup(group);
        }
        host_->killGroup(kAlienGroup);
        host_->purgeProjectiles();
        host_->purgeTnts();
    }
    // Settled before the scripts run: one of them may start the train again.
    elapsed_ = 0.0f;
    state_ = kExploded;
    if (host_ != nullptr) {
        host_->callScriptFunction("aliens_recta_final");
        host_->callScriptFunction("TAREAS_EXPLOSION_TREN");
    }
}
