/*
 * Loads, copies and runs one particle effect. load parses a definition with XMLEfecto and copies
 * the life range and infinito flag even when the parse fails, but builds emitters only from a
 * whole parse. cloneFrom copies a loaded template's life and cloned emitters, but no path or
 * anchor. Each step counts life down, moves the optional path, follows the anchor, then ticks the
 * emitters with the current world matrix and active flag.
 */
#include "world/Efecto.h"

#include "base/Random.h"
#include "world/XMLEfecto.h"

// The path player is given its owner so that playing it places this effect.
TEfecto::TEfecto() {
    path_.setOwner(this);
}

TEfecto::~TEfecto() = default;

template <class Parse>
bool TEfecto::load(Parse&& parse, CCoreParticleCache& cache, std::vector<LoadIssue>* issues) {
    // Emitters from any earlier load are dropped first.
    emitters_.clear();
    XMLEfecto parser;
    // Nothing of a file that did not parse whole is used.
    parser.setFallback("the effect emits nothing");
    const bool parsed = parse(parser);
    if (issues != nullptr) {
        *issues = parser.getIssues();
    }
    lifeMin_ = parser.getLifeMin();
    lifeMax_ = parser.getLifeMax();
    infinito_ = parser.isInfinito();
    if (parsed) {
        for (const TEmisorData& data : parser.getEmitters()) {
            std::unique_ptr<TEmisor> emitter = createEmisor(data.kind, cache);
            if (emitter != nullptr) {
                emitter->configure(data);
                emitters_.push_back(std::move(emitter));
            }
        }
    }
    // A parse that succeeded but reported issues keeps its emitters, yet still returns false.
    return parsed && parser.getIssues().empty();
}

bool TEfecto::loadDefinition(const std::string& path, CCoreParticleCache& cache,
                             std::vector<LoadIssue>* issues) {
    return load([&](XMLEfecto& parser) { return parser.parseFile(path); }, cache, issues);
}

bool TEfecto::loadDefinitionText(const std::string& xml, const std::string& fileName,
                                 CCoreParticleCache& cache, std::vector<LoadIssue>* issues) {
    // parseText reports success as 1.
    return load([&](XMLEfecto& parser) { return parser.parseText(xml, fileName) == 1; }, cache,
                issues);
}

void TEfecto::cloneFrom(const TEfecto& other) {
    emitters_.clear();
    lifeLeft_ = other.lifeLeft_;
    lifeMin_ = other.lifeMin_;
    lifeMax_ = other.lifeMax_;
    infinito_ = other.infinito_;
    for (const auto& emitter : other.emitters_) {
        emitters_.push_back(emitter->clone());
    }
    // The template's record is empty; the copy must place this effect, not
    // the template, and starts without a path.
    path_ = other.path_;
    path_.setPoseSink({});
    path_.setOwner(this);
    hasPath_ = false;
    anchor_ = nullptr;
}

void TEfecto::drawLife() {
    lifeLeft_ = randomFloat(lifeMin_, lifeMax_);
}

// finished_ is set only when not infinito. A life of 2 s with dt 0.5 finishes on the fourth step,
// whether or not the effect is active.
void TEfecto::step(float dt, float pathStep) {
    if (!infinito_) {
        lifeLeft_ -= dt;
        finished_ = lifeLeft_ <= 0.0f;
    }
    if (hasPath_) {
        path_.update(pathStep);
    }
    if (anchor_ != nullptr) {
        // The anchor overrides whatever the path wrote this step.
        setWorldMatrix(anchor_->getAnchorMatrix());
    }
    for (const auto& emitter : emitters_) {
        emitter->tick(dt, world, active);
    }
}

void TEfecto::activate() {
    // Repeated activation is ignored, so the life is redrawn only on a change from inactive to
    // active.
    if (active) {
        return;
    }
    active = true;
    drawLife();
    if (hasPath_ && path_.hasKeys()) {
        path_.start();
    }
}

void TEfecto::deactivate() {
    if (!active) {
        return;
    }
    active = false;
    if (hasPath_) {
        path_.stop();
    }
}

void TEfecto::setPath(const CRigidAnimPlayer& record) {
    path_ = record;
    path_.setPoseSink({});
    path_.setOwner(this);
    hasPath_ = true;
}

void TEfecto::setWorldMatrix(const Matrix& matrix) {
    world = matrix;
    const Vec4 row = matrix[3];
    // The position is the translation row divided by w when w is non-zero; a row of (2, 4, 6, 2)
    // gives (1, 2, 3).
    position = row.w != 0.0f ? Vec3(row) / row.w : Vec3(row);
}
