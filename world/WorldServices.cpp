#include "world/WorldServices.h"

TWorldServices& worldServices() {
    // Made on first use and never destroyed: entities owned by global
    // managers reach it from their destructors at exit, after every
    // function-local static made during the run would already be gone.
    static TWorldServices* services = new TWorldServices;
    return *services;
}
