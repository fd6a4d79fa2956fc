#pragma once

// Ends what is left of the platform library once every window, device,
// input source and audio backend is gone.
void platformShutdown();
