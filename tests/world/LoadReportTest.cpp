// A broken data file is reported in one line, by the reader, naming the file
// and the line of the fault and saying what the game uses instead: the code
// that asked for the file never says it again.

#include "base/Log.h"
#include "platform/RecordingAudioBackend.h"
#include "platform/XMLAudio.h"
#include "tests/world/SceneFixtures.h"
#include "world/RigidAnimCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

class LoadReportTest : public scenefixtures::SceneFixture {};

}  // namespace

TEST_F(LoadReportTest, EachBrokenFileIsReportedOnceWithItsFileAndLine) {
    CRecordingAudioBackend backend;
    XMLAudio audio;
    CRigidAnimCache rigidAnimations;
    // Each row loads its folder through the code the game reads the file with.
    using Load = std::function<void(const std::string& folder, const std::string& file)>;
    const Load loadAudio = [&](const std::string& folder, const std::string& file) {
        audio.load(backend, folder + file);
    };
    const Load loadParticles = [&](const std::string&, const std::string& file) {
        particleCores_.get(file);
    };
    const Load loadRigid = [&](const std::string& folder, const std::string& file) {
        rigidAnimations.setFolder(folder);
        rigidAnimations.get(file);
    };
    const Load loadScene = [&](const std::string& folder, const std::string&) {
        scene_.load(folder, "scene.xml");
    };
    struct Row {
        const char* fault;
        const char* file;  // in the row's folder; particles in the fixture's particulas/
        const char* text;
        const char* where;    // the line, as the reported line gives it
        const char* instead;  // what the game uses instead
        const Load* load;
    };
    const Row rows[] = {
        {"malformed audio.xml", "audio.xml",
         "<audio>\n<song name='a' file='a.ogg'/>\n<sound name='s'>\n</audio>\n", "at line 4",
         "sounds and songs not read stay silent", &loadAudio},
        {"stray <file> in audio.xml", "audio.xml",
         "<audio>\n<f name='x' file='x.wav'/>\n<file name='x'/>\n</audio>\n",
         "audio.xml:3:", "ignored", &loadAudio},
        {"malformed particle file", "roto.xml", "<efecto>\n<core name='a'>\n</efecto>\n",
         "at line 3", "the effect shows no particles", &loadParticles},
        {"malformed rigid animation", "puerta.xml",
         "<anim>\n<NumSamples value='1'/>\n<S value='0 0 0 0 0 0 1'>\n</anim>\n", "at line 4",
         "the object stays where it stands", &loadRigid},
        {"short key in a rigid animation", "barrera.xml",
         "<anim>\n<NumSamples value='1'/>\n<S value='0 0 1'/>\n</anim>\n",
         "barrera.xml:3:", "the missing ones read as", &loadRigid},
        {"malformed scene", "scene.xml", "<escena>\n<sin_cerrar>\n</escena>\n", "at line 3",
         "objects not read are left out of the level", &loadScene},
        {"malformed scenery collisions", "colisiones_escenario.xml",
         "<objetos>\n\n<sin_cerrar>\n</objetos>\n", "at line 4",
         "scenery not read has no collision volume", &loadScene},
        {"malformed train", "tren.xml", "<tren>\n<sin_cerrar>\n</tren>\n", "at line 3",
         "train parts not read are left out", &loadScene},
    };
    int n = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        const std::string folder = dir_.file("row" + std::to_string(n++)) + "/";
        std::filesystem::create_directories(folder);
        // The scene's other files are sound, so only the row's file is broken.
        std::ofstream(folder + "scene.xml")
            << (std::string(r.file) == "tren.xml" ? "<e><tren value='true'/></e>" : "<e/>");
        std::ofstream(folder + "colisiones_escenario.xml") << "<objetos/>";
        const std::string path =
            std::string(r.load == &loadParticles ? dir_.file("particulas") + "/" : folder) + r.file;
        std::ofstream(path) << r.text;
        CLogCapture log;
        (*r.load)(folder, r.file);
        flushLog();
        int lines = 0;
        for (const LogRecord& record : log.records()) {
            if (record.text.find(path) == std::string::npos) {
                continue;
            }
            ++lines;
            EXPECT_NE(record.text.find(r.where), std::string::npos) << record.text;
            EXPECT_NE(record.text.find(r.instead), std::string::npos) << record.text;
        }
        EXPECT_EQ(lines, 1);
        if (lines != 1) {
            for (const LogRecord& record : log.records()) {
                ADD_FAILURE() << "logged: " << record.text;
            }
        }
    }
}
