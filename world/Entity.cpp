/*
 * Builds a catalogue object's render items and trackers from its record, and deactivates it when
 * it is destroyed.
 */
#include "world/Entity.h"

TEntity::~TEntity() {
    deactivate();
}

void TEntity::initFromCatalogue(const std::string& catalogueName, const std::string& group) {
    const TEntidadData* record = lookUp(catalogueName, group);
    if (record != nullptr) {
        buildRenderItems(*record);
        createTrackers(*record);
    }
}
