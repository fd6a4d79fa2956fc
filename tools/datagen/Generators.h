#pragma once

// The generator's parts, each writing its files through the output. They
// run in this order because the contact sheet and the bounding spheres read
// what earlier parts produced.

#include "tools/datagen/Image.h"

#include <string>
#include <vector>

namespace datagen {

class COutput;
class CFont;
struct HelpTexts;

// Shared by the meshes (bounding spheres) and the contact sheet.
struct MeshSummary {
    std::string name;  // as the scene builds it: folder + name + ".mesh"
    float radius = 0.0f;
};

void generateTextures(COutput& out, const CFont& font);
// The terrain's grass and earth layers with their relief.
void generateGroundTextures(COutput& out);
// The signs' mask: 0 at the centre rising to 1 at the corners, so a sign
// fading in is revealed from its centre outwards.
CImage signRevealMask();
// The boss's banners and the tutorial panels and screen, in the words of
// `texts`.
void generateSigns(COutput& out, const CFont& font, const HelpTexts& texts);
// The menus' art, once per display class folder; the instructions page's
// controls and combos in the words of `texts`.
void generateMenuTextures(COutput& out, const CFont& font, const HelpTexts& texts);
// The boards the main menu's actors hold up, each with its entry's name.
void generateMenuPlacards(COutput& out, const CFont& font);
// The HUD, the game-over screen and the end credits, per display class.
void generateHudTextures(COutput& out, const CFont& font, const HelpTexts& texts);
// The test character's skin, also used to colour its previews.
CImage characterSkinImage();
void generateSounds(COutput& out);
void generateSongs(COutput& out);
// False when Cal3D refuses to save or load the character back.
bool generateCharacter(COutput& out);
// The game's characters beside the test one (hero, aliens, robot, cow,
// saucer, menu barrel), each with its animation file; their meshes join
// `models` for the bounding spheres.
bool generateCharacters(COutput& out, std::vector<MeshSummary>& models);
void generateMeshes(COutput& out, std::vector<MeshSummary>& meshes);
void generateGroundMarker(COutput& out, std::vector<MeshSummary>& meshes);
// The revolver's crosshair pictures (aiming, hit, miss).
void generateCrosshair(COutput& out);
// The train's pieces and paths and the railway stretch it breaks.
void generateTrain(COutput& out, std::vector<MeshSummary>& meshes);
void writeBoundingSpheres(COutput& out, const std::vector<MeshSummary>& meshes);
// One PNG of every preview the parts registered.
bool writeContactSheet(const COutput& out, const std::string& path, const CFont& font);

}  // namespace datagen
