// Checks the game's data folder as the build leaves it (the tests run from
// the repository root, so ./data resolves): every file the data XML names
// exists, every name the code hard-codes is there, the generated files load
// with the game's own loaders, and the generator is deterministic.

#include "core/XMLParser.h"
#include "core/Log.h"
#include "frontend/MenuManager.h"
#include "frontend/MenuPause.h"
#include "core/standins/EntityStandIns.h"
#include "platform/ImageLoader.h"
#include "render/DataProvider.h"
#include "render/MeshFile.h"
#include "render/MeshManager.h"
#include "render/VertexLayouts.h"
#include "tests/TempDir.h"
#include "tests/frontend/FrontendFixture.h"
#include "world/AnimationMixer.h"
#include "world/AnimationSet.h"
#include "world/CollisionWorld.h"
#include "world/CoreParticleCache.h"
#include "world/Efecto.h"
#include "world/Objeto_colision_LOD.h"
#include "world/XMLAnimation.h"
#include "world/XMLEfecto.h"
#include "world/XMLObjetos_colision_escenario.h"

#include <cal3d/cal3d.h>
#include <cal3d/coretrack.h>
#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string kData = "./data/";

std::vector<std::uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>());
}

std::uint32_t u32(const std::vector<std::uint8_t>& b, size_t at) {
    std::uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

std::vector<std::string> filesUnder(const std::string& dir, const std::string& extension) {
    std::vector<std::string> out;
    if (!fs::is_directory(dir)) {
        return out;
    }
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        if (e.is_regular_file() && e.path().extension() == extension) {
            out.push_back(e.path().string());
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Every element of a document, in order, with its attributes and line.
struct Element {
    std::string name;
    XMLAttributes attributes;
    int line = 0;
    std::string get(const std::string& key) const {
        auto it = attributes.find(key);
        return it == attributes.end() ? std::string() : it->second;
    }
};

class CElementCollector : public CXMLParser {
public:
    std::vector<Element> elements;

protected:
    void onStartElement(const std::string& name, const XMLAttributes& attributes) override {
        elements.push_back({name, attributes, getCurrentLine()});
    }
};

std::vector<Element> parseData(const std::string& path) {
    CElementCollector parser;
    EXPECT_TRUE(parser.parseFile(path)) << path << ": " << parser.getError();
    return parser.elements;
}

// ---- A header check of our own until the game's audio layer reads files ---

// Empty when the file is the audio the game plays: RIFF WAVE, 16-bit PCM.
std::string checkWav(const std::vector<std::uint8_t>& b) {
    if (b.size() < 44 || std::memcmp(b.data(), "RIFF", 4) != 0 ||
        std::memcmp(b.data() + 8, "WAVEfmt ", 8) != 0) {
        return "no RIFF WAVE header";
    }
    std::uint16_t format = 0, channels = 0, bitsPerSample = 0;
    std::memcpy(&format, b.data() + 20, 2);
    std::memcpy(&channels, b.data() + 22, 2);
    std::memcpy(&bitsPerSample, b.data() + 34, 2);
    if (format != 1 || bitsPerSample != 16 || channels == 0) {
        return "not 16-bit PCM";
    }
    if (std::memcmp(b.data() + 36, "data", 4) != 0 || u32(b, 40) + 44 != b.size() ||
        u32(b, 40) == 0) {
        return "data chunk does not match the file";
    }
    return "";
}

// ---- Names the code hard-codes -------------------------------------------

struct Required {
    const char* owner;  // who asks for it
    std::string path;   // below ./data/
};

std::vector<Required> requiredFiles() {
    std::vector<Required> r = {
        {"loading screen caption", "textures/loading/load_txt.dds"},
        {"scene material default normal", "textures/tile_fake_n.tga"},
        {"scene material default specular", "textures/tile_fake_s.dds"},
        {"scene material default dirt", "textures/tile_fake_su.tga"},
        {"scene material default lightmap", "textures/tile_fake_lm.tga"},
        {"sprite default mask", "textures/tile_fake_mask.tga"},
        {"sign default mask", "textures/hobbelin_mask.dds"},
        {"scratched film noise", "textures/sc_noise.dds"},
        {"renderer warp", "textures/warp_d.tga"},
        {"renderer shadow fade", "textures/fade_shadow.dds"},
        {"ground marker frame", "textures/indicador_suelo/diana_002.dds"},
        {"ground marker frame", "textures/indicador_suelo/diana_003.dds"},
        {"bounding spheres", "xml/bounding_spheres.xml"},
        {"songs named in audio.xml", "audio/music/menu.wav"},
        {"songs named in audio.xml", "audio/music/creditos.wav"},
        {"sounds named in audio.xml", "audio/sounds/click.wav"},
        {"sounds named in audio.xml", "audio/sounds/select.wav"},
        {"sounds named in audio.xml", "audio/sounds/hit.wav"},
        {"sounds named in audio.xml", "audio/sounds/explosion.wav"},
    };
    char n[8];
    for (int i = 1; i <= 7; ++i) {
        std::snprintf(n, sizeof n, "%03d", i);
        r.push_back(
            {"loading screen figure", std::string("textures/loading/load_feng_") + n + ".dds"});
    }
    for (const char* kind : {"a", "b", "c"}) {
        for (int i = 1; i <= 6; ++i) {
            std::snprintf(n, sizeof n, "%03d", i);
            r.push_back({"loading screen alien",
                         std::string("textures/loading/load_alien_") + kind + "_" + n + ".dds"});
        }
    }
    return r;
}

TEST(DataCheckTest, EveryNameTheCodeHardCodesExists) {
    for (const Required& r : requiredFiles()) {
        SCOPED_TRACE(r.owner);
        EXPECT_TRUE(fs::is_regular_file(kData + r.path)) << "missing ./data/" << r.path;
    }
}

// Every texture the menus and the pause menu ask for exists and loads, in
// both display classes' folders.
TEST(DataCheckTest, EveryMenuTextureExistsInBothDisplayClasses) {
    for (const auto& size : {std::pair<int, int>{1024, 768}, std::pair<int, int>{1920, 1080}}) {
        SCOPED_TRACE(size.first);
        CLogCapture log;
        CFrontendFixture f(size.first, size.second);
        CMenuManager menu;
        CMenuPause pause;
        menu.init(f.context);
        pause.init(f.context);
        EXPECT_GT(f.textures.getLoadCount(), 60);
        for (const LogRecord& r : log.records()) {
            EXPECT_LT(r.level, LogLevel::Warning) << r.text;
        }
    }
}

// Songs and sounds the code plays by name must be defined in audio.xml and
// every file it names must exist.
TEST(DataCheckTest, AudioXmlNamesExistingFilesAndTheSongsTheCodePlays) {
    const std::string path = kData + "xml/audio.xml";
    if (!fs::exists(path)) {
        GTEST_SKIP() << "no audio.xml yet";
    }
    std::set<std::string> songs, samples;
    for (const Element& e : parseData(path)) {
        SCOPED_TRACE("audio.xml line " + std::to_string(e.line));
        if (e.name == "song") {
            songs.insert(e.get("name"));
            EXPECT_TRUE(fs::is_regular_file(kData + "audio/music/" + e.get("file")))
                << e.get("file");
        } else if (e.name == "f") {
            samples.insert(e.get("name"));
            EXPECT_TRUE(fs::is_regular_file(kData + "audio/sounds/" + e.get("file")))
                << e.get("file");
        }
    }
    for (const Element& e : parseData(path)) {
        if (e.name == "file") {
            EXPECT_TRUE(samples.count(e.get("name")))
                << "sound variant names no sample: " << e.get("name");
        }
    }
    for (const char* song : {"menu", "banjo"}) {
        EXPECT_TRUE(songs.count(song)) << "song the code plays is not defined: " << song;
    }
    std::set<std::string> sounds;
    for (const Element& e : parseData(path)) {
        if (e.name == "sound") {
            sounds.insert(e.get("name"));
        }
    }
    for (const char* sound : {"menu_opcion", "menu_param", "menu_seleccion", "menu_atras", "muu",
                              "barril", "cat", "aaaa"}) {
        EXPECT_TRUE(sounds.count(sound)) << "sound the menus play is not defined: " << sound;
    }
}

// Every animation file (root "animaciones") names files that exist, an
// "idle" animation (every new model starts with it) and, in its operations,
// only animations it defines.
TEST(DataCheckTest, AnimationFilesNameExistingFilesAndTheirOwnAnimations) {
    int checked = 0;
    for (const std::string& path : filesUnder(kData + "xml", ".xml")) {
        const std::vector<Element> elements = parseData(path);
        if (elements.empty() || elements[0].name != "animaciones") {
            continue;
        }
        SCOPED_TRACE(path);
        ++checked;
        const Element& root = elements[0];
        EXPECT_TRUE(fs::is_regular_file(kData + "meshes/" + root.get("cal_mesh")))
            << root.get("cal_mesh");
        EXPECT_TRUE(fs::is_regular_file(kData + "skeletors/" + root.get("skeleton_name")))
            << root.get("skeleton_name");
        std::set<std::string> names;
        for (const Element& e : elements) {
            if (e.name == "animacion") {
                names.insert(e.get("name"));
            } else if (e.name == "file") {
                EXPECT_TRUE(fs::is_regular_file(kData + "skeletors/" + e.get("name")))
                    << "line " << e.line << ": " << e.get("name");
            }
        }
        EXPECT_TRUE(names.count("idle")) << "no idle animation";
        for (const Element& e : elements) {
            const bool operation =
                e.name == "blend" || e.name == "clear" || e.name == "remove" || e.name == "execute";
            const bool config = e.name == "config";
            if (operation) {
                EXPECT_TRUE(names.count(e.get("name")))
                    << "line " << e.line << ": " << e.get("name");
            }
            if (config) {
                EXPECT_TRUE(names.count(e.get("destiny"))) << "line " << e.line;
                if (!e.get("source").empty()) {
                    EXPECT_TRUE(names.count(e.get("source"))) << "line " << e.line;
                }
            }
        }
    }
    EXPECT_GE(checked, 1) << "no animation file found";
}

// The game's loader builds the test character without a complaint, and its
// attack, played alone at full weight, carries the character by the root
// motion the file authors (1.2 forward) while the drawn root stays on it.
TEST(DataCheckTest, ManiquiLoadsAndItsAttackCarriesTheCharacter) {
    CMeshManager meshes;
    CAnimationSet set;
    XMLAnimation loader;
    EXPECT_TRUE(loader.load("anim_maniqui.xml", set, &meshes));
    for (const LoadIssue& issue : loader.loadIssues()) {
        ADD_FAILURE() << issue.file << ":" << issue.line << ": " << issue.text;
    }
    EXPECT_GE(set.meshId, 0);
    EXPECT_FALSE(set.meshData.bonePalette.empty());
    TCalModelPtr model = set.createModel();
    ASSERT_NE(model, nullptr);
    CAnimationMixer* mixer = CAnimationMixer::of(model.get());
    ASSERT_NE(mixer, nullptr);
    set.applyTransition(model.get(), "idle", "walk");
    ASSERT_TRUE(mixer->executeAction(set.firstId("attack"), 0.0f, 0.0f, 1.0f, true));
    const float yaw = 1.0f;
    const glm::vec3 forward(std::sin(yaw), 0.0f, std::cos(yaw));
    glm::vec3 position(2.0f, 0.0f, -1.0f);
    const glm::vec3 start = position;
    const float duration =
        set.getCoreModel()->getCoreAnimation(set.firstId("attack"))->getDuration();
    for (float t = 0.0f; t < duration + 0.2f; t += 1.0f / 30.0f) {
        mixer->setRootOffset(position, yaw);
        model->update(1.0f / 30.0f);
        const CalVector& root = model->getSkeleton()->getBone(0)->getTranslationAbsolute();
        EXPECT_NEAR(root.x, position.x, 1e-3f);
        EXPECT_NEAR(root.z, position.z, 1e-3f);
        glm::vec3 motion;
        mixer->takeRootMotion(motion);
        position += motion.x * glm::vec3(std::sin(yaw + kHalfPi), 0.0f, std::cos(yaw + kHalfPi)) +
                    motion.z * forward;
    }
    EXPECT_NEAR(glm::length(position - start - 1.2f * forward), 0.0f, 1e-3f);
}

// The level folders' scene and texture lists name files that exist, and
// every scene mesh has a bounding sphere (an unknown name gets radius 1).
TEST(DataCheckTest, LevelFilesNameExistingFiles) {
    std::set<std::string> spheres;
    for (const Element& e : parseData(kData + "xml/bounding_spheres.xml")) {
        if (e.name == "bs") {
            spheres.insert(e.get("mesh"));
        }
    }
    auto texture = [](const std::string& name, int line) {
        if (!name.empty()) {
            EXPECT_TRUE(fs::is_regular_file(kData + "textures/" + name))
                << "line " << line << ": texture " << name;
        }
    };
    auto mesh = [&](const std::string& name, int line) {
        EXPECT_TRUE(fs::is_regular_file(kData + "meshes/" + name))
            << "line " << line << ": mesh " << name;
    };
    for (const auto& level : fs::directory_iterator(kData)) {
        if (!level.is_directory() || level.path().filename().string().rfind("nivel_", 0) != 0) {
            continue;
        }
        const std::string folder = level.path().string() + "/";
        if (fs::exists(folder + "textures.xml")) {
            SCOPED_TRACE(folder + "textures.xml");
            for (const Element& e : parseData(folder + "textures.xml")) {
                if (e.name == "tex" || e.name == "cube") {
                    texture(e.get("file"), e.line);
                }
            }
        }
        if (!fs::exists(folder + "scene.xml")) {
            continue;
        }
        SCOPED_TRACE(folder + "scene.xml");
        std::string prefix, tipo;
        for (const Element& e : parseData(folder + "scene.xml")) {
            auto withDefault = [&](const char* key, const char* fallback) {
                return e.attributes.count(key) ? e.get(key) : std::string(fallback);
            };
            if (e.name == "path") {
                prefix = e.get("value");
            } else if (e.name == "mesh") {
                mesh(prefix + e.get("name") + ".mesh", e.line);
            } else if (e.name == "obj") {
                const std::string file = prefix + e.get("mesh") + ".mesh";
                mesh(file, e.line);
                EXPECT_TRUE(spheres.count(file))
                    << "line " << e.line << ": no bounding sphere for " << file;
                tipo = e.get("tipo");
            } else if (e.name == "mat" && tipo == "terreno") {
                for (const char* key : {"diffuse1", "diffuse2", "mask"}) {
                    texture(e.get(key), e.line);
                }
                texture(withDefault("normal1", "tile_fake_n.tga"), e.line);
                texture(withDefault("normal2", "tile_fake_n.tga"), e.line);
                texture(withDefault("specular1", "tile_fake_s.dds"), e.line);
                texture(withDefault("specular2", "tile_fake_s.dds"), e.line);
                texture(withDefault("lightmap", "tile_fake_lm.tga"), e.line);
            } else if (e.name == "mat") {
                texture(e.get("diffuse"), e.line);
                texture(withDefault("normal", "tile_fake_n.tga"), e.line);
                texture(withDefault("specular", "tile_fake_s.dds"), e.line);
                if (tipo != "objeto") {
                    texture(withDefault("suciedad", "tile_fake_su.tga"), e.line);
                    texture(withDefault("lightmap", "tile_fake_lm.tga"), e.line);
                }
            } else if (e.name == "sky") {
                texture(e.get("texture"), e.line);
            } else if (e.name == "hierbajos") {
                const std::string name = prefix + e.get("mesh");
                mesh(name.find('.') == std::string::npos ? name + ".mesh" : name, e.line);
                texture(e.get("textura"), e.line);
            }
        }
    }
}

// Core files name a texture that exists; effect files (those with emitters)
// name core files and cores that exist.
TEST(DataCheckTest, ParticleFilesLoadAndNameWhatExists) {
    const std::vector<std::string> files = filesUnder(kData + "xml/particulas", ".xml");
    EXPECT_GE(files.size(), 4u);
    CCoreParticleCache cache(kData + "xml/");
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        XMLEfecto effect;
        ASSERT_TRUE(effect.parseFile(path)) << effect.getError();
        EXPECT_TRUE(effect.getIssues().empty());
        if (effect.getEmitters().empty()) {
            TParticlePool pool;
            EXPECT_TRUE(pool.reload(path));
            EXPECT_FALSE(pool.cores().empty());
            ASSERT_FALSE(pool.getTextureName().empty());
            EXPECT_TRUE(fs::exists(kData + "textures/" + pool.getTextureName()))
                << pool.getTextureName();
            continue;
        }
        TEfecto definition;
        std::vector<LoadIssue> issues;
        EXPECT_TRUE(definition.loadDefinition(path, cache, &issues));
        for (const TEmisorData& emitter : effect.getEmitters()) {
            SCOPED_TRACE(emitter.coreFile + " " + emitter.coreName);
            ASSERT_EQ(emitter.kind, kEmisorBillboard);
            const TParticlePool* pool = cache.get(emitter.coreFile);
            EXPECT_TRUE(pool->getIssues().empty());
            EXPECT_GE(pool->findCore(emitter.coreName), 0);
            EXPECT_LE(emitter.frequencyMin, emitter.frequencyMax);
            EXPECT_LE(emitter.speedMin, emitter.speedMax);
        }
    }
}

// ---- The generated files load --------------------------------------------

TEST(DataCheckTest, EveryTextureLoads) {
    std::vector<std::string> files = filesUnder(kData + "textures", ".dds");
    EXPECT_GE(files.size(), 30u);
    const std::vector<std::string> tgas = filesUnder(kData + "textures", ".tga");
    files.insert(files.end(), tgas.begin(), tgas.end());
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        ImageData image;
        std::string error;
        EXPECT_TRUE(loadImageFile(path, image, error)) << error;
    }
    ImageData sky;
    std::string error;
    ASSERT_TRUE(loadImageFile(kData + "textures/sky/cielo_dia.dds", sky, error)) << error;
    EXPECT_EQ(sky.kind, ImageKind::Cube);
}

// The defaults mean what the materials expect of them (a swapped channel
// order in a writer shows here): a flat normal, white dirt, light and mask,
// and the terrain mask red on the plaza and the road, not on the meadow.
TEST(DataCheckTest, DefaultAndMaskTexturesHoldTheirMeaning) {
    struct Pixel {
        const char* file;
        float u, v;
        int redLow, redHigh, g, b, a;
    } const kPixels[] = {
        {"tile_fake_n.tga", 0.5f, 0.5f, 128, 128, 128, 255, 255},
        {"tile_fake_su.tga", 0.5f, 0.5f, 255, 255, 255, 255, 255},
        {"tile_fake_lm.tga", 0.5f, 0.5f, 255, 255, 255, 255, 255},
        {"tile_fake_mask.tga", 0.5f, 0.5f, 255, 255, 255, 255, 255},
        // The mask spans x -160..160 (u) and z 380..-120 (v).
        {"nivel_0/terreno_mask.dds", 0.5f, 0.76f, 200, 255, 0, 0, 255},  // plaza at the origin
        {"nivel_0/terreno_mask.dds", 0.5f, 0.4f, 200, 255, 0, 0, 255},   // road at z = 180
        {"nivel_0/terreno_mask.dds", 0.3125f, 0.82f, 0, 90, 0, 0, 255},  // meadow at (-60, -30)
    };
    for (const Pixel& p : kPixels) {
        SCOPED_TRACE(std::string(p.file) + " at " + std::to_string(p.u) + ", " +
                     std::to_string(p.v));
        const std::string path = kData + "textures/" + p.file;
        ImageData image;
        std::string error;
        ASSERT_TRUE(loadImageFile(path, image, error)) << error;
        ASSERT_EQ(image.format, ImageFormat::RGBA8) << "expected uncompressed pixels";
        const int w = image.width, h = image.height;
        const std::vector<std::uint8_t>& rgba = image.level(0, 0).bytes;
        const size_t at = (size_t(p.v * h) * w + size_t(p.u * w)) * 4;
        EXPECT_GE(rgba[at], p.redLow);
        EXPECT_LE(rgba[at], p.redHigh);
        EXPECT_EQ(rgba[at + 1], p.g);
        EXPECT_EQ(rgba[at + 2], p.b);
        EXPECT_EQ(rgba[at + 3], p.a);
    }
}

TEST(DataCheckTest, EverySoundIsPcmWav) {
    const std::vector<std::string> wavs = filesUnder(kData + "audio", ".wav");
    EXPECT_GE(wavs.size(), 6u);
    for (const std::string& path : wavs) {
        SCOPED_TRACE(path);
        EXPECT_EQ(checkWav(readBytes(path)), "");
    }
}

struct LoadedMesh {
    TMeshFileContents contents;
    std::vector<glm::vec3> positions;
};

bool loadMesh(const std::string& path, LoadedMesh& out, std::string& error) {
    CFileDataProvider file(path);
    if (!file.isOpen()) {
        error = "cannot open";
        return false;
    }
    if (!readMeshFile(file, out.contents, error)) {
        return false;
    }
    const std::uint32_t stride = meshVertexStride(out.contents.header.vertexType);
    for (std::uint32_t i = 0; i < out.contents.header.vertexCount; ++i) {
        float p[3];
        std::memcpy(p, out.contents.vertexBytes.data() + size_t(i) * stride, sizeof p);
        out.positions.emplace_back(p[0], p[1], p[2]);
    }
    return true;
}

// The table's radius covers the whole mesh, and every mesh has an entry
// under the name the scene builds (folder + name + ".mesh").
TEST(DataCheckTest, EveryMeshLoadsAndItsBoundingSphereCoversIt) {
    std::map<std::string, float> radii;
    for (const Element& e : parseData(kData + "xml/bounding_spheres.xml")) {
        if (e.name == "bs") {
            radii[e.get("mesh")] = std::strtof(e.get("radius").c_str(), nullptr);
        }
    }
    const std::vector<std::string> meshes = filesUnder(kData + "meshes", ".mesh");
    EXPECT_GE(meshes.size(), 5u);
    for (const std::string& path : meshes) {
        SCOPED_TRACE(path);
        LoadedMesh mesh;
        std::string error;
        ASSERT_TRUE(loadMesh(path, mesh, error)) << error;
        const std::string key = fs::relative(path, kData + "meshes").generic_string();
        ASSERT_TRUE(radii.count(key)) << "no bounding sphere for " << key;
        float far = 0.0f;
        for (const glm::vec3& p : mesh.positions) {
            far = std::max(far, glm::length(p));
        }
        EXPECT_GE(radii[key] + 1e-3f, far);
        EXPECT_LE(radii[key], far * 1.01f + 1e-3f) << "radius far larger than the mesh";
    }
    for (const auto& [name, radius] : radii) {
        EXPECT_TRUE(fs::is_regular_file(kData + "meshes/" + name))
            << "sphere of a missing mesh " << name;
    }
}

// Closed props are watertight and wound consistently (every edge is walked
// once each way), and their triangles face outwards (counter-clockwise seen
// from outside), which a positive enclosed volume shows.
TEST(DataCheckTest, ClosedPropsAreWatertightAndFaceOutwards) {
    for (const char* name : {"props/barril.mesh", "props/caja.mesh", "props/roca.mesh"}) {
        SCOPED_TRACE(name);
        LoadedMesh mesh;
        std::string error;
        ASSERT_TRUE(loadMesh(kData + "meshes/" + name, mesh, error)) << error;
        // Vertices are split for normals and uvs: match corners by position.
        auto key = [&](std::uint16_t i) {
            const glm::vec3& p = mesh.positions[i];
            return std::make_tuple(std::lround(p.x * 1000.0f), std::lround(p.y * 1000.0f),
                                   std::lround(p.z * 1000.0f));
        };
        std::map<std::pair<decltype(key(0)), decltype(key(0))>, int> edges;
        double volume = 0.0;
        const auto& idx = mesh.contents.indices;
        for (size_t t = 0; t + 2 < idx.size(); t += 3) {
            const glm::dvec3 a(mesh.positions[idx[t]]), b(mesh.positions[idx[t + 1]]),
                c(mesh.positions[idx[t + 2]]);
            volume += glm::dot(a, glm::cross(b, c)) / 6.0;
            for (int k = 0; k < 3; ++k) {
                ++edges[{key(idx[t + k]), key(idx[t + (k + 1) % 3])}];
            }
        }
        EXPECT_GT(volume, 0.05);
        int unmatched = 0;
        for (const auto& [edge, count] : edges) {
            if (edge.first == edge.second) {
                continue;  // a corner of a collapsed triangle at a pole
            }
            auto back = edges.find({edge.second, edge.first});
            unmatched += count != 1 || back == edges.end() || back->second != 1;
        }
        EXPECT_EQ(unmatched, 0) << "edges that are open, doubled or wound the same way twice";
    }
}

// The level plan's fixed points: the player's menu spot at the origin and the
// boss arena floor that the boss fight hard-codes.
TEST(DataCheckTest, TerrainMatchesTheLevelPlan) {
    LoadedMesh terrain;
    std::string error;
    ASSERT_TRUE(loadMesh(kData + "meshes/nivel_0/terreno.mesh", terrain, error)) << error;
    auto heightNear = [&](float x, float z) {
        float best = 1e9f, y = 0.0f;
        for (const glm::vec3& p : terrain.positions) {
            const float d = std::hypot(p.x - x, p.z - z);
            if (d < best) {
                best = d;
                y = p.y;
            }
        }
        return y;
    };
    struct Spot {
        const char* what;
        float x, z, y;
    } const kSpots[] = {
        {"menu plaza", 0.0f, 0.0f, 0.0f},
        {"arena entrance", -4.5f, 262.0f, 48.87f},
        {"arena centre", -4.5f, 300.0f, 48.87f},
        {"arena back", -4.5f, 336.0f, 48.87f},
        // Where characters walk the ground is the floor and the one even
        // ramp (z 40 to 255) that the ground collision describes.
        {"meadow", 20.0f, -32.0f, 0.0f},
        {"road on the climb", 0.0f, 148.0f, 48.87f * 108.0f / 215.0f},
        {"beside the road", 40.0f, 200.0f, 48.87f * 160.0f / 215.0f},
        {"wave ground", -40.0f, 100.0f, 48.87f * 60.0f / 215.0f},
    };
    for (const Spot& s : kSpots) {
        SCOPED_TRACE(s.what);
        EXPECT_NEAR(heightNear(s.x, s.z), s.y, 0.01f);
    }
    const auto& idx = terrain.contents.indices;
    int downward = 0;
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
        const glm::vec3 n = glm::cross(terrain.positions[idx[t + 1]] - terrain.positions[idx[t]],
                                       terrain.positions[idx[t + 2]] - terrain.positions[idx[t]]);
        downward += n.y <= 0.0f;
    }
    EXPECT_EQ(downward, 0) << "terrain triangles facing down";
}

// ---- Level 0's collision --------------------------------------------------

// Both collision files load with the game's loaders without a complaint, a
// character set onto the ground stands where the terrain is, and the walls
// close the level in without blocking the road.
TEST(DataCheckTest, LevelCollisionFitsTheTerrain) {
    const std::string level = kData + "nivel_0/";
    CCollisionWorld world;
    std::vector<LoadIssue> issues;
    EXPECT_TRUE(world.loadGround(level, "objetos_colision_suelo.xml", {}, &issues));
    XMLObjetos_colision_escenario scenery;
    EXPECT_TRUE(scenery.parseFile(level + "colisiones_escenario.xml"));
    issues.insert(issues.end(), scenery.getIssues().begin(), scenery.getIssues().end());
    for (const LoadIssue& issue : issues) {
        ADD_FAILURE() << issue.file << ":" << issue.line << ": " << issue.text;
    }
    addSceneryCollisions(scenery, world);
    EXPECT_GE(world.getGround().size(), 3u);
    EXPECT_FALSE(world.getWaypoints().empty());
    EXPECT_FALSE(world.getAlternativeWaypoints().empty());

    struct Spot {
        const char* what;
        float x, z, y;
    } const kSpots[] = {
        {"menu plaza", 0.0f, 0.0f, 0.0f},
        {"meadow", 20.0f, -32.0f, 0.0f},
        {"road on the climb", 0.0f, 148.0f, 48.87f * 108.0f / 215.0f},
        {"beside the road", 40.0f, 200.0f, 48.87f * 160.0f / 215.0f},
        {"wave ground", -40.0f, 100.0f, 48.87f * 60.0f / 215.0f},
        {"arena entrance", -4.5f, 262.0f, 48.87f},
        {"arena back", -4.5f, 336.0f, 48.87f},
    };
    for (const Spot& s : kSpots) {
        SCOPED_TRACE(s.what);
        TEntityPlayer character;
        character.position = Vec3(s.x, s.y + 0.3f, s.z);
        CObjeto_colision_LOD body(kTagCharacterBody);
        body.makeCapsule(0.5f, 1.75f);
        body.setOwner(&character);
        world.addCharacter(&body);
        world.update();
        EXPECT_NEAR(character.position.y, s.y, 0.01f);
        EXPECT_NEAR(character.position.x, s.x, 1e-4f) << "pushed by a wall";
        world.removeCharacter(&body);
    }

    struct Sight {
        const char* what;
        Vec3 from, to;
        bool blocked;
    } const kSights[] = {
        {"along the road", Vec3(0, 1, -60), Vec3(0, 50, 330), false},
        {"across the meadow", Vec3(-50, 1, 0), Vec3(50, 1, 0), false},
        {"over the west hills", Vec3(0, 1, 0), Vec3(-70, 1, 0), true},
        {"over the east hills", Vec3(0, 20, 120), Vec3(70, 20, 120), true},
        {"south out of the level", Vec3(0, 1, 0), Vec3(0, 1, -90), true},
        {"out of the arena", Vec3(-4.5f, 50, 300), Vec3(60, 50, 300), true},
        {"over the arena's back", Vec3(-4.5f, 50, 300), Vec3(-4.5f, 50, 360), true},
    };
    for (const Sight& s : kSights) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(world.rayCast(s.from.x, s.from.y, s.from.z, s.to.x, s.to.y, s.to.z), s.blocked);
    }
}

// ---- The Cal3D test character ---------------------------------------------

class CCharacterCheck : public ::testing::Test {
protected:
    CalCoreModel core{"check"};
    std::map<std::string, int> anims;
    int meshId = -1;

    void SetUp() override {
        ASSERT_TRUE(core.loadCoreSkeleton(kData + "skeletors/maniqui.csf"));
        for (const char* name : {"idle", "walk", "run", "attack"}) {
            anims[name] = core.loadCoreAnimation(kData + "skeletors/maniqui_" + name + ".caf");
            ASSERT_GE(anims[name], 0) << name;
        }
        meshId = core.loadCoreMesh(kData + "meshes/maniqui.cmf");
        ASSERT_GE(meshId, 0);
    }
    void TearDown() override {
        // Cal3D's core animations do not delete their tracks.
        for (const auto& [name, id] : anims) {
            if (id < 0) {
                continue;
            }
            for (CalCoreTrack* t : core.getCoreAnimation(id)->getListCoreTrack()) {
                t->destroy();
                delete t;
            }
            core.getCoreAnimation(id)->getListCoreTrack().clear();
        }
    }
    // The root bone's translation at `time` in the named animation.
    CalVector rootAt(const std::string& name, float time) {
        CalCoreTrack* track = core.getCoreAnimation(anims[name])->getCoreTrack(0);
        CalVector t;
        CalQuaternion q;
        EXPECT_NE(track, nullptr);
        if (track != nullptr) {
            track->getState(time, t, q);
        }
        return t;
    }
};

TEST_F(CCharacterCheck, SkeletonAndMeshFitTheSkinnedVertexFormat) {
    CalCoreSkeleton* skeleton = core.getCoreSkeleton();
    ASSERT_EQ(skeleton->getVectorRootCoreBoneId().size(), 1u);
    EXPECT_EQ(skeleton->getVectorRootCoreBoneId()[0], 0);
    const int bones = int(skeleton->getVectorCoreBone().size());
    EXPECT_LE(bones, 80);
    CalCoreMesh* mesh = core.getCoreMesh(meshId);
    ASSERT_GE(mesh->getCoreSubmeshCount(), 1);
    CalCoreSubmesh* sub = mesh->getCoreSubmesh(0);
    EXPECT_LE(sub->getVertexCount(), 65536);
    ASSERT_GE(sub->getVectorVectorTextureCoordinate().size(), 1u);
    for (const CalCoreSubmesh::Vertex& v : sub->getVectorVertex()) {
        ASSERT_GE(v.vectorInfluence.size(), 1u);
        ASSERT_LE(v.vectorInfluence.size(), 4u);
        float sum = 0.0f;
        for (const CalCoreSubmesh::Influence& inf : v.vectorInfluence) {
            ASSERT_GE(inf.boneId, 0);
            ASSERT_LT(inf.boneId, bones);
            sum += inf.weight;
        }
        EXPECT_NEAR(sum, 1.0f, 1e-4f);
    }
    for (const CalCoreSubmesh::Face& f : sub->getVectorFace()) {
        for (int k = 0; k < 3; ++k) {
            ASSERT_LT(int(f.vertexId[k]), sub->getVertexCount());
        }
    }
}

// Cycles are authored in place (the root keeps its x and z) and loop without
// a jump; the action carries the character forward along +Z.
TEST_F(CCharacterCheck, CyclesStayInPlaceAndTheActionMovesForward) {
    for (const char* cycle : {"idle", "walk", "run"}) {
        SCOPED_TRACE(cycle);
        const float duration = core.getCoreAnimation(anims[cycle])->getDuration();
        ASSERT_GT(duration, 0.0f);
        for (float t = 0.0f; t <= duration; t += duration / 16.0f) {
            const CalVector r = rootAt(cycle, t);
            EXPECT_NEAR(r.x, 0.0f, 1e-4f);
            EXPECT_NEAR(r.z, 0.0f, 1e-4f);
        }
        const CalVector first = rootAt(cycle, 0.0f), last = rootAt(cycle, duration);
        EXPECT_NEAR(first.y, last.y, 1e-4f) << "the loop jumps";
    }
    const float duration = core.getCoreAnimation(anims["attack"])->getDuration();
    const CalVector start = rootAt("attack", 0.0f), end = rootAt("attack", duration);
    EXPECT_GT(end.z - start.z, 0.5f);
    EXPECT_NEAR(end.x - start.x, 0.0f, 1e-4f);
}

// Over the walk cycle a foot gets well ahead of the hips, and the knees only
// ever bend backwards: a mistaken quaternion convention bends them forwards.
TEST_F(CCharacterCheck, WalkingKneesBendBackwardsAndAFootLeads) {
    CalModel model(&core);
    ASSERT_TRUE(model.attachMesh(meshId));
    model.getMixer()->blendCycle(anims["walk"], 1.0f, 0.0f);
    model.update(0.0f);
    CalSkeleton* skeleton = model.getSkeleton();
    auto at = [&](const char* bone) {
        const int id = core.getCoreSkeleton()->getCoreBoneId(bone);
        EXPECT_GE(id, 0) << bone;
        const CalVector p = skeleton->getBone(std::max(id, 0))->getTranslationAbsolute();
        return glm::vec3(p.x, p.y, p.z);
    };
    const float step = core.getCoreAnimation(anims["walk"])->getDuration() / 12.0f;
    float lead = -1e9f, deepestBend = 0.0f;
    for (int i = 0; i < 12; ++i) {
        model.update(step);
        const glm::vec3 hips = at("Bip01");
        for (const char* side : {"L", "R"}) {
            SCOPED_TRACE(std::string(side) + " leg, step " + std::to_string(i));
            const std::string prefix = std::string("Bip01 ") + side + " ";
            const glm::vec3 hip = at((prefix + "Thigh").c_str()),
                            knee = at((prefix + "Calf").c_str()),
                            foot = at((prefix + "Foot").c_str());
            const float bend =
                glm::cross(glm::normalize(knee - hip), glm::normalize(foot - knee)).x;
            EXPECT_GT(bend, -1e-3f) << "knee bends forwards";
            deepestBend = std::max(deepestBend, bend);
            lead = std::max(lead, foot.z - hips.z);
            EXPECT_LT(std::abs(foot.x - hips.x), 0.2f) << "foot swings sideways";
        }
    }
    EXPECT_GT(lead, 0.15f);
    EXPECT_GT(deepestBend, 0.1f);
}

// ---- The generator ----------------------------------------------------------

// A fresh run writes exactly the bytes the build left in ./data: the
// generator is deterministic (also across the normal and sanitized builds,
// which share ./data) and ./data is up to date.
TEST(DataCheckTest, GeneratorRewritesTheSameBytes) {
    const std::string generator =
        std::string(DROVANTA_BINARY_DIR) + "/tools/datagen/drovanta_datagen";
    ASSERT_TRUE(fs::exists(generator));
    TempDir dir;
    const std::string out = dir.file("data");
    const std::string command = "'" + generator + "' --out '" + out + "' > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    int compared = 0;
    for (const auto& e : fs::recursive_directory_iterator(out)) {
        if (!e.is_regular_file()) {
            continue;
        }
        const std::string rel = fs::relative(e.path(), out).generic_string();
        SCOPED_TRACE(rel);
        EXPECT_TRUE(readBytes(e.path().string()) == readBytes(kData + rel))
            << "differs from ./data";
        ++compared;
    }
    EXPECT_GE(compared, 50);
}

}  // namespace
