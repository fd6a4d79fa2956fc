/*
 * Measures time by dividing performance-counter ticks since construction by the counter's
 * frequency.
 */
#include "platform/SDLClock.h"

#include <SDL.h>

CSDLClock::CSDLClock()
    : frequency_(SDL_GetPerformanceFrequency()), start_(SDL_GetPerformanceCounter()) {}

double CSDLClock::seconds() const {
    return static_cast<double>(SDL_GetPerformanceCounter() - start_) /
           static_cast<double>(frequency_);
}
