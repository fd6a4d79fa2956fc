/*
 * Keeps one particle core file's cores, its texture name and the live particles of every emitter
 * that uses it. spawn builds a particle from a core with random values, update ages every particle
 * and writes its position, size and colour into the vertex array the particle buffer reads, and
 * render binds the texture and hands the pool to setupParticleBatches. cardBounds projects each
 * particle's square onto the screen for growScreenBounds and mayCover. Each load clears the
 * texture handle, so setTexture must follow a reload before the particles draw with their texture.
 */
#include "render/ParticlePool.h"

#include "base/Frustum.h"
#include "render/Camera.h"
#include "base/MathHelpers.h"
#include "base/Random.h"
#include "render/ParticlesVB.h"
#include "render/Shader.h"
#include "render/XMLCoreParticle.h"

// Alpha rises linearly to 1 at fadeInEnd, holds until fadeOutStart, then falls to 0 at life.
// Example with life 2, fadeInEnd 0.5 and fadeOutStart 1.5: age 0.25 gives 0.5, age 1 gives 1, age
// 1.75 gives 0.5. A zero fade-in gives 1 at age 0, and a fade-out that starts at life gives 0.
float particleFade(float age, float life, float fadeInEnd, float fadeOutStart) {
    if (age <= fadeInEnd) {
        return fadeInEnd > 0.0f ? age / fadeInEnd : 1.0f;
    }
    if (age < fadeOutStart) {
        return 1.0f;
    }
    const float span = life - fadeOutStart;
    return span > 0.0f ? (life - age) / span : 0.0f;
}

template <class Parse>
bool TParticlePool::load(Parse&& parse) {
    XMLCoreParticle parser;
    parser.setFallback("the effect shows no particles");
    // The renderer reads every pool's file again at each reset: what the
    // last read said is not said again.
    parser.setKnownIssues(issues_);
    const bool parsed = parse(parser);
    issues_ = parser.getIssues();
    // The handle is cleared on every load; the caller looks the texture up again by textureName_.
    texture_ = TextureHandle();
    if (!parsed) {
        cores_.clear();
        textureName_.clear();
        return false;
    }
    cores_ = parser.getCores();
    textureName_ =
        parser.getTexture().empty() ? std::string() : "particulas/" + parser.getTexture();
    // A file that parses but reports issues keeps its cores yet returns false.
    return issues_.empty();
}

bool TParticlePool::reload(const std::string& path) {
    return load([&](XMLCoreParticle& parser) { return parser.parseFile(path); });
}

bool TParticlePool::reloadText(const std::string& xml, const std::string& fileName) {
    // Only a result of 1 from parseText counts as parsed.
    return load([&](XMLCoreParticle& parser) { return parser.parseText(xml, fileName) == 1; });
}

int TParticlePool::findCore(const std::string& name) const {
    // A linear search, so with duplicate names the first core wins.
    for (std::size_t i = 0; i < cores_.size(); ++i) {
        if (cores_[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

namespace {

void packColor(const Vec4& color, float* out) {
    const float in[4] = {color.r, color.g, color.b, color.a};
    packRanges(in, out);
}

Vec4 randomColor(const Vec4& min, const Vec4& max) {
    // One random value blends all four channels, so the colour lies on the line from min to max.
    // Example: u 0.25 gives min times 0.75 plus max times 0.25.
    const float u = randomFloat(0.0f, 1.0f);
    return max * u + min * (1.0f - u);
}

}  // namespace

void TParticlePool::spawn(const Vec3& position, const Vec3& velocity, int coreIndex) {
    if (coreIndex < 0 || coreIndex >= static_cast<int>(cores_.size())) {
        return;
    }
    const TCoreParticle& c = cores_[static_cast<std::size_t>(coreIndex)];
    TParticle p;
    p.vertex[0] = position.x;
    p.vertex[1] = position.y;
    p.vertex[2] = position.z;
    p.startPosition = position;
    p.velocity = velocity;
    p.gravity = randomFloat(c.gravityMin, c.gravityMax);
    p.startColor = randomColor(c.startColorMin, c.startColorMax);
    p.endColor = randomColor(c.endColorMin, c.endColorMax);
    p.currentColor = p.startColor;
    packColor(p.startColor, &p.vertex[4]);
    p.life = randomFloat(c.lifeMin, c.lifeMax);
    // The core's fractions become absolute ages. Example: a life of 2 with a fraction of 0.25
    // starts fading in until age 0.5.
    p.fadeInEnd = c.fadeInFraction * p.life;
    p.fadeOutStart = p.life * c.fadeOutFraction;
    p.startSize = randomFloat(c.startSizeMin, c.startSizeMax);
    const float endSize = randomFloat(c.endSizeMin, c.endSizeMax);
    // A life of 0 dies in its first update before the growth is ever used.
    p.sizeGrowth = p.life > 0.0f ? (endSize - p.startSize) / p.life : 0.0f;
    p.age = 0.0f;
    // Rotation speed is fixed at spawn and is not touched by update.
    p.vertex[6] = randomFloat(c.rotationSpeedMin, c.rotationSpeedMax);
    particles_.push_back(p);
}

int TParticlePool::update(float dt) {
    std::size_t live = particles_.size();
    std::size_t i = 0;
    // A dead particle is replaced by the last live one and the count shrinks, so the order changes
    // but nothing is allocated; the vector is cut to the live count only at the end.
    while (i < live) {
        TParticle& p = particles_[i];
        p.age += dt;
        if (p.life <= p.age) {
            // The moved particle has not been aged yet: handle this place again.
            --live;
            if (i != live) {
                p = particles_[live];
            }
            continue;
        }
        const float age = p.age;
        // Positions are recomputed from the start point and age rather than stepped, so the result
        // does not depend on how dt is split. Example: a gravity of -9.8 lowers y by 4.9 at age 1.
        const Vec3 position = p.startPosition + p.velocity * age;
        p.vertex[0] = position.x;
        p.vertex[1] = position.y + p.gravity * 0.5f * age * age;
        p.vertex[2] = position.z;
        p.vertex[3] = p.startSize + p.sizeGrowth * age;
        // Here age is below life, so t stays below 1. The blended alpha is discarded and replaced
        // by the fade.
        const float t = age / p.life;
        const Vec4 mixed = p.startColor * (1.0f - t) + p.endColor * t;
        p.currentColor =
            Vec4(mixed.r, mixed.g, mixed.b, particleFade(age, p.life, p.fadeInEnd, p.fadeOutStart));
        packColor(p.currentColor, &p.vertex[4]);
        ++i;
    }
    particles_.resize(live);
    return static_cast<int>(live);
}

bool TParticlePool::cardBounds(const ICamera& camera, const Matrix& viewProjection,
                               const TParticle& p, TScreenBounds& card) {
    // The card's corners lie size * sqrt(2) from its middle once it turns.
    constexpr float kTurnedReach = 1.4142136f;
    const Vec3 middle(p.vertex[0], p.vertex[1], p.vertex[2]);
    const float reach = p.vertex[3] * kTurnedReach;
    if (!camera.getFrustum().isSphereVisible(middle, reach)) {
        return false;
    }
    // The card lies square to the view, all of it as deep as its middle.
    if (glm::dot(middle - camera.getEye(), camera.getForward()) <= camera.getNear() * 1.01f) {
        card.growWhole();
        return true;
    }
    const Vec3 right = camera.getRight();
    const Vec3 up = camera.getCameraUp();
    for (const float sx : {-1.0f, 1.0f}) {
        for (const float sy : {-1.0f, 1.0f}) {
            const Vec3 corner = middle + (right * sx + up * sy) * reach;
            const Vec3 ndc = transformCoord(corner, viewProjection);
            // Normalised device coordinates map to screen units from 0 to 1 with y flipped.
            // Example: (1,-1) gives (1,1), the bottom right corner.
            card.grow(0.5f + 0.5f * ndc.x, 0.5f - 0.5f * ndc.y);
        }
    }
    return true;
}

void TParticlePool::growScreenBounds(const ICamera& camera, TScreenBounds& bounds) const {
    const Matrix viewProjection = matrixMultiply(camera.getView(), camera.getProjection());
    for (const TParticle& p : particles_) {
        // Stops once the bounds cover the whole screen, since later particles cannot extend them
        // further.
        if (cardBounds(camera, viewProjection, p, bounds) && bounds.right >= 1.0f &&
            bounds.left <= 0.0f && bounds.bottom >= 1.0f && bounds.top <= 0.0f) {
            return;
        }
    }
}

bool TParticlePool::mayCover(const ICamera& camera, const TScreenBounds& rect) const {
    const Matrix viewProjection = matrixMultiply(camera.getView(), camera.getProjection());
    for (const TParticle& p : particles_) {
        TScreenBounds card;
        // Overlap uses strict comparisons, so a card that only touches the rectangle's edge does
        // not count; an empty card is skipped.
        if (cardBounds(camera, viewProjection, p, card) && !card.empty() &&
            card.left < rect.right && card.right > rect.left && card.top < rect.bottom &&
            card.bottom > rect.top) {
            return true;
        }
    }
    return false;
}

void TParticlePool::render(CShader& effect, TParticlesVB& buffer) {
    // With no live particles nothing is bound and no batch is set up.
    if (particles_.empty()) {
        return;
    }
    effect.setTexture(texture_, "DiffuseTexture");
    setupParticleBatches(buffer, effect, *this);
}
