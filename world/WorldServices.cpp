#include "world/WorldServices.h"

TWorldServices& worldServices() {
    // Built on first use, so no global constructor runs for it.
    static TWorldServices services;
    return services;
}
