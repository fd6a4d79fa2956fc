#pragma once

// An enemy manager wired to a real player and AI types read from memory;
// its hooks record the effects, sounds and forgotten entities. Aliens are
// built without a model, so they move only by their own requests.

#include "base/Random.h"
#include "characters/AlienMelee.h"
#include "characters/EnemyManager.h"
#include "characters/EntityPlayer.h"
#include "characters/IIAAlien.h"
#include "characters/XMLPlayer.h"
#include "characters/XMLTiposIA.h"
#include "world/Objeto_colision_LOD.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// "melee": no spreads, every decision in reach attacks, the rest as the
// game's defaults. "spread": speed 5 with a spread of 1.
inline const char* const kTestAITypes = R"(<tiposIA>
  <states size="30">
    <state ID="-1" name="INIT"/>
    <state ID="0" name="IDLE" anim="idle"/>
  </states>
  <tipoIA name="melee">
    <enemy_vida value="25"/>
    <speed value="5"/>
    <watch_distance value="10"/>
    <hearing_distance value="3"/>
    <watch_alpha value="60"/>
    <dist_maxima_a_player value="4.5"/>
    <alcance_arma value="2.5"/>
    <dist_minima_ataque value="0.75"/>
    <probabilidad_ataque value="101"/>
    <ataque_normal momento_impacto="14" duracion_total="25" danyo="10" probabilidad_especial="0"/>
  </tipoIA>
  <tipoIA name="spread">
    <speed value="5" delta="1"/>
  </tipoIA>
</tiposIA>)";

struct EnemyFixture {
    EnemyFixture() {
        randomSeed(7);
        loaded = types.loadText(kTestAITypes, "tipos.xml");
        XMLPlayer loader;
        loader.load("./data/xml/player.xml");
        player.applyTuning(loader.getTuning());
        player.life = 100;
        player.block = 40;
        player.state = kPlayerIdle;
        player.initFromCatalogue("", "");  // the body that shots test
        movePlayer(Vec3(0.0f, 0.0f, 50.0f));

        TEnemyServices services;
        services.player = &player;
        services.aiTypes = &types;
        services.spawnEffect = [this](const std::string& name, const Vec3&) {
            effects.push_back(name);
        };
        services.playSound = [this](const std::string& name) { sounds.push_back(name); };
        services.forgetEntity = [this](IEntity* entity) { forgotten.push_back(entity); };
        manager.setServices(services);
    }

    CAlienMelee* melee(int group, int index, const Vec3& at = Vec3(0.0f), float yaw = 0.0f) {
        return dynamic_cast<CAlienMelee*>(
            manager.spawnAlienMelee("", "", "melee", at, yaw, group, index, false, {}));
    }

    void movePlayer(const Vec3& at, float yaw = 0.0f) {
        player.position = at;
        player.yaw = yaw;
        player.updateWorldMatrix();
        player.createHitVolumes();  // placed where the player stands now
        player.placeBody();  // as the player's update places it
    }

    bool wasForgotten(const IEntity* entity) const {
        return std::find(forgotten.begin(), forgotten.end(), entity) != forgotten.end();
    }

    bool loaded = false;
    XMLTiposIA types;
    TEntityPlayer player;
    std::vector<std::string> effects;
    std::vector<std::string> sounds;
    std::vector<IEntity*> forgotten;
    // Last: its aliens go before the player and the types they point at.
    CEnemyManager manager;
};

// An alien whose per-frame behaviour a test writes: the hook returns false
// when it has removed the alien itself.
class ScriptedAlien : public IIAAlien {
public:
    ScriptedAlien(CEnemyManager* manager, int group, int index, int* updates)
        : IIAAlien(manager, group, index, "melee"), updates_(updates) {}
    int hit(int damage, const Vec3*) override {
        life -= damage;
        return life;
    }
    std::function<bool(ScriptedAlien&)> onUpdate;

protected:
    bool dispatchState() override {
        ++*updates_;
        // The hook may delete this alien: copy it out first.
        auto hook = onUpdate;
        return hook ? hook(*this) : true;
    }

private:
    int* updates_;
};
