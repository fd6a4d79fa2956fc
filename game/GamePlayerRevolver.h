#pragma once

#include <vector>

class CBarrilManager;
class CEnemyManager;
class IObject3D;
struct TPlayerServices;

// What the revolver may aim at now, in this order: the live aliens of every
// group (group and slot order), the barrels still lying, and the boss's two
// weak points while the boss exposes them.
std::vector<IObject3D*> collectRevolverTargets(const CEnemyManager& enemies,
                                               const CBarrilManager& barrels);
// Whether a target found earlier is still in the world; compares addresses
// only, so a target already deleted is safe to ask about.
bool revolverTargetExists(const CEnemyManager& enemies, const CBarrilManager& barrels,
                          const IObject3D* target);

// Fills what the player's revolver and abduction reach of the game: the
// follow camera, the time scaler, the targets among the aliens and barrels,
// the crosshair's textures and sprites, the HUD's gun, explosions, signs
// and the level script.
void addRevolverServices(TPlayerServices& services);
