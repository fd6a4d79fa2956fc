#pragma once

// The ground target markers, created and removed by id. Ids start at 1
// after each clear and grow by one per marker, never reused before the
// next clear.

#include "base/Math.h"
#include "world/IndicadorSuelo.h"

#include <memory>
#include <vector>

class CCollisionWorld;

class CIndicadorSueloManager {
public:
    CIndicadorSueloManager() = default;
    ~CIndicadorSueloManager() { clear(); }
    CIndicadorSueloManager(const CIndicadorSueloManager&) = delete;
    CIndicadorSueloManager& operator=(const CIndicadorSueloManager&) = delete;

    // The ground new markers lie on (null: they stay level); not owned,
    // and it must outlive the markers' creation.
    void setGround(const CCollisionWorld* ground) { ground_ = ground; }

    // A new active marker at the point, lying on the ground round it; its
    // id.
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
    const CCollisionWorld* ground_ = nullptr;
};
