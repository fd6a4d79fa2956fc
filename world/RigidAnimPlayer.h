#pragma once

// Plays a keyframed rigid path on an entity (an effect moving along its
// path): each step samples the pose between two keys and makes it the
// owner's world matrix and position. A play once ends after the last segment
// without showing the final key, and leaves the player ready to start again
// from the first segment.

#include "base/Math.h"

#include <functional>
#include <string>

class CRigidAnimCache;
class IEntity;
struct TRigidAnimData;

class CRigidAnimPlayer {
public:
    enum PlayState { kStopped = 1, kPlayingOnce = 2, kLooping = 3 };

    CRigidAnimPlayer() = default;
    CRigidAnimPlayer(const TRigidAnimData* data, IEntity* owner) : data_(data), owner_(owner) {}

    void setAnimation(CRigidAnimCache& cache, const std::string& name);
    void setData(const TRigidAnimData* data) { data_ = data; }
    void setOwner(IEntity* owner) { owner_ = owner; }
    // Where poses go instead of the owner's matrix and position: an owner
    // that places itself by its own rule (a rigid model entity) takes them
    // here. The player still keeps each pose as its current matrix.
    void setPoseSink(std::function<void(const Matrix&)> sink) { poseSink_ = std::move(sink); }

    // Starts from the current key: looping when the loop flag is set.
    void play(bool deactivateAtEnd);
    // As play, keeping the deactivate-at-end flag as it stands.
    void start() { play(deactivateAtEnd_); }
    void stop();
    // Stopped where it stands: the key and the last pose stay, the time
    // within the segment restarts.
    void halt();
    void update(float dt);
    // The owner takes the matrix as its world matrix and its translation as
    // its position.
    void setTransform(const Matrix& matrix);

    // The pose of the current segment at the current time.
    Matrix samplePose() const;
    // False for a record playback cannot walk: fewer than two samples, fewer
    // keys than samples, or no positive time step.
    static bool isPlayable(const TRigidAnimData* data);

    int getKey() const { return key_; }
    float getTime() const { return time_; }
    int getPlayState() const { return playState_; }
    bool getDeactivateAtEnd() const { return deactivateAtEnd_; }
    void setDeactivateAtEnd(bool on) { deactivateAtEnd_ = on; }
    const TRigidAnimData* getData() const { return data_; }
    // A record with at least one key: what starting a path asks for.
    bool hasKeys() const;
    // The time step of the last update.
    float getFrameDt() const { return frameDt_; }
    const Matrix& getMatrix() const { return matrix_; }
    bool loop = false;

private:
    // False when the key wrapped to 0.
    bool nextKey();

    const TRigidAnimData* data_ = nullptr;
    IEntity* owner_ = nullptr;
    int key_ = 0;
    Matrix matrix_{1.0f};
    int playState_ = kStopped;
    float frameDt_ = 0.0f;
    float time_ = 0.0f;
    bool deactivateAtEnd_ = false;
    std::function<void(const Matrix&)> poseSink_;
};
