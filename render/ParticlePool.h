#pragma once

// One particle core file once loaded: its cores, its texture and the live
// billboard particles of every emitter that uses it. Particles are plain
// records removed by swapping with the last, so ageing allocates nothing.

#include "base/XMLParser.h"
#include "platform/IRenderDevice.h"
#include "render/CoreParticle.h"
#include "render/IParticlePool.h"

#include <string>
#include <vector>

class TParticlePool : public IParticlePool {
public:
    // Replaces the cores and the texture name with the file's; the live
    // particles stay. A file that cannot be read or parsed leaves no cores
    // and no texture. False then, with the problems in getIssues().
    bool reload(const std::string& path);
    bool reloadText(const std::string& xml, const std::string& fileName);

    // Appends one particle drawn from core coreIndex; an index outside the
    // cores spawns nothing.
    void spawn(const Vec3& position, const Vec3& velocity, int coreIndex);
    // Ages every particle by dt, drops the dead and refreshes the shader
    // values of the rest. Returns the live count.
    int update(float dt) override;
    void clear() { particles_.clear(); }
    void reset() override { clear(); }
    // A particle's card faces the eye and turns about its middle, so it
    // covers no more than a square of twice its size a side round it; one
    // reaching the eye's near plane covers the whole screen.
    void growScreenBounds(const ICamera& camera, TScreenBounds& bounds) const override;
    // Card by card, with the same squares.
    bool mayCover(const ICamera& camera, const TScreenBounds& rect) const override;
    // The file's texture as "DiffuseTexture", then the live particles in
    // batches of the buffer's capacity.
    void render(CShader& effect, TParticlesVB& buffer) override;

    const std::vector<TParticle>& particles() const { return particles_; }
    const std::vector<TCoreParticle>& cores() const { return cores_; }
    // The index of the first core of that name, or -1.
    int findCore(const std::string& name) const;

    const std::string& getFileName() const { return fileName_; }
    void setFileName(const std::string& name) { fileName_ = name; }
    // The texture manager's name of the file's texture ("particulas/<value>"),
    // empty when the file names none.
    const std::string& getTextureName() const { return textureName_; }
    TextureHandle getTexture() const { return texture_; }
    void setTexture(TextureHandle texture) { texture_ = texture; }
    const std::vector<LoadIssue>& getIssues() const { return issues_; }

private:
    template <class Parse>
    bool load(Parse&& parse);
    // The square the particle's card may cover; false when the card lies out
    // of the view, the whole screen when it reaches the near plane.
    static bool cardBounds(const ICamera& camera, const Matrix& viewProjection,
                           const TParticle& p, TScreenBounds& card);

    std::vector<TParticle> particles_;
    std::string fileName_;
    std::vector<TCoreParticle> cores_;
    std::string textureName_;
    TextureHandle texture_;
    std::vector<LoadIssue> issues_;
};
