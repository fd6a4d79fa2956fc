#pragma once

struct TPlayerServices;

// Fills what the player's revolver and abduction reach of the game: the
// follow camera, the time scaler, the targets among the aliens and barrels,
// the crosshair's textures and sprites, the HUD's gun, explosions, signs
// and the level script.
void addRevolverServices(TPlayerServices& services);
