#pragma once

// The explosive barrels: created by the barrel alien, updated every frame,
// deleted once they have exploded and lingered, all dropped at every level
// load and checkpoint restore.

#include "base/Math.h"
#include "world/Barril.h"

#include <memory>
#include <vector>

class CBarrilManager {
public:
    CBarrilManager() = default;
    // At exit the barrels go without telling anyone: whoever the hook
    // reaches may be gone already.
    ~CBarrilManager() {
        services_.forgetEntity = nullptr;
        clear();
    }
    CBarrilManager(const CBarrilManager&) = delete;
    CBarrilManager& operator=(const CBarrilManager&) = delete;

    void setServices(const TBarrilServices& services) { services_ = services; }
    TBarrilServices& getServices() { return services_; }

    // Variant 0, 1, 2: catalogue records "barril1" to "barril3"; any other
    // variant makes nothing (null, logged). The barrel is active, lying, and
    // plays its path once from its current key; its poses place it.
    CBarril* create(int variant);
    // Each barrel in creation order; those done go in the same pass. Every
    // barrel deleted, here or by clear, is first handed to the forget hook.
    void update(float dt);
    void clear();
    // Every lying barrel whose hit box the sphere reaches is hit, as an
    // explosion that hurts other characters hits them. A barrel set off here
    // does not come back to the ones already passed.
    void hitInSphere(const Vec3& centre, float radius, int damage);

    const std::vector<std::unique_ptr<CBarril>>& getBarrels() const { return barrels_; }

private:
    void forget(CBarril* barrel);

    TBarrilServices services_;
    std::vector<std::unique_ptr<CBarril>> barrels_;
};
