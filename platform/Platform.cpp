/*
 * Shuts down every SDL subsystem still running with one SDL_Quit call.
 */
#include "platform/Platform.h"

#include <SDL.h>

void platformShutdown() {
    SDL_Quit();
}
