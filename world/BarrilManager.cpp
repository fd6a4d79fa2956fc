#include "world/BarrilManager.h"

#include "base/Log.h"

#include <cmath>

CBarril* CBarrilManager::create(int variant) {
    static const char* const kNames[] = {"barril1", "barril2", "barril3"};
    if (variant < 0 || variant >= 3) {
        // An empty name would pick a random record of the catalogue's ""
        // group, a barrel of some other object that explodes at once.
        LOG_WARNING("world", "barrel variant %d is none of 0, 1, 2; no barrel made", variant);
        return nullptr;
    }
    auto barrel = std::make_unique<CBarril>(&services_);
    barrel->initFromCatalogue(kNames[variant], "");
    barrel->activate();
    barrel->state = CBarril::kLying;
    barrel->loop = false;
    barrel->play(false);
    CBarril* raw = barrel.get();
    barrels_.push_back(std::move(barrel));
    return raw;
}

void CBarrilManager::update(float dt) {
    // By index: a barrel's explosion may reach the others (hitInSphere),
    // which never adds or deletes barrels.
    for (std::size_t i = 0; i < barrels_.size();) {
        barrels_[i]->update(dt);
        if (barrels_[i]->state == CBarril::kDone) {
            forget(barrels_[i].get());
            barrels_.erase(barrels_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

void CBarrilManager::clear() {
    for (const std::unique_ptr<CBarril>& barrel : barrels_) {
        forget(barrel.get());
    }
    barrels_.clear();
}

void CBarrilManager::forget(CBarril* barrel) {
    if (services_.forgetEntity) {
        services_.forgetEntity(barrel);
    }
}

void CBarrilManager::hitInSphere(const Vec3& centre, float radius, int damage) {
    // By index and by count at the start: a hit never deletes a barrel (only
    // update does), but a barrel's explosion may come back here.
    const std::size_t count = barrels_.size();
    for (std::size_t i = 0; i < count && i < barrels_.size(); ++i) {
        CBarril* barrel = barrels_[i].get();
        if (barrel->state != CBarril::kLying) {
            continue;
        }
        // The 1 x 1 x 1 hit box, taken as the sphere around it.
        const float reach = radius + 0.5f;
        const Vec3 d = barrel->position - centre;
        if (d.x * d.x + d.y * d.y + d.z * d.z <= reach * reach) {
            const Vec3 source = centre;
            barrel->hit(damage, &source);
        }
    }
}
