/*
 * Hands out rigid animation records by name, parsing the file under the folder on a miss and
 * keeping the result, even a failed one, so each name is read at most once until clear.
 */
#include "world/RigidAnimCache.h"

#include "base/Log.h"
#include "world/XMLAnimationRigid.h"

CRigidAnimCache::CRigidAnimCache() = default;

CRigidAnimCache::~CRigidAnimCache() {
    clear();
}

TRigidAnimData* CRigidAnimCache::get(const std::string& name) {
    auto found = records_.find(name);
    if (found != records_.end()) {
        return found->second.get();
    }
    std::string path = folder_ + name;
    XMLAnimationRigid loader;
    auto record = std::make_unique<TRigidAnimData>();
    // Its problems were logged once each by the reader.
    loader.setFallback("the object stays where it stands");
    // On a failed parse the record keeps its defaults (no keys, NumSamples -1), which the player's
    // isPlayable rejects.
    if (loader.parseFile(path)) {
        *record = loader.getData();
    }
    // Playback walks NumSamples keys: never let it walk past the last one.
    if (record->NumSamples > int(record->keys.size())) {
        LOG_WARNING("render",
                    "rigid animation %s: NumSamples %d but %zu keys; playing the %zu keys",
                    path.c_str(), record->NumSamples, record->keys.size(), record->keys.size());
        // For example, NumSamples 10 with 8 keys becomes 8.
        record->NumSamples = int(record->keys.size());
    }
    TRigidAnimData* result = record.get();
    records_[name] = std::move(record);
    return result;
}

void CRigidAnimCache::clear() {
    records_.clear();
}
