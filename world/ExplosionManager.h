#pragma once

// Starts explosions by name, at once or after a delay, and runs them until
// their life is over. Definitions come from explosiones.xml, read once at
// start; a name the file lacks gets the default definition (no show, life 0),
// so its damage still happens. Of two overlapping explosions the more
// relevant one drives the god rays and the radial blur.
//
// An explosion's hits may start further explosions (a barrel set off): they
// enter the live list before the one that caused them. Hits only happen in
// spawn, never while the live list is being stepped.

#include "base/XMLParser.h"
#include "world/Explosion.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

class CXMLExplosiones;

struct TExplosionRequest {
    std::string name;
    Vec3 position{0.0f};
    int damageKind = 0;
    int damageRadius = 0;
    int damage = 0;
    float delay = 0.0f;
};

class CExplosionManager {
public:
    static constexpr const char* kFile = "explosiones.xml";

    CExplosionManager() = default;
    ~CExplosionManager() { clear(); }
    CExplosionManager(const CExplosionManager&) = delete;
    CExplosionManager& operator=(const CExplosionManager&) = delete;

    void setServices(const TExplosionServices& services) { services_ = services; }
    TExplosionServices& getServices() { return services_; }
    void setFolder(const std::string& folder) { folder_ = folder; }

    // Replaces the definitions with the file's (none when it is missing or
    // broken; the problems are logged). False when it did not parse or had
    // problems.
    bool loadDefinitions();
    bool loadText(const std::string& text, const std::string& name = kFile);

    // A copy; a name not stored is first stored with the default definition.
    TExplosionData getDefinition(const std::string& name);
    // True when the damage sphere touched a character body.
    bool spawn(const Vec3& position, const std::string& name, int damageKind, int damageRadius,
               int damage);
    // Starts after the delay, counted from the start of the request before
    // it (or from the frame the queue stopped being empty).
    void queueExplosion(const Vec3& position, const std::string& name, int damageKind,
                        int damageRadius, int damage, float delay);
    // At most one request starts per step; then every live explosion steps
    // and the finished ones go.
    void update(float dt);
    // Live explosions and requests go, without any further effect (a rumble
    // under way is not stopped).
    void clear();

    const std::vector<TExplosion>& getLive() const { return live_; }
    std::size_t requestCount() const { return requests_.size(); }
    std::size_t definitionCount() const { return definitions_.size(); }
    bool hasDefinition(const std::string& name) const { return definitions_.count(name) != 0; }
    const std::vector<LoadIssue>& getIssues() const { return issues_; }

private:
    bool take(CXMLExplosiones& loader, bool parsed);

    TExplosionServices services_;
    std::string folder_ = "./data/xml/";
    std::vector<TExplosion> live_;
    std::deque<TExplosionRequest> requests_;
    float queueTimer_ = 0.0f;
    std::map<std::string, TExplosionData> definitions_;
    std::vector<LoadIssue> issues_;
};
