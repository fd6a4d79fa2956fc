/*
 * Tears down and loads a non-character skeleton model from its catalogue record.
 */
#include "world/ModelSkeleton.h"

#include "world/Inventario.h"

TModelSkeleton::~TModelSkeleton() {
    deactivate();
}

void TModelSkeleton::initFromCatalogue(const std::string& catalogueName, const std::string& group) {
    // A name the catalogue lacks leaves the entity untouched.
    const TEntidadData* record = lookUp(catalogueName, group);
    if (record != nullptr) {
        loadModel(record->animacion);
        if (!modelFailed()) {
            buildRenderItems(*record);
            createTrackers(*record);
        } else {
            // A model that failed to load gets no items or trackers, only the record's mesh name.
            name = record->mesh;
        }
    }
}
