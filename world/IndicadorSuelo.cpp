#include "world/IndicadorSuelo.h"

#include "render/Renderer.h"
#include "render/TextureManager.h"
#include "world/CollisionWorld.h"
#include "world/Inventario.h"
#include "world/WorldServices.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The ground is looked for this far above the marker's place, so a slope
// rising within its rings is found.
constexpr float kSearchAbove = 2.0f;
// Steeper than any ground a character walks: such a fit is a wall or an
// edge the samples straddle, not the ground the marker marks.
constexpr float kSteepestTilt = 30.0f * kDegToRad;
// The marker's height over the ground it was asked for (the throwers place
// it this far above their target).
constexpr float kClearance = 0.1f;

}  // namespace

TIndicadorSuelo::~TIndicadorSuelo() {
    deactivate();
    frames.clear();
}

void TIndicadorSuelo::activate() {
    if (active) {
        return;
    }
    if (CRenderer* renderer = worldServices().renderer) {
        renderProxy.registerItems(*renderer);
    }
    active = true;
}

void TIndicadorSuelo::deactivate() {
    if (!active) {
        return;
    }
    if (CRenderer* renderer = worldServices().renderer) {
        renderProxy.unregister(*renderer);
    }
    active = false;
}

void TIndicadorSuelo::initFromCatalogue(const std::string& catalogueName,
                                        const std::string& group) {
    const TEntidadData* record = lookUp(catalogueName, group);
    if (record == nullptr) {
        return;
    }
    buildRenderItems(*record);
    frames.clear();
    CTextureManager* textures = worldServices().renderSources.textures;
    if (textures == nullptr) {
        return;
    }
    const TTexturaData* set = pickRandomTextureSet(*record, 0);
    frames.push_back(set != nullptr ? textures->getTexture(set->diffuse) : nullptr);
    frames.push_back(textures->getTexture(kSecondFrame));
    frames.push_back(textures->getTexture(kThirdFrame));
}

void TIndicadorSuelo::update(float dt) {
    frameTimer += dt;
    pulsePhase += dt;
    if (frameTimer > frameInterval) {
        frameTimer = 0.0f;
        ++frameIndex;
        if (frameIndex >= static_cast<int>(frames.size())) {
            frameIndex = 0;
        }
        if (!frames.empty()) {
            const TTexture* frame = frames[static_cast<std::size_t>(frameIndex)];
            // The proxy's own item too, so a later registration shows it.
            if (!renderProxy.items.empty()) {
                renderProxy.items[0].diffuse = frame;
            }
            if (CRenderer* renderer = worldServices().renderer; renderer != nullptr && active) {
                std::vector<TRenderItem*> registered;
                renderProxy.getItems(*renderer, registered);
                if (!registered.empty()) {
                    registered[0]->diffuse = frame;
                }
            }
        }
    }
    yaw += dt * spinSpeed;
    placeOnGround();
    pulseValue = std::sin(pulsePhase);
    const float s = pulseValue + baseScale;
    world = matrixMultiply(matrixScaling(s, 1.0f, s), world);
    position = Vec3(world[3]) / world[3][3];
}

void TIndicadorSuelo::lieOnGround(const CCollisionWorld& ground) {
    // Out to the mesh's edge at the widest pulse (a unit square, scaled by
    // up to the base scale plus one), and half way there.
    const float reach = 0.5f * (baseScale + 1.0f);
    struct Sample {
        float dx, dz, height;
    };
    std::vector<Sample> samples;
    auto sample = [&](float dx, float dz) {
        float h = 0.0f;
        if (ground.groundHeightBelow(position + Vec3(dx, kSearchAbove, dz), h)) {
            samples.push_back({dx, dz, h});
        }
    };
    sample(0.0f, 0.0f);
    for (int k = 0; k < 8; ++k) {
        const float a = kTwoPi * static_cast<float>(k) / 8.0f;
        for (const float r : {0.5f * reach, reach}) {
            sample(r * std::sin(a), r * std::cos(a));
        }
    }
    // The plane height = h0 + gx dx + gz dz nearest the samples (least
    // squares), from its normal equations.
    double n = 0, sx = 0, sz = 0, sxx = 0, szz = 0, sxz = 0, sh = 0, sxh = 0, szh = 0;
    for (const Sample& p : samples) {
        n += 1;
        sx += p.dx;
        sz += p.dz;
        sxx += static_cast<double>(p.dx) * p.dx;
        szz += double(p.dz) * p.dz;
        sxz += static_cast<double>(p.dx) * p.dz;
        sh += p.height;
        sxh += static_cast<double>(p.dx) * p.height;
        szh += double(p.dz) * p.height;
    }
    const glm::dmat3 normal(n, sx, sz, sx, sxx, sxz, sz, sxz, szz);  // symmetric
    const double det = glm::determinant(normal);
    if (samples.size() < 3 || std::fabs(det) < 1e-6) {
        return;
    }
    const glm::dvec3 fit = glm::inverse(normal) * glm::dvec3(sh, sxh, szh);
    const Vec3 up =
        vec3Normalize(Vec3(static_cast<float>(-fit.y), 1.0f, static_cast<float>(-fit.z)));
    if (std::acos(std::clamp(up.y, -1.0f, 1.0f)) > kSteepestTilt) {
        return;
    }
    // Rows are where the marker's own axes go: its up along the ground's
    // normal, its across kept level.
    const Vec3 across = vec3Normalize(vec3Cross(up, Vec3(0.0f, 0.0f, 1.0f)));
    const Vec3 along = vec3Cross(across, up);
    groundTilt_ = matrixIdentity();
    groundTilt_[0] = Vec4(across, 0.0f);
    groundTilt_[1] = Vec4(up, 0.0f);
    groundTilt_[2] = Vec4(along, 0.0f);
    // Where the ground bends (convex) the plane through the place would cut
    // into it: raised until every sample lies the clearance below it.
    float lift = 0.0f;
    for (const Sample& p : samples) {
        const float plane =
            position.y + static_cast<float>(fit.y) * p.dx + static_cast<float>(fit.z) * p.dz;
        lift = std::max(lift, p.height + kClearance - plane);
    }
    position.y += lift;
    placeOnGround();
}

void TIndicadorSuelo::placeOnGround() {
    // Spun about its own axis, then tilted into the ground's plane; the
    // tilt turns about the marker's place, which it leaves where it is.
    Matrix placed = groundTilt_;
    placed[3] = Vec4(position, 1.0f);
    world = matrixMultiply(matrixRotationY(yaw), placed);
}
