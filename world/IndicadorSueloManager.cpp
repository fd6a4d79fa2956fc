/*
 * Owns the ground markers through unique_ptr in creation order, and finds each one by a linear
 * search on its id.
 */
#include "world/IndicadorSueloManager.h"

int CIndicadorSueloManager::create(const Vec3& position) {
    ++lastId_;
    auto marker = std::make_unique<TIndicadorSuelo>(lastId_);
    marker->initFromCatalogue(TIndicadorSuelo::kCatalogueName, "");
    marker->position = position;
    // The level world matrix is set first, so it stands whenever lieOnGround keeps the marker
    // level.
    marker->updateWorldMatrix();
    if (ground_ != nullptr) {
        marker->lieOnGround(*ground_);
    }
    marker->activate();
    markers_.push_back(std::move(marker));
    return lastId_;
}

void CIndicadorSueloManager::remove(int id) {
    for (auto it = markers_.begin(); it != markers_.end(); ++it) {
        if ((*it)->id == id) {
            // Erasing destroys the marker, and its destructor deactivates it; a pointer taken from
            // find becomes dangling.
            markers_.erase(it);
            return;
        }
    }
}

void CIndicadorSueloManager::update(float dt) {
    for (const std::unique_ptr<TIndicadorSuelo>& marker : markers_) {
        marker->update(dt);
    }
}

void CIndicadorSueloManager::clear() {
    markers_.clear();
    // The next marker created gets id 1 again.
    lastId_ = 0;
}

TIndicadorSuelo* CIndicadorSueloManager::find(int id) const {
    for (const std::unique_ptr<TIndicadorSuelo>& marker : markers_) {
        if (marker->id == id) {
            return marker.get();
        }
    }
    return nullptr;
}
