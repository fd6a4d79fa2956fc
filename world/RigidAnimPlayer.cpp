/*
 * Steps a rigid path from a record the cache owns. update adds the frame time within the current
 * segment, moves to the next key pair once a tick has passed, and sends the sampled pose to the
 * sink or the owner. Segment key_ runs from keys[key_] to keys[key_ + 1], so key_ stays at most
 * NumSamples - 2.
 */
#include "world/RigidAnimPlayer.h"

#include "base/MathHelpers.h"
#include "world/IEntity.h"
#include "world/RigidAnimCache.h"
#include "world/RigidAnimData.h"

void CRigidAnimPlayer::setAnimation(CRigidAnimCache& cache, const std::string& name) {
    data_ = cache.get(name);
}

bool CRigidAnimPlayer::isPlayable(const TRigidAnimData* data) {
    return data != nullptr && data->NumSamples >= 2 &&
           data->keys.size() >= static_cast<std::size_t>(data->NumSamples) &&
           data->DurationPerTick > 0.0f;
}

bool CRigidAnimPlayer::hasKeys() const {
    return data_ != nullptr && !data_->keys.empty();
}

void CRigidAnimPlayer::play(bool deactivateAtEnd) {
    // Neither key nor time is reset here, so after halt the path goes on from the same key.
    playState_ = loop ? kLooping : kPlayingOnce;
    deactivateAtEnd_ = deactivateAtEnd;
}

void CRigidAnimPlayer::stop() {
    key_ = 0;
    time_ = 0.0f;
    playState_ = kStopped;
}

void CRigidAnimPlayer::halt() {
    time_ = 0.0f;
    playState_ = kStopped;
}

bool CRigidAnimPlayer::nextKey() {
    // With NumSamples 4 the key goes 0, 1, 2, then back to 0; wrapping there keeps key_ + 1 inside
    // the samples.
    key_ = key_ + 2 < data_->NumSamples ? key_ + 1 : 0;
    return key_ != 0;
}

Matrix CRigidAnimPlayer::samplePose() const {
    const TRigidKey& k0 = data_->keys[static_cast<std::size_t>(key_)];
    const TRigidKey& k1 = data_->keys[static_cast<std::size_t>(key_) + 1];
    float d = data_->DurationPerTick;
    // u falls from 1 to 0 as time_ grows, so at time 0 the pose is exactly keys[key_], and it
    // nears keys[key_ + 1] as time_ nears the tick.
    float u = (d - time_) / d;
    float t = 1.0f - u;
    Vec3 translation = Vec3(k0.x, k0.y, k0.z) * u + Vec3(k1.x, k1.y, k1.z) * t;
    Quat rotation =
        slerpShortest(Quat(k0.qw, k0.qx, k0.qy, k0.qz), Quat(k1.qw, k1.qx, k1.qy, k1.qz), t);
    return matrixFromRotationTranslation(rotation, translation);
}

void CRigidAnimPlayer::setTransform(const Matrix& matrix) {
    matrix_ = matrix;
    if (poseSink_) {
        poseSink_(matrix);
    } else if (owner_ != nullptr) {
        owner_->world = matrix;
        // Dividing matrix[3] by its fourth component gives the position as a point; for an affine
        // pose that component is 1.
        owner_->position = Vec3(matrix[3]) / matrix[3][3];
    }
}

void CRigidAnimPlayer::update(float dt) {
    frameDt_ = dt;
    if (playState_ != kPlayingOnce && playState_ != kLooping) {
        return;
    }
    // Sampling a record playback cannot walk would read past its keys or
    // divide by a zero step.
    if (!isPlayable(data_)) {
        stop();
        return;
    }
    time_ += frameDt_;
    if (data_->DurationPerTick <= time_) {
        // Time past the tick is dropped rather than carried over, so a long frame advances only
        // one key.
        time_ = 0.0f;
        if (!nextKey() && playState_ == kPlayingOnce) {
            if (deactivateAtEnd_ && owner_ != nullptr) {
                owner_->deactivate();
            }
            stop();
            return;
        }
    }
    setTransform(samplePose());
}
