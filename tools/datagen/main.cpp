// drovanta_datagen: makes the game's binary data (textures, sounds, meshes,
// the test character, the bounding spheres) from code.
//
//   drovanta_datagen --out DATA_DIR [--contact-sheet FILE.png]
//
// Deterministic: the same bytes on every run; a file is only rewritten when
// its bytes change.

#include "characters/XMLCombosParser.h"
#include "tools/datagen/Font.h"
#include "tools/datagen/Generators.h"
#include "tools/datagen/HelpTexts.h"
#include "tools/datagen/Output.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The player's combo diagram is written by hand: the instructions page and
// the signs name its combos.
constexpr const char* kComboDiagram = DROVANTA_SOURCE_DIR "/data/xml/diagramaCombos.xml";

int usage() {
    std::fprintf(stderr, "usage: drovanta_datagen --out DATA_DIR [--contact-sheet FILE.png]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string outDir;
    std::string sheet;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
            outDir = argv[++i];
        } else if (std::strcmp(argv[i], "--contact-sheet") == 0 && i + 1 < argc) {
            sheet = argv[++i];
        } else {
            return usage();
        }
    }
    if (outDir.empty()) {
        return usage();
    }
    const auto start = std::chrono::steady_clock::now();
    datagen::CFont font;
    if (!font.load(datagen::kFontPath)) {
        std::fprintf(stderr, "datagen: cannot load the font %s (Debian: fonts-dejavu-core)\n",
                     datagen::kFontPath);
        return 1;
    }
    XMLCombosParser combos;
    datagen::HelpTexts texts;
    std::string error;
    if (!combos.load(kComboDiagram) || !datagen::makeHelpTexts(combos, texts, error)) {
        std::fprintf(stderr, "datagen: %s: %s\n", kComboDiagram,
                     error.empty() ? "cannot be read" : error.c_str());
        return 1;
    }
    datagen::COutput out(outDir);
    datagen::generateTextures(out, font);
    datagen::generateSigns(out, font, texts);
    datagen::generateMenuTextures(out, font, texts);
    datagen::generateMenuPlacards(out, font);
    datagen::generateHudTextures(out, font, texts);
    datagen::generateSounds(out);
    datagen::generateSongs(out);
    bool ok = datagen::generateCharacter(out);
    std::vector<datagen::MeshSummary> meshes;
    datagen::generateMeshes(out, meshes);
    datagen::generateGroundMarker(out, meshes);
    datagen::generateCrosshair(out);
    datagen::generateTrain(out, meshes);
    ok = datagen::generateCharacters(out, meshes) && ok;
    datagen::writeBoundingSpheres(out, meshes);
    if (!sheet.empty()) {
        ok = datagen::writeContactSheet(out, sheet, font) && ok;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("datagen: %zu files (%d rewritten) in %.2f s\n", out.files().size(),
                out.rewritten(), seconds);
    return ok && !out.failed() ? 0 : 1;
}
