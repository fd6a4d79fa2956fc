#pragma once

// What every player test stands him on: the real tuning from player.xml,
// the real input mapping fed by recorded keys, a debug text to write to and
// a collision world for his body. The player itself stays with the test,
// so one that shares him with other systems (the HUD's context) can still
// use the rig. Declare the rig before the player: his body leaves the
// world as he goes, so the world has to outlive him.

#include "base/DebugText.h"
#include "characters/EntityPlayer.h"
#include "characters/XMLPlayer.h"
#include "platform/Input.h"
#include "platform/RecordingInputSource.h"
#include "tests/characters/HeldActions.h"
#include "world/CollisionWorld.h"

#include <string>
#include <vector>

struct PlayerRig {
    // Tunes the player and gives him `services` with the rig's input and
    // debug text filled in (and a game that is playing, unless the test
    // asks otherwise), the world, the combos and the catalogue's body.
    // `loaded` tells whether player.xml was read.
    void setUp(TEntityPlayer& player, TPlayerServices services, const std::string& combos) {
        input.setSource(&source);
        XMLPlayer loader;
        loaded = loader.load("./data/xml/player.xml");
        player.applyTuning(loader.getTuning());
        services.input = &input;
        services.debugText = &debug;
        if (!services.gameState) {
            services.gameState = [] { return TEntityPlayer::kGameStatePlaying; };
        }
        player.setServices(services);
        player.setCollisionWorld(&world);
        player.setComboDocument(combos);
        player.initFromCatalogue("feng_niu", "");
        player.createHitVolumes();
    }

    // One game frame of the player alone: the poll sees the actions held
    // now, last frame's debug lines go, then he updates.
    void step(TEntityPlayer& player, const std::vector<int>& held, float dt) {
        holdActions(source, input, held, dt);
        debug.clear();
        player.update(dt);
    }

    CCollisionWorld world;
    CRecordingInputSource source;
    CInput input;
    CDebugText debug;
    bool loaded = false;
};
