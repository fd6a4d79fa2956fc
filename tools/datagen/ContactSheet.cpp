/*
 * Lays out every registered preview as a grid of labelled thumbnails on one dark image and saves
 * it as a PNG. Previews are placed in registration order, ten to a row. Each preview is shrunk by
 * a whole-number divisor until it fits its cell, centred over a checkerboard and labelled with its
 * name using the given font. A failed write is reported on stderr and returns false.
 */
#include "tools/datagen/Font.h"
#include "tools/datagen/Generators.h"
#include "tools/datagen/ImageFiles.h"
#include "tools/datagen/Output.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace datagen {

// Previews in registration order, each scaled to fit a cell with its name
// under it; transparent pixels show over a checkerboard.
bool writeContactSheet(const COutput& out, const std::string& path, const CFont& font) {
    constexpr int kCell = 132, kLabel = 14, kColumns = 10;
    const auto& previews = out.previews();
    // Rounds up, so 23 previews need 3 rows; the max below keeps an empty list at one row, so the
    // sheet never has zero height.
    const int rows = static_cast<int>((previews.size() + kColumns - 1) / kColumns);
    CImage sheet(kColumns * kCell, std::max(1, rows) * (kCell + kLabel),
                 Color(0.12f, 0.12f, 0.14f, 1.0f));
    for (size_t i = 0; i < previews.size(); ++i) {
        const CImage& img = previews[i].image;
        const int cx = static_cast<int>(i % kColumns) * kCell;
        const int cy = static_cast<int>(i / kColumns) * (kCell + kLabel);
        int shrink = 1;
        // The divisor only grows, so a 512x256 preview tries 170 at 3, which is over 128, and
        // settles on 4 to draw 128x64.
        while (img.width() / shrink > kCell - 4 || img.height() / shrink > kCell - 4) {
            ++shrink;
        }
        const int w = img.width() / shrink, h = img.height() / shrink;
        const int x0 = cx + (kCell - w) / 2, y0 = cy + (kCell - h) / 2;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // The squares are 8 pixels and count from the thumbnail's own corner, so every
                // thumbnail starts its checkerboard with a dark square.
                const bool dark = ((x / 8) + (y / 8)) % 2 == 0;
                sheet.at(x0 + x, y0 + y) =
                    dark ? Color(0.35f, 0.35f, 0.38f, 1.0f) : Color(0.5f, 0.5f, 0.53f, 1.0f);
            }
        }
        // Pasting after the checkerboard puts it under the preview.
        sheet.paste(img, x0, y0, shrink);
        std::string label = previews[i].name;
        // Keeps only the text after the last slash: "mira/mira_acierto.dds" becomes
        // "mira_acierto.dds".
        const size_t slash = label.rfind('/');
        if (slash != std::string::npos) {
            label = label.substr(slash + 1);
        }
        // Drops characters from the end until the label fits the cell's 128-pixel inner width, but
        // never shortens it below three characters.
        while (label.size() > 3 && font.measure(label, 10.0f) > kCell - 4) {
            label.pop_back();
        }
        font.draw(sheet, label, cx + 2.0f, cy + kCell + 10.0f, 10.0f,
                  Color(0.9f, 0.9f, 0.9f, 1.0f));
    }
    const std::vector<std::uint8_t> png = encodePng(sheet);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // This also catches a file that failed to open, because writing to an unopened stream sets its
    // failbit.
    if (!file) {
        std::fprintf(stderr, "datagen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace datagen
