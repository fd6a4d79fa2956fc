#pragma once

// A skeleton-animated world object that is not a character (a model
// particle, a scenery figure): it animates itself once per update.

#include "world/IModelSkeleton.h"

class TModelSkeleton : public IModelSkeleton {
public:
    TModelSkeleton() = default;
    ~TModelSkeleton() override;

    void update(float dt) override { updateSkeleton(dt); }
    void activate() override { commonActivate(); }
    void deactivate() override { commonDeactivate(); }
    // Model from the record's animation file, then its items and trackers.
    void initFromCatalogue(const std::string& catalogueName, const std::string& group) override;
    bool isHittable() override { return isActiveWithCollision(); }
};
