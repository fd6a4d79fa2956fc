#include "world/Efecto.h"

#include "core/Random.h"
#include "world/RigidAnimData.h"
#include "world/XMLEfecto.h"

template <class Parse>
bool TEfecto::load(Parse&& parse, CCoreParticleCache& cache, std::vector<LoadIssue>* issues) {
    emitters_.clear();
    XMLEfecto parser;
    const bool parsed = parse(parser);
    if (issues != nullptr) {
        *issues = parser.getIssues();
    }
    lifeMin_ = parser.getLifeMin();
    lifeMax_ = parser.getLifeMax();
    infinito_ = parser.isInfinito();
    if (parsed) {
        for (const TEmisorData& data : parser.getEmitters()) {
            if (data.kind != kEmisorBillboard) {
                continue;  // model particles need entities
            }
            auto emitter = std::make_unique<TEmisorParticulas>(cache);
            emitter->configure(data);
            emitters_.push_back(std::move(emitter));
        }
    }
    return parsed && parser.getIssues().empty();
}

bool TEfecto::loadDefinition(const std::string& path, CCoreParticleCache& cache,
                             std::vector<LoadIssue>* issues) {
    return load([&](XMLEfecto& parser) { return parser.parseFile(path); }, cache, issues);
}

bool TEfecto::loadDefinitionText(const std::string& xml, const std::string& fileName,
                                 CCoreParticleCache& cache, std::vector<LoadIssue>* issues) {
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
    anchor_ = nullptr;
    // A clone starts without a path; the scene gives tagged effects theirs.
    path_ = CRigidAnimPlayer();
    hasPath_ = false;
    hideAtEnd_ = false;
}

void TEfecto::drawLife() {
    lifeLeft_ = randomFloat(lifeMin_, lifeMax_);
}

void TEfecto::update(float dt, float pathDt) {
    if (!infinito_) {
        lifeLeft_ -= dt;
        finished_ = lifeLeft_ <= 0.0f;
    }
    if (anchor_ != nullptr) {
        setWorldMatrix(anchor_->getAnchorMatrix());
    }
    if (hasPath_) {
        const bool once = path_.getPlayState() == CRigidAnimPlayer::kPlayingOnce;
        path_.update(pathDt);
        if (once && path_.getPlayState() == CRigidAnimPlayer::kStopped && hideAtEnd_) {
            deactivate();
        }
    }
    for (const auto& emitter : emitters_) {
        emitter->tick(dt, world_, active_);
    }
}

void TEfecto::activate(bool startPath) {
    if (!active_) {
        active_ = true;
        drawLife();
        if (startPath) {
            playPath();
        }
    }
}

void TEfecto::deactivate() {
    if (active_) {
        active_ = false;
        if (hasPath_) {
            path_.stop();
        }
    }
}

void TEfecto::setPath(const CRigidAnimPlayer& player) {
    path_ = player;
    path_.setOwner(nullptr);
    path_.setPoseSink([this](const Matrix& m) { setWorldMatrix(m); });
    hasPath_ = true;
}

void TEfecto::playPath() {
    const TRigidAnimData* data = path_.getData();
    if (hasPath_ && data != nullptr && !data->keys.empty()) {
        path_.play(path_.getDeactivateAtEnd());
    }
}

void TEfecto::updateWorldMatrix() {
    world_ = matrixMultiply(matrixRotationY(yaw_), matrixTranslation(position_));
}

void TEfecto::setWorldMatrix(const Matrix& matrix) {
    world_ = matrix;
    const Vec4 row = matrix[3];
    position_ = row.w != 0.0f ? Vec3(row) / row.w : Vec3(row);
}
