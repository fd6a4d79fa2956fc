#pragma once

// A plain world object built from a catalogue record: props, scenery pieces,
// lasers, projectiles. It stands where its owner puts it.

#include "world/IEntity3D.h"

class TEntity : public IEntity3D {
public:
    TEntity() = default;
    ~TEntity() override;

    void update(float) override {}
    void activate() override { commonActivate(); }
    void deactivate() override { commonDeactivate(); }
    // Render items and trackers of the record; nothing for a missing record.
    void initFromCatalogue(const std::string& catalogueName, const std::string& group) override;
};
