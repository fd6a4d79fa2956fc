// Feeds sequences of calls to the script interface: a fresh script host with
// every game function registered, over a world of real managers (grass on
// the recording device, a camera, aliens, cows and saucers, signs, sounds on
// the recording backend, effects, a train, the hero, cutscenes). Each call is
// one registered function picked by a byte with arguments of random kinds
// (numbers including 0/0, 1/0, huge and negative ones; strings; points with
// too few or too many parts; tables; nil), run as its own chunk, followed by
// a frame of the host and the managers.
//
// Besides the sanitizers it traps a call that hangs the host in a loop of log
// lines (more than kMaxLinesPerCall reach the log).

#include "base/Log.h"
#include "characters/ActorManager.h"
#include "platform/RecordingAudioBackend.h"
#include "platform/XMLAudio.h"
#include "render/CameraManager.h"
#include "render/CoreParticleCache.h"
#include "render/GrassManager.h"
#include "render/Light.h"
#include "scripting/CutscenePlayer.h"
#include "scripting/Logic.h"
#include "scripting/ScriptFunction.h"
#include "tests/characters/ActorFixture.h"
#include "tests/characters/EnemyFixture.h"
#include "tests/render/GrassFixture.h"
#include "tests/render/PlainCameraHost.h"
#include "tests/scripting/RecordingLogicWorld.h"
#include "world/CartelManager.h"
#include "world/CollisionWorld.h"
#include "world/EffectManager.h"
#include "world/Tren.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kMaxCallsPerInput = 48;
constexpr int kMaxLinesPerCall = 2000;

long long gLinesThisCall = 0;

// DROVANTA_FUZZ_LOG=1 shows every call and the log, to follow a replayed input.
bool showLog() {
    static const bool show = std::getenv("DROVANTA_FUZZ_LOG") != nullptr;
    return show;
}

// Every registered function, in registration order.
const std::vector<ScriptFunctionDesc>& functions() {
    static const std::vector<ScriptFunctionDesc> registered = [] {
        std::vector<ScriptFunctionDesc> all;
        registerGameFunctions(all);
        return all;
    }();
    return registered;
}

// A data folder whose logic file lists no script: the host starts empty.
const std::string& emptyDataFolder() {
    static const std::string folder = [] {
        const std::filesystem::path dir =
            std::filesystem::temp_directory_path() / "drovanta_script_fuzz";
        std::filesystem::create_directories(dir / "xml");
        std::ofstream(dir / "xml" / "logica.xml") << "<funciones_lua/>";
        return dir.string() + "/";
    }();
    return folder;
}

// Reads the input front to back; past its end every read is zero.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return pos_ >= size_; }
    std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    std::uint32_t u32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            v = (v << 8) | byte();
        }
        return v;
    }
    double f64() {
        std::uint64_t bits = 0;
        for (int i = 0; i < 8; ++i) {
            bits = (bits << 8) | byte();
        }
        double v = 0.0;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

const char* const kSpecialNumbers[] = {
    "0/0",         "1/0",         "-1/0",        "0",          "-0.0",
    "1",           "-1",          "2147483647",  "-2147483648", "2147483648",
    "-2147483649", "4294967295",  "4294967296",  "1e300",      "-1e300",
    "1e-300",      "0.5",         "-0.5",        "3.4e38",     "-3.5e38",
    "9007199254740993", "9.3e18", "-9.3e18",     "255",        "256",
    "65535",       "1e10",        "-1e10",       "100",        "30",
};

// Names the data and the fixtures know, so calls reach past their lookups.
const char* const kNames[] = {
    "",        "vaca",   "ovni",    "melee",   "spread", "aviso",   "otro",  "hit",
    "silencio", "menu",  "fuego",   "humo",    "player", "boss",    "tren",  "a",
    "efecto_humo", "efecto_chispas", "chispas", "locomotora", "idle", "INIT", "x y z",
};

std::string luaNumber(double v) {
    if (std::isnan(v)) {
        return "(0/0)";
    }
    if (std::isinf(v)) {
        return v > 0 ? "(1/0)" : "(-1/0)";
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", v);
    return std::string("(") + text + ")";
}

std::string luaString(const std::string& raw) {
    std::string out = "\"";
    for (unsigned char c : raw) {
        char esc[8];
        std::snprintf(esc, sizeof esc, "\\%03u", c);
        out += esc;
    }
    return out + "\"";
}

std::string smallNumber(Bytes& in) {
    const std::uint8_t pick = in.byte();
    if (pick < 64) {
        return kSpecialNumbers[pick % (sizeof kSpecialNumbers / sizeof kSpecialNumbers[0])];
    }
    return std::to_string(static_cast<int>(static_cast<std::int8_t>(in.byte())));
}

std::string argument(Bytes& in) {
    switch (in.byte() % 12) {
    case 0:
        return "nil";
    case 1:
        return in.byte() & 1 ? "true" : "false";
    case 2:
        return std::to_string(static_cast<int>(static_cast<std::int8_t>(in.byte())));
    case 3:
        return std::to_string(static_cast<std::int32_t>(in.u32()));
    case 4:
        return std::string("(") +
               kSpecialNumbers[in.byte() % (sizeof kSpecialNumbers / sizeof kSpecialNumbers[0])] +
               ")";
    case 5:
        return luaNumber(in.f64());
    case 6:
        return luaString(kNames[in.byte() % (sizeof kNames / sizeof kNames[0])]);
    case 7: {
        std::string raw;
        const int length = in.byte() % 24;
        for (int i = 0; i < length; ++i) {
            raw += static_cast<char>(in.byte());
        }
        return luaString(raw);
    }
    case 8:
    case 9: {
        // A point or rotation string with 0 to 7 parts, blanks or commas.
        const int parts = in.byte() % 8;
        const char* separator = in.byte() & 1 ? ", " : " ";
        std::string text;
        for (int i = 0; i < parts; ++i) {
            std::string n = smallNumber(in);
            if (n == "0/0") {
                n = "nan";
            } else if (n == "1/0") {
                n = "inf";
            } else if (n == "-1/0") {
                n = "-inf";
            }
            text += (i > 0 ? separator : "") + n;
        }
        return luaString(text);
    }
    case 10: {
        const int count = in.byte() % 4;
        std::string text = "{";
        for (int i = 0; i < count; ++i) {
            text += (i > 0 ? ", " : "") + smallNumber(in);
        }
        return text + "}";
    }
    default: {
        const char* const numericStrings[] = {"1e400", "nan", "inf", "0x10", " 7 ", "-0", "1e9"};
        return luaString(numericStrings[in.byte() % 7]);
    }
    }
}

// The recording world, whose aliens, cows and saucers are those of the real
// managers.
class FuzzWorld : public CRecordingLogicWorld {
public:
    IEntity* findAlien(int group, int index) override {
        return enemies != nullptr ? enemies->findAlien(group, index) : nullptr;
    }
    IEntity* findActor(const std::string& name, int group, int index) override {
        if (actorMgr == nullptr || group < 0 || index < 0) {
            return nullptr;
        }
        return actorMgr->getActor(name, static_cast<unsigned>(group),
                                  static_cast<unsigned>(index));
    }
};

// One level's world and its script host, built anew for every input.
struct ScriptRig {
    explicit ScriptRig(renderfixtures::GrassFixture& assets) {
        world.collision = &collision;
        world.level = 0;
        world.groupsOver = {false, true, false};
        world.enemies = &enemies.manager;
        world.hero = &enemies.player;
        world.player = enemies.player.position;

        grass.build(assets.patches, "", assets.effect, assets.textures, assets.meshes);
        world.grass = &grass;

        camera.init(&cameraHost, &enemies.player, &light);
        world.camera = &camera;
        world.light = &light;

        actors.setServices(recordingActorServices(actorRecord));
        actors.setCowParams(TCowParams(), cowTable());
        world.actorMgr = &actors;

        CCartelManager::Services signServices;
        signServices.setTint = [](std::uint8_t, std::uint8_t, std::uint8_t) {};
        signServices.resetTint = [] {};
        signs.setServices(signServices);
        signs.load();
        world.signs = &signs;

        audio.load(audioBackend);
        world.sound = &audio;
        world.effects = &effects;

        world.tren = &tren;
        world.trainOn = true;

        logic.setWorld(&world);
        logic.setDataFolder(emptyDataFolder());
        logic.init("logica.xml");
        std::ifstream file("./data/xml/cutscenes.xml");
        const std::string text((std::istreambuf_iterator<char>(file)),
                               std::istreambuf_iterator<char>());
        cutscenes.loadText(&logic, text, "cutscenes.xml");
        world.cutscenes = &cutscenes;
    }
    ~ScriptRig() {
        logic.shutdown();
        audio.shutdown();
    }

    void frame() {
        const float dt = 1.0f / 30.0f;
        logic.update(dt);
        cutscenes.update(dt);
        enemies.manager.update(dt);
        actors.update(dt);
        effects.update(dt);
        camera.update(dt);
        tren.update(dt);
    }

    CCollisionWorld collision;
    EnemyFixture enemies;
    CPlainCameraHost cameraHost{Vec3(1, 2, 3), Vec3(0, 0, 50)};
    TLight light;
    CCameraManager camera;
    ActorRecord actorRecord;
    CActorManager actors;
    CCartelManager signs;
    CRecordingAudioBackend audioBackend;
    XMLAudio audio;
    CCoreParticleCache particleCores{"./data/xml/particulas/"};
    CEffectManager effects{particleCores};
    CGrassManager grass;
    CTren tren;
    FuzzWorld world;
    CLogic logic;
    // Built after the host it calls, gone before it.
    CCutscenePlayer cutscenes;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool quiet = [] {
        setLogMinLevel(LogLevel::Debug);
        setLogSink([](const LogRecord& record) {
            if (showLog()) {
                std::fprintf(stderr, "[%s] %s\n", record.channel.c_str(), record.text.c_str());
            }
            if (++gLinesThisCall > kMaxLinesPerCall) {
                std::fprintf(stderr, "script fuzz: a call logged over %d lines, the last '%s'\n",
                             kMaxLinesPerCall, record.text.c_str());
                __builtin_trap();
            }
        });
        return true;
    }();
    (void)quiet;
    // The shared read-only pieces the grass draws with, read from the folder
    // the replay runs in. The ids leave gaps and go below zero, so ranges and
    // single ids miss groups as well as hit them.
    static renderfixtures::GrassFixture assets{"./data/", {-2, 1, 4, 7, 10}};
    const std::vector<ScriptFunctionDesc>& all = functions();

    ScriptRig rig(assets);
    auto runCall = [&rig](const std::string& code) {
        gLinesThisCall = 0;
        if (showLog()) {
            std::fprintf(stderr, "call: %s\n", code.c_str());
        }
        rig.logic.runScriptText(code, "fuzz.lua");
        rig.frame();
        flushLog();
    };
    // An input that starts as a Lua comment is written by hand (seeds and
    // the inputs that once failed, kept readable): one call a line.
    if (size >= 2 && data[0] == '-' && data[1] == '-') {
        const std::string text(reinterpret_cast<const char*>(data), size);
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos) {
                end = text.size();
            }
            const std::string line = text.substr(start, end - start);
            if (line.compare(0, 2, "--") != 0 && !line.empty()) {
                runCall(line);
            }
            start = end + 1;
        }
        return 0;
    }

    Bytes in(data, size);
    for (int call = 0; call < kMaxCallsPerInput && !in.empty(); ++call) {
        const std::uint8_t pick = in.byte();
        const ScriptFunctionDesc& desc = all[(pick | (in.byte() << 8)) % all.size()];
        std::string code = desc.name + "(";
        // Mostly a count the function takes, so the arguments get read.
        const std::uint8_t countByte = in.byte();
        int count = countByte % 13;
        if (countByte < 192) {
            const int most = desc.maxArgs == kNoMaxArgs ? desc.minArgs + 4 : desc.maxArgs;
            count = desc.minArgs + countByte % (most - desc.minArgs + 1);
        }
        for (int i = 0; i < count; ++i) {
            code += (i > 0 ? ", " : "") + argument(in);
        }
        code += ")";
        runCall(code);
    }
    return 0;
}
