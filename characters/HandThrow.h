#pragma once

// The throw from the hand that the dynamite alien and the train riders
// share: the stick leaves the right hand, a little ahead and to the side of
// the thrower, and lands where the target stood at the moment of the throw.

#include "base/Math.h"

class CEnemyManager;
class IEntity3D;
class TTnt;

// Where the stick leaves the hand of a thrower standing at position and
// facing yaw.
Vec3 throwingHandPosition(const Vec3& position, float yaw);

// A "tnt" stick from the hand to target, with the throwers' damage and
// explosion value; null without a manager.
TTnt* throwTntFromHand(CEnemyManager* manager, const Vec3& position, float yaw, const Vec3& target);

// The item in the hand (the entity's attached items) shown or hidden. An
// inactive entity's items are out already and come back with it.
void showAttachedItems(IEntity3D& entity, bool on);
