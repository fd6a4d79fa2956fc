#include "world/ModelSkeleton.h"

#include "world/Inventario.h"

TModelSkeleton::~TModelSkeleton() {
    deactivate();
}

void TModelSkeleton::initFromCatalogue(const std::string& catalogueName, const std::string& group) {
    const TEntidadData* record = lookUp(catalogueName, group);
    if (record != nullptr) {
        loadModel(record->animacion);
        buildRenderItems(*record);
        createTrackers(*record);
    }
}
