#pragma once

// An actor manager with recording services and no game world: the actors
// have no model, their effects are bare, and every camera forget and sound
// is noted.

#include "characters/ActorManager.h"
#include "characters/BarrilMenu.h"
#include "characters/Clementina.h"
#include "characters/Ovni.h"
#include "world/Efecto.h"

#include <memory>
#include <string>
#include <vector>

struct ActorRecord {
    std::vector<const IEntity*> forgotten;
    std::vector<std::string> sounds;
    std::vector<std::string> effects;
    int trackerUpdates = 0;
    float effectStep = 1.0f / 30.0f;
};

inline TActorServices recordingActorServices(ActorRecord& record) {
    TActorServices s;
    s.forgetEntity = [&record](IEntity* e) { record.forgotten.push_back(e); };
    s.createEffect = [&record](const std::string& name) {
        record.effects.push_back(name);
        return std::make_unique<TEfecto>();
    };
    s.playSound = [&record](const std::string& name, bool) { record.sounds.push_back(name); };
    s.updateTrackers = [&record](float) { ++record.trackerUpdates; };
    s.effectStep = [&record] { return record.effectStep; };
    return s;
}

// A cow state table whose names cover every cow state, so state changes
// are plain to follow.
inline TStateTable cowTable() {
    TStateTable t;
    t.names = {"INIT",   "STANDING", "GRAZING", "UNUSED",    "WALKING",
               "CAUGHT", "CARRIED",  "REMOVE",  "MENU_OUTRO"};
    return t;
}
