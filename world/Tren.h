#pragma once

// The level's scripted train: rigidly animated pieces that run their path
// once, carrying a group of aliens that are released when the train stops
// and smoke effects that follow the pieces; at a script's command it blows
// up in repeated bursts, breaks the rails, ends the level's alien groups and
// hands over to the level script.
//
// The scene owns one and drives it with three calls: load() when the level's
// scene asks for a train, update() every frame while it has one, clear()
// when the scenery goes. The scripts drive it through instantiate(),
// allowAliens(), resetAliens() and requestExplosion(). Everything it asks
// of the rest of the game goes through its host; without one it only moves
// its pieces.
//
// States: 0 not started, 1 running, 2 stopped (aliens released),
// 3 exploding, 4 exploded. instantiate() restarts from any state; clear()
// keeps the state.

#include "base/Math.h"
#include "world/XMLTren.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class IEntity;
class ITrenHost;
class TEfecto;

// An effect carried by a piece at a fixed offset from it.
struct TTrenAttachment {
    TTrenAttachment();
    ~TTrenAttachment();
    TTrenAttachment(const TTrenAttachment&) = delete;
    TTrenAttachment& operator=(const TTrenAttachment&) = delete;

    // offset := worldPosition - the piece's position; the effect is placed there.
    void attach(IEntity* carrier, const Vec3& worldPosition, float yaw);
    void follow();
    void update(float dt);
    void activate();
    void deactivate();
    // Where the effect stands now: the piece's position + the offset.
    Vec3 worldPosition() const;

    IEntity* piece = nullptr;
    Vec3 offset{0.0f};
    float yaw = 0.0f;
    std::unique_ptr<TEfecto> effect;
};

class CTren {
public:
    enum State { kNotStarted = 0, kRunning = 1, kStopped = 2, kExploding = 3, kExploded = 4 };

    static constexpr int kAlienGroup = 26;
    // The level's alien groups the explosion ends besides the train's own.
    static constexpr int kEndedGroups[] = {14, 22};

    CTren();
    ~CTren();
    CTren(const CTren&) = delete;
    CTren& operator=(const CTren&) = delete;

    // Must outlive the train's use of it; null leaves the outward calls out.
    void setHost(ITrenHost* host) { host_ = host; }

    // Builds the train from levelPath + fileName. The file is read once:
    // later loads of the same file rebuild from the definition already read
    // (new pieces, attachments and random delays). Problems are logged and
    // kept in getIssues(); a missing file gives an empty train.
    void load(const std::string& levelPath, const std::string& fileName = CXMLTren::kFile);
    // The same from a document in memory (read anew every time).
    void loadText(const std::string& text, const std::string& name = CXMLTren::kFile);
    // Pieces, attachments and the aliens list go (the aliens stay with the
    // enemy manager); the state and the definition stay.
    void clear();
    void update(float dt);

    // --- script entries ---
    void instantiate();
    void allowAliens();
    void resetAliens();
    void requestExplosion() { explodeRequest_ = true; }

    // --- attached effects by name; unknown names do nothing ---
    void showAttachment(const std::string& name);
    void hideAttachment(const std::string& name);
    void hideAllAttachments();

    int getState() const { return state_; }
    const std::vector<std::unique_ptr<IEntity>>& getPieces() const { return pieces_; }
    // The slot indices (in the train's alien group) of the aliens riding it.
    const std::vector<int>& getAlienSlots() const { return alienSlots_; }
    const std::vector<TTrenAlienData>& getAlienRecords() const { return alienRecords_; }
    const TTrenAttachment* findAttachment(const std::string& name) const;
    bool isAttachmentShown(const std::string& name) const { return active_.count(name) != 0; }
    const TTrenDefinition& getDefinition() const { return definition_; }
    float getFinalDelay() const { return finalDelay_; }
    float getBurstInterval() const { return burstInterval_; }
    bool isExplosionRequested() const { return explodeRequest_; }
    const std::vector<LoadIssue>& getIssues() const { return issues_; }
    // First piece whose mesh is that catalogue entry's; null when none.
    IEntity* findPiece(const std::string& catalogueName) const;

private:
    void build();
    void spawnAliens();
    void start();
    void runningStep();
    void stoppedStep();
    void explodingStep();
    void burst();
    void finish();
    // The aliens still alive in their slots.
    template <class Action>
    void forEachAlien(Action&& action);

    ITrenHost* host_ = nullptr;
    int state_ = kNotStarted;
    std::vector<std::unique_ptr<IEntity>> pieces_;
    std::vector<int> alienSlots_;
    std::vector<TTrenAlienData> alienRecords_;
    std::map<std::string, std::unique_ptr<TTrenAttachment>> attachments_;
    // Shown attachments, updated each frame; never owning.
    std::map<std::string, TTrenAttachment*> active_;
    float timeStep_ = 0.0f;
    float elapsed_ = 0.0f;
    float explosionTimer_ = 0.0f;
    float finalDelay_ = 2.0f;
    float burstInterval_ = 0.2f;
    TTrenDefinition definition_;
    // The file the definition was read from ("" for none yet).
    std::string parsedPath_;
    bool parsed_ = false;
    // What a build left out was said (once per definition read).
    bool buildReported_ = false;
    bool explosionReported_ = false;
    bool explodeRequest_ = false;
    std::vector<LoadIssue> issues_;
};
