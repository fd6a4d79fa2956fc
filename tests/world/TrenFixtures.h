/*
 * Sets up a small train world for the CTren tests. SetUp writes the two rigid paths and the train
 * file into a temporary folder, loads the five-entry catalogue from text, installs both through
 * scoped world services and gives the train its host. RecordingTrenHost turns outward calls into
 * lines of text in calls, in order, and owns the aliens it spawns in a map keyed by group and
 * index. Each RecordingAlien appends its own calls to that same vector. Erasing an alien from the
 * map destroys it, so a test can remove one while the train still runs; TearDown clears the train
 * before it drops the services.
 */
#pragma once

// A small world for the train: a catalogue of train pieces (a locomotive on
// one rigid path, a coal wagon with its two wheels and a TNT box on another,
// a smoke effect entry), the rigid paths in a temporary folder, and a host
// that records every outward call as text and keeps the aliens it spawned in
// slots, so a test can kill one under the train.

#include "tests/TempDir.h"
#include "world/Efecto.h"
#include "world/IEntity.h"
#include "world/ITrenHost.h"
#include "world/Inventario.h"
#include "world/RigidAnimCache.h"
#include "world/Tren.h"
#include "world/WorldServices.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace trenfixtures {

// The locomotive runs from z = 0 to z = 20 along x = 26, one key a second.
inline const char* const kLocoPath = R"(<anim>
<Name value="ruta_loco"/>
<NumSamples value="3"/>
<DurationPerTick value="1.0"/>
<S frame="0" value="26 0 0 0 0 0 1"/>
<S frame="30" value="26 0 10 0 0 0 1"/>
<S frame="60" value="26 0 20 0 0 0 1"/>
</anim>)";

// The wagons keep 8 m behind it.
inline const char* const kWagonPath = R"(<anim>
<Name value="ruta_vagon"/>
<NumSamples value="3"/>
<DurationPerTick value="1.0"/>
<S frame="0" value="26 0 -8 0 0 0 1"/>
<S frame="30" value="26 0 2 0 0 0 1"/>
<S frame="60" value="26 0 12 0 0 0 1"/>
</anim>)";

// Five entries, each a rigid mesh in the train group. The locomotive uses its own path. The wagon,
// both wheels and the TNT box share the wagon path, so their poses match. SetUp asserts the count
// of five.
inline const char* const kCatalogue = R"(<inventario>
<entidad name="locomotora" grupo="tren" tipo="mesh_rigid" mesh="tren/locomotora.mesh" animacion="ruta_loco.xml">
  <textura><difusa value="tren.dds"/></textura>
</entidad>
<entidad name="coal_vagon" grupo="tren" tipo="mesh_rigid" mesh="tren/vagon.mesh" animacion="ruta_vagon.xml">
  <textura><difusa value="tren.dds"/></textura>
</entidad>
<entidad name="coal_vagon_wheel1" grupo="tren" tipo="mesh_rigid" mesh="tren/rueda1.mesh" animacion="ruta_vagon.xml">
  <textura><difusa value="tren.dds"/></textura>
</entidad>
<entidad name="coal_vagon_wheel2" grupo="tren" tipo="mesh_rigid" mesh="tren/rueda2.mesh" animacion="ruta_vagon.xml">
  <textura><difusa value="tren.dds"/></textura>
</entidad>
<entidad name="tntbox" grupo="tren" tipo="mesh_rigid" mesh="tren/tnt.mesh" animacion="ruta_vagon.xml">
  <textura><difusa value="tren.dds"/></textura>
</entidad>
</inventario>)";

// Two aliens on the wagon, one on the locomotive (turned a quarter); the
// smoke on the locomotive, the explosion's anchor on the TNT box.
inline const char* const kTrain = R"(<tren>
<tiempo_explosion value="1.5"/>
<pieza name="locomotora" transform="1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1"/>
<pieza name="coal_vagon" transform="1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1"/>
<pieza name="coal_vagon_wheel1" transform="1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1"/>
<pieza name="coal_vagon_wheel2" transform="1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1"/>
<pieza name="tntbox" transform="1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1"/>
<alien name="alien_tnt_1" pieza_vinculo="coal_vagon" posicion="26.5 2 -8"/>
<alien name="alien_tnt_2" pieza_vinculo="coal_vagon" posicion="25.5 2 -7"/>
<alien name="alien_tnt_3" pieza_vinculo="locomotora" posicion="26 3 1" yaw="90"/>
<efecto name="chimenea" name_effect="efecto_humo.xml" pieza_vinculo="locomotora" posicion="26 4 2"/>
<efecto name="vapor1" name_effect="efecto_humo.xml" pieza_vinculo="locomotora" posicion="25 1 1"/>
<efecto name="vapor2" name_effect="efecto_humo.xml" pieza_vinculo="locomotora" posicion="27 1 1"/>
<efecto name="vapor3" name_effect="efecto_humo.xml" pieza_vinculo="locomotora" posicion="26 1 -1"/>
<efecto name="explosion" name_effect="efecto_humo.xml" pieza_vinculo="tntbox" posicion="26 1 -9"/>
</tren>)";

// Records an alien's calls. Each override except followTrainPiece appends "alien<slot>.<call>" to
// the host's calls vector, which is held by reference, so that vector must outlive the alien. The
// public fields keep what the train last passed in, for tests to read.
class RecordingAlien : public ITrenAlien {
public:
    // The slot is the spawn index, so "alien1" in the log is the alien that host_.alien(group, 1)
    // returns.
    RecordingAlien(std::vector<std::string>& calls, int slot) : calls_(calls), slot_(slot) {}

    void activate() override { note("activate"); }
    void attachToTrainPiece(IEntity* carrier, const Vec3& at, float angle) override {
        piece = carrier;
        offset = at;
        yaw = angle;
        note("attach");
    }
    // Puts the alien at the carrier's current position plus the attach offset and counts the call.
    // No text is recorded, so follows never show up in calls. With no carrier attached, only the
    // count changes.
    void followTrainPiece() override {
        if (piece != nullptr) {
            position = piece->position + offset;
        }
        ++follows;
    }
    void setReady() override {
        ready = true;
        note("ready");
    }
    void grantPermission() override {
        allowed = true;
        note("permission");
    }

    IEntity* piece = nullptr;
    Vec3 offset{0.0f};
    Vec3 position{0.0f};
    float yaw = 0.0f;
    int follows = 0;
    bool ready = false;
    bool allowed = false;

private:
    // With slot 2 and "ready", the line is "alien2.ready".
    void note(const char* what) { calls_.push_back("alien" + std::to_string(slot_) + "." + what); }

    std::vector<std::string>& calls_;
    int slot_;
};

// Every override except findAlienTnt and refreshLoadingScreen appends one text line to calls. The
// tests compare those lines exactly, so changing any format here changes their expected vectors.
class RecordingTrenHost : public ITrenHost {
public:
    ITrenAlien* spawnAlienTnt(const std::string& name, const std::string& second, int group,
                              int index) override {
        // The second name is logged between quotes, so an empty one shows as ''. This gives lines
        // such as "spawn alien_tnt_1 '' 26 0".
        calls.push_back("spawn " + name + " '" + second + "' " + std::to_string(group) + " " +
                        std::to_string(index));
        auto alien = std::make_unique<RecordingAlien>(calls, index);
        RecordingAlien* raw = alien.get();
        // Assigning to an existing key destroys the alien already in that slot. The train gets
        // only a raw pointer, and that pointer is invalid once the slot is erased.
        aliens[{group, index}] = std::move(alien);
        return raw;
    }
    // Returns null once a test or destroyAlien has erased the slot. A train that looks aliens up
    // here can tell a killed alien is gone.
    ITrenAlien* findAlienTnt(int group, int index) override { return alien(group, index); }
    void destroyAlien(int group, int index) override {
        calls.push_back("destroy " + std::to_string(group) + " " + std::to_string(index));
        // Erasing destroys the alien. A key that is not there erases nothing, and only the call is
        // logged.
        aliens.erase({group, index});
    }
    void killGroup(int group) override { calls.push_back("kill " + std::to_string(group)); }
    void purgeProjectiles() override { calls.push_back("purge projectiles"); }
    void purgeTnts() override { calls.push_back("purge tnts"); }
    void spawnExplosion(const Vec3& at, const std::string& name, int kind, int radius,
                        int damage) override {
        // The text holds the name, kind, radius and damage but not the position. Positions go to
        // explosions in the same order, so the nth "explosion" line and the nth position belong to
        // the same burst.
        char text[128];
        std::snprintf(text, sizeof text, "explosion %s %d %d %d", name.c_str(), kind, radius,
                      damage);
        calls.push_back(text);
        explosions.push_back(at);
    }
    void showSceneMesh(const std::string& name) override { calls.push_back("show " + name); }
    void hideSceneMesh(const std::string& name) override { calls.push_back("hide " + name); }
    std::unique_ptr<TEfecto> createEffect(const std::string& name) override {
        calls.push_back("effect " + name);
        // Each attachment gets a new, inactive-by-default TEfecto that the caller owns. The log
        // keeps only the effect's name.
        return std::make_unique<TEfecto>();
    }
    void showTaggedEffectNoPath(const std::string& tag) override {
        calls.push_back("tagged " + tag);
    }
    // The hook runs after the line is logged and inside whatever train method made the call. A
    // hook that re-enters the train, as the restart test does, acts before that method returns.
    void callScriptFunction(const std::string& name) override {
        calls.push_back("script " + name);
        if (onScript) {
            onScript(name);
        }
    }
    // Counted rather than logged. The load test expects one refresh per built piece.
    void refreshLoadingScreen() override { ++refreshes; }

    // Typed lookup for tests. It returns null for an empty or erased slot.
    RecordingAlien* alien(int group, int index) {
        const auto found = aliens.find({group, index});
        return found != aliens.end() ? found->second.get() : nullptr;
    }
    // Calls whose text starts with the prefix, in order.
    std::vector<std::string> callsStartingWith(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const std::string& call : calls) {
            // Compares only the first prefix.size() characters. A call shorter than the prefix
            // compares unequal, and an empty prefix matches every call.
            if (call.compare(0, prefix.size(), prefix) == 0) {
                out.push_back(call);
            }
        }
        return out;
    }

    std::vector<std::string> calls;
    std::vector<Vec3> explosions;
    // Owns every alien spawned and not yet destroyed or erased, keyed by (group, index).
    std::map<std::pair<int, int>, std::unique_ptr<RecordingAlien>> aliens;
    // Empty unless a test sets it; callScriptFunction checks before calling.
    std::function<void(const std::string&)> onScript;
    int refreshes = 0;
};

class TrenFixture : public testing::Test {
protected:
    // The three files are written before the animation cache is pointed at the folder and before
    // any test loads the train. A fatal ASSERT here ends the test before its body runs.
    void SetUp() override {
        std::ofstream(dir_.file("ruta_loco.xml")) << kLocoPath;
        std::ofstream(dir_.file("ruta_vagon.xml")) << kWagonPath;
        std::ofstream(dir_.file("tren.xml")) << kTrain;
        // file("") yields the folder itself with a trailing separator, which levelPath also
        // returns.
        rigidAnims_.setFolder(dir_.file(""));
        catalogue_.loadText(kCatalogue);
        ASSERT_EQ(catalogue_.size(), 5u);
        TWorldServices services;
        services.catalogue = &catalogue_;
        services.rigidAnims = &rigidAnims_;
        // The train reads the catalogue and the rigid paths through these services. They stay
        // installed until scope_ is reset in TearDown.
        scope_ = std::make_unique<TScopedWorldServices>(services);
        train_.setHost(&host_);
    }
    void TearDown() override {
        // The train is cleared while the services are still installed, and only then is the scope
        // dropped.
        train_.clear();
        scope_.reset();
    }

    // The level folder with a trailing separator.
    std::string levelPath() const { return dir_.file(""); }
    void loadTrain() { train_.load(levelPath(), "tren.xml"); }
    // Steps until the train reaches the state or the time runs out; the
    // time taken.
    float runUntil(int state, float dt, float limit) {
        // Returns 0 when the train is already in the state. Otherwise it returns the sum of the
        // steps taken, which stops at the first multiple of dt reaching limit, so a train that
        // never gets there cannot hang a test.
        float t = 0.0f;
        while (train_.getState() != state && t < limit) {
            train_.update(dt);
            t += dt;
        }
        return t;
    }

    TempDir dir_;
    CInventario catalogue_;
    CRigidAnimCache rigidAnims_;
    std::unique_ptr<TScopedWorldServices> scope_;
    // host_ is declared before train_, so train_ is destroyed first and never outlives the host it
    // points to.
    RecordingTrenHost host_;
    CTren train_;
};

}  // namespace trenfixtures
