// The revolver's crosshair: one picture while it drifts, one for a marked
// hit and one for a marked miss. They are drawn as world sprites spinning
// about their centre, so each is symmetric and reads at any angle.

#include "tools/datagen/Generators.h"
#include "tools/datagen/ImageFiles.h"
#include "tools/datagen/Output.h"

namespace datagen {

namespace {

const glm::vec2 kCentre(64.0f);

// A ring with four ticks pointing at its centre.
CImage sight(Color colour) {
    CImage image(128, 128);
    const Color ink(0.05f, 0.05f, 0.05f, 0.8f);
    image.ring(kCentre, 44.0f, 9.0f, ink);
    image.ring(kCentre, 44.0f, 5.0f, colour);
    for (const glm::vec2& d :
         {glm::vec2(1, 0), glm::vec2(-1, 0), glm::vec2(0, 1), glm::vec2(0, -1)}) {
        image.capsule(kCentre + d * 28.0f, kCentre + d * 58.0f, 4.5f, ink);
        image.capsule(kCentre + d * 28.0f, kCentre + d * 58.0f, 2.5f, colour);
    }
    return image;
}

}  // namespace

void generateCrosshair(COutput& out) {
    const Color aiming(1.0f, 0.92f, 0.35f, 1.0f);
    const Color hit(0.35f, 1.0f, 0.3f, 1.0f);
    const Color missed(1.0f, 0.25f, 0.2f, 1.0f);

    CImage drifting = sight(aiming);
    drifting.circle(kCentre, 3.0f, aiming);
    out.write("textures/mira/mira_apuntando.dds", encodeDds(drifting, DdsFormat::kDxt5));
    out.addPreview("mira/mira_apuntando.dds", drifting);

    CImage marked = sight(hit);
    marked.circle(kCentre, 12.0f, hit);
    out.write("textures/mira/mira_acierto.dds", encodeDds(marked, DdsFormat::kDxt5));
    out.addPreview("mira/mira_acierto.dds", marked);

    CImage wide = sight(missed);
    wide.capsule(kCentre - glm::vec2(14.0f), kCentre + glm::vec2(14.0f), 3.5f, missed);
    wide.capsule(kCentre + glm::vec2(-14.0f, 14.0f), kCentre + glm::vec2(14.0f, -14.0f), 3.5f,
                 missed);
    out.write("textures/mira/mira_fallo.dds", encodeDds(wide, DdsFormat::kDxt5));
    out.addPreview("mira/mira_fallo.dds", wide);
}

}  // namespace datagen
