/*
 * Loads explosion definitions from a file or from text, hands out copies of them by name, and
 * keeps the live explosions and the delayed requests. Both loaders end in take, which moves the
 * reader's definitions in and keeps its issues. spawn starts an explosion and places it in the
 * live list by relevancia. update starts at most one queued request per step, then steps the live
 * list and removes what finished. clear empties both lists and resets the queue timer.
 */
#include "world/ExplosionManager.h"

#include "base/Log.h"
#include "world/XMLExplosiones.h"

bool CExplosionManager::take(CXMLExplosiones& loader, bool parsed) {
    definitions_ = std::move(loader.getDefinitions());
    issues_ = loader.getIssues();
    // Its problems were logged once each by the reader.
    if (!parsed) {
        // A failed parse keeps nothing, so every name falls back to the default definition.
        definitions_.clear();
        return false;
    }
    // A file that parsed but had issues keeps its definitions and still returns false.
    return issues_.empty();
}

bool CExplosionManager::loadDefinitions() {
    CXMLExplosiones loader;
    loader.setFallback("every explosion only does its damage");
    const std::string path = folder_ + kFile;
    const bool parsed = loader.parseFile(path);
    return take(loader, parsed);
}

bool CExplosionManager::loadText(const std::string& text, const std::string& name) {
    CXMLExplosiones loader;
    loader.setFallback("every explosion only does its damage");
    // parseText answers with a number, and only 1 counts as parsed.
    const bool parsed = loader.parseText(text, name) == 1;
    return take(loader, parsed);
}

TExplosionData CExplosionManager::getDefinition(const std::string& name) {
    auto it = definitions_.find(name);
    if (it == definitions_.end()) {
        LOG_WARNING("world", "explosion '%s' is not defined: it only does its damage",
                    name.c_str());
        TExplosionData fallback;
        fallback.name = name;
        // The default is stored, so the warning shows once per unknown name and later lookups find
        // it.
        it = definitions_.emplace(name, fallback).first;
    }
    return it->second;
}

bool CExplosionManager::spawn(const Vec3& position, const std::string& name, int damageKind,
                              int damageRadius, int damage) {
    const TExplosionData definition = getDefinition(name);
    // Built aside: the explosions its hits start enter the list first.
    TExplosion explosion;
    const bool touched =
        explosion.start(services_, position, definition, damageKind, damageRadius, damage);
    if (live_.empty()) {
        live_.push_back(std::move(explosion));
        return touched;
    }
    // Equal relevancia also hands over. For example, a head of 2 and a new one of 2 or 3: the head
    // stops driving and the new one, appended, keeps its default true.
    if (live_.front().relevancia <= explosion.relevancia) {
        live_.front().drivesPostEffects = false;
        live_.push_back(std::move(explosion));
        return touched;
    }
    // The head stays in charge of the post effects and goes behind the new
    // one, which takes the head's place when it is the only one.
    explosion.drivesPostEffects = false;
    // Example: the live list is [A(3)] and B(1) is spawned. B stops driving, A leaves the front,
    // and the list becomes [B, A].
    TExplosion head = std::move(live_.front());
    live_.erase(live_.begin());
    live_.push_back(std::move(explosion));
    live_.push_back(std::move(head));
    return touched;
}

void CExplosionManager::queueExplosion(const Vec3& position, const std::string& name,
                                       int damageKind, int damageRadius, int damage, float delay) {
    requests_.push_back({name, position, damageKind, damageRadius, damage, delay});
}

void CExplosionManager::update(float dt) {
    if (!requests_.empty()) {
        queueTimer_ += dt;
        // The timer restarts at each start and includes this step's dt. A delay of 0 therefore
        // starts on the next update, and two requests of 1.0 with dt 0.5 start on the 2nd and 4th
        // updates.
        if (queueTimer_ >= requests_.front().delay) {
            // Copied before pop_front, because a reference to the front would dangle.
            const TExplosionRequest request = requests_.front();
            requests_.pop_front();
            queueTimer_ = 0.0f;
            spawn(request.position, request.name, request.damageKind, request.damageRadius,
                  request.damage);
        }
    }
    // Stepping an explosion starts none, so the list only shrinks here.
    for (std::size_t i = 0; i < live_.size();) {
        live_[i].update(services_, dt);
        if (live_[i].finished) {
            // i only advances when nothing was erased, so the element shifted into slot i is still
            // stepped this frame.
            live_.erase(live_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

void CExplosionManager::clear() {
    live_.clear();
    requests_.clear();
    // Without this reset, a later first request would start early on time left over.
    queueTimer_ = 0.0f;
}
