#pragma once

// The ground target markers, created and removed by id. Ids start at 1
// after each clear and grow by one per marker, never reused before the
// next clear.

#include "base/Math.h"
#include "world/IndicadorSuelo.h"

#include <memory>
#include <vector>

class CIndicadorSueloManager {
public:
    CIndicadorSueloManager() = default;
    ~CIndicadorSueloManager() { clear(); }
    CIndicadorSueloManager(const CIndicadorSueloManager&) = delete;
    CIndicadorSueloManager& operator=(const CIndicadorSueloManager&) = delete;

    // A new active marker at the point; its id.
    int create(const Vec3& position);
    // Nothing for an unknown id.
    void remove(int id);
    void update(float dt);
    void clear();

    const std::vector<std::unique_ptr<TIndicadorSuelo>>& getMarkers() const { return markers_; }
    // Null for an unknown id.
    TIndicadorSuelo* find(int id) const;

private:
    std::vector<std::unique_ptr<TIndicadorSuelo>> markers_;
    int lastId_ = 0;
};
