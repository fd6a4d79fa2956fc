#pragma once

#include "frontend/FrontendServices.h"

// The front end's services over the game's global objects, and the context
// every menu of the game is initialised with.
const TFrontendContext& gameFrontendContext();
