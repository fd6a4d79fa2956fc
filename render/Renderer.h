#pragma once

#include "base/Math.h"
#include "render/Camera.h"
#include "render/IParticlePool.h"
#include "render/IRenderSettingsSink.h"
#include "render/PostEfectoChain.h"
#include "render/RenderItem.h"
#include "render/RenderTarget.h"
#include "render/ScreenQuad.h"
#include "render/SkyBox.h"
#include "render/SpriteRenderer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CDebugFont;
class CDebugText;
class CGrassManager;
class CShader;
class CTextureManager;
class CCoreParticleCache;
class TParticlesVB;
class ICamera;
class IRenderDevice;
class TLight;
struct TRenderProxy;

// A particle with a life of its own (a mesh thrown by an emitter); owned by
// the renderer, deleted once update returns false.
class IParticleEntity {
public:
    virtual ~IParticleEntity() = default;
    virtual bool update(float dt) = 0;
    // Called right before the renderer deletes the particle (its life is
    // over or the particles are cleared): takes its model out of the frame,
    // so none of its render items outlives it, and frees it.
    virtual void releaseModel() {}
};

// The game's renderer: the render items of every registered entity, the
// frame's render targets, the sky, the glow, the post-effect chain, the
// sprite queue and the screen tint, all drawn through one effect.
//
// The frame: the light's depth map; opaque items and the sky into the scene
// target; glow; the scene, its glow, grass, particles and transparent items
// into the accumulation target; the post effects; the final pass with tint
// and sprites to the back buffer.
class CRenderer : public IRenderSettingsSink {
public:
    static constexpr int kDepthMapSize = 1024;
    // Particles per draw of the particle pass.
    static constexpr int kParticleBatch = 20;
    // What the terrain's level triangles draw with (see TRenderItem's
    // levelPart): the terrain's own technique less its side projection. The
    // game requires it; an effect without it (a test's, a tool's) draws them
    // with the terrain's.
    static constexpr const char* kLevelGroundTechnique = "RenderTerrenoLlano";
    // The same for ground whose two specular maps (a missing one reads
    // black) are each one colour: the colours go to the shader instead.
    static constexpr const char* kPlainLevelGroundTechnique = "RenderTerrenoLlanoLiso";
    // And the terrain's own technique so: its slopes, and terrain drawn whole.
    static constexpr const char* kPlainTerrainTechnique = "RenderTerrenoLiso";
    // What scenery drawn with its material's technique draws with where its
    // lightmap is one colour (a missing one reads white): the colour goes to
    // the shader instead. An effect without these draws such scenery with the
    // material's technique.
    static constexpr const char* kPlainSceneryTechnique = "RenderEscenarioLiso";
    // The same where the specular map is black too (or missing).
    static constexpr const char* kMatteSceneryTechnique = "RenderEscenarioLisoMate";
    // And where the dirt map is white too (or missing).
    static constexpr const char* kCleanSceneryTechnique = "RenderEscenarioLisoMateLimpio";

    // What a frame reads of the rest of the game; each may stay unset.
    struct FrameSources {
        const ICamera* camera = nullptr;
        TLight* light = nullptr;
        CGrassManager* grass = nullptr;
        // The running sum of the effect time step ("current_time").
        std::function<float()> gameTime;
        // Where the light looks from its render.xml position.
        std::function<Vec3()> playerPosition;
        // Takes the particle count line and the debug view's name.
        CDebugText* debugText = nullptr;
    };

    CRenderer();
    ~CRenderer() override;
    CRenderer(const CRenderer&) = delete;
    CRenderer& operator=(const CRenderer&) = delete;

    // Every technique a frame may begin: the materials', the depth map's,
    // the frame's own passes', the sky's, the particles', the sprites', the
    // grass's and the post effects'. The game cannot draw without any one.
    std::vector<std::string> techniquesDrawnWith() const;

    // After the device exists. False without an effect or when the device
    // refuses the targets or the sprite queue.
    bool init(IRenderDevice& device, CTextureManager& textures, CShader* effect);
    void setFrameSources(const FrameSources& sources) { sources_ = sources; }
    // Where reset reads render.xml.
    void setLevelFolder(const std::string& folder) { levelFolder_ = folder; }
    // Safe to call twice; must run while the device exists.
    void release();
    // Particles cleared, render.xml reloaded (light, z-prepass, glow), post
    // effects off, sprites emptied, helper textures fetched, tint white.
    void reset();

    // The 3D frame; called between the main render's clear and present.
    void renderFrame();
    // The loading screen's frame: the queued sprites alone.
    void renderSpritesOnly();
    void renderFinal(TextureHandle texture);
    // The final image with the sprites goes through the scratched film; it
    // is composed in the scene target, which must not be the texture's.
    void renderFinalScratch(TextureHandle texture);
    // The debug text's lines, over the frame.
    void renderDebug(const CDebugText& text);

    void updateParticleSystems(float dt, float entityStep = 0.0f);
    void clearParticleSystems();
    void addParticlePool(IParticlePool* pool) { particlePools_.push_back(pool); }
    // Whose particle files reset reloads; may stay null.
    void setParticleCores(CCoreParticleCache* cores) { particleCores_ = cores; }
    void addParticleEntity(std::unique_ptr<IParticleEntity> entity) {
        particleEntities_.push_back(std::move(entity));
    }
    std::size_t particleEntityCount() const { return particleEntities_.size(); }
    // A developer switch for measuring what the dust and smoke hide: with
    // kHidden the frame draws no billboard particles; with kBlack each is
    // drawn black with its own alpha, so the frame is the one without them
    // darkened by exactly the share of light they take.
    enum class ParticleDrawing { kNormal, kHidden, kBlack };
    void setParticleDrawing(ParticleDrawing drawing) { particleDrawing_ = drawing; }
    // Whether any pool's particles may cover part of the rectangle of the
    // screen (fractions, top left to bottom right) in the camera's view.
    bool particlesMayCover(const ICamera& camera, const TScreenBounds& rect) const;

    // Bytes; pending until a white tint has been uploaded.
    void setTint(std::uint8_t r, std::uint8_t g, std::uint8_t b);
    // White, leaving the pending flag as it is.
    void resetTint();
    bool isTintPending() const { return tintPending_; }
    // The tint the next frame is drawn with, 0 to 1 per channel.
    Vec3 getTint() const { return Vec3(tint_[0], tint_[1], tint_[2]); }
    // The level's sky cube texture; an empty name leaves the sky out.
    void setSkyTexture(const std::string& name);
    const char* getDebugViewModeName() const;
    // The name on the debug text's top list.
    void showDebugViewMode();

    // --- the item list ---
    // Copies the proxy's items under a fresh id (ids only grow, from 1; 0
    // means "not registered").
    std::uint32_t addRenderItems(TRenderProxy& proxy);
    // Erases at most count items carrying exactly the id.
    void removeRenderItems(std::uint32_t id, std::uint32_t count);
    void getRenderItems(std::uint32_t id, std::vector<TRenderItem*>& out);
    void sortRenderItems();
    const std::vector<TRenderItem>& getItemList() const { return items_; }

    // --- render settings from render.xml ---
    void setLightPosition(const Vec3& position) override;
    void setZPrepass(bool enabled) override { zPrepass_ = enabled; }
    void setGlowBlur(float amount) override;

    float getGlowStrength() const;
    int getSortFunction() const { return 0; }
    bool getZPrepass() const { return zPrepass_; }

    CShader* getEffect() const { return effect_; }
    const TRenderTarget& getSceneTarget() const { return sceneTarget_; }
    const TRenderTarget& getAccumulationTarget() const { return accumTarget_; }
    // Where the last frame composed its scene, grass, particles and
    // transparent items: the accumulation target, or null for the back
    // buffer. A frame that nothing changes between its composition and the
    // screen (a white tint, no post effect, one sample per pixel) is composed
    // in the back buffer, as the final pass would only copy it there;
    // multisampled, such a frame is resolved into the back buffer instead.
    const TRenderTarget* getCompositionTarget() const { return compositionTarget_; }
    // Every frame composed in the accumulation target, which the timed
    // screenshots save, even when nothing else would read it.
    void setKeepAccumulation(bool keep) { keepAccumulation_ = keep; }
    bool keepsAccumulation() const { return keepAccumulation_; }
    const TRenderTarget& getDepthMapTarget() const { return depthMap_; }
    CSkyBox& getSkyBox() { return sky_; }

    CSpriteRenderer sprites;
    TGlow glow;
    CPostEfectoChain postEffects;

private:
    // Range limits in the sorted list by technique name.
    std::size_t lowerBound(const char* technique) const;
    std::size_t upperBound(const char* technique) const;
    void setFrameShaderParams(const ICamera& camera);
    void renderZMap();
    struct ZState;
    // byAlpha: the items cast by their diffuse's alpha and their own
    // parameters, else whole.
    void renderZRange(std::size_t first, std::size_t last, const TLight& light, ZState& state,
                      bool byAlpha);
    std::size_t renderOpaque(const ICamera& camera);
    void renderTransparent(std::size_t start, const ICamera& camera);
    void renderParticles(const ICamera& camera);
    // The part of the screen the pools' particles may cover in the view: the
    // scene's depth is copied there only, and only when it is not empty.
    TScreenBounds particleScreenBounds(const ICamera& camera) const;
    // The technique's index, or kNoTechnique when the effect cannot begin it.
    unsigned usableTechnique(const char* name) const;
    // Begins what a terrain item's part draws with, unless it is `begun`
    // already: `plain`, with the colours, where both the item's specular
    // maps are one colour and the effect has it, else `technique`. Returns
    // the technique the part draws with.
    unsigned beginGround(const TRenderItem& item, unsigned plain, unsigned technique,
                         unsigned begun);
    // The technique an item draws with: its own, or for scenery with plain
    // maps the variant of it that leaves out the most reads and the effect
    // has (kPlainSceneryTechnique, kMatteSceneryTechnique,
    // kCleanSceneryTechnique).
    unsigned drawnTechnique(const TRenderItem& item) const;
    // Draws items [first, last) with redundant effect calls left out.
    void drawRange(std::size_t first, std::size_t last, const ICamera& camera, bool transparent);
    // Whether the final pass would copy the composed frame unchanged: a
    // white tint, no post effect and no accumulation kept for screenshots.
    bool finalOnlyCopies() const;
    bool composesInBackBuffer() const;
    void uploadTint();
    // The text the 2D elements queued, over the sprites; inside a scene.
    void drawQueuedText();
    void drawScreenQuad();

    std::vector<TRenderItem> items_;
    TRenderTarget depthMap_;
    std::unique_ptr<TParticlesVB> particleBuffer_;
    std::vector<IParticlePool*> particlePools_;
    CCoreParticleCache* particleCores_ = nullptr;
    std::vector<std::unique_ptr<IParticleEntity>> particleEntities_;
    // Billboard particles alive after the last ageing.
    int liveParticles_ = 0;
    ParticleDrawing particleDrawing_ = ParticleDrawing::kNormal;
    // This frame's copy of the opaque scene's depth, which the particles
    // fade against; invalid when there is none.
    TextureHandle sceneDepth_;
    float tint_[3] = {1.0f, 1.0f, 1.0f};
    bool tintPending_ = false;
    CSkyBox sky_;
    const TTexture* warp_ = nullptr;
    const TTexture* shadowFade_ = nullptr;
    int debugViewMode_ = 0;
    std::uint32_t nextRenderId_ = 1;
    bool zPrepass_ = true;
    TRenderTarget sceneTarget_;
    TRenderTarget accumTarget_;
    const TRenderTarget* compositionTarget_ = nullptr;
    bool keepAccumulation_ = false;
    bool multisampled_ = false;
    CShader* effect_ = nullptr;
    // kLevelGroundTechnique, kPlainLevelGroundTechnique and
    // kPlainTerrainTechnique in the effect, or kNoTechnique; looked up again
    // when the effect's techniques change (levelGroundLookedUp_ says when
    // they were last looked up, 0 never).
    unsigned levelGroundTechnique_ = TRenderItem::kNoTechnique;
    unsigned plainLevelGroundTechnique_ = TRenderItem::kNoTechnique;
    unsigned plainTerrainTechnique_ = TRenderItem::kNoTechnique;
    // The scenery material's technique and its variants, looked up with the
    // ground's.
    unsigned sceneryTechnique_ = TRenderItem::kNoTechnique;
    unsigned plainSceneryTechnique_ = TRenderItem::kNoTechnique;
    unsigned matteSceneryTechnique_ = TRenderItem::kNoTechnique;
    unsigned cleanSceneryTechnique_ = TRenderItem::kNoTechnique;
    std::uint64_t levelGroundLookedUp_ = 0;
    IRenderDevice* device_ = nullptr;
    // Stand in for an item's missing textures.
    TextureHandle white_;
    TextureHandle black_;
    CTextureManager* textures_ = nullptr;
    FrameSources sources_;
    CScreenQuad quad_;
    std::string levelFolder_ = "./data/nivel_0/";
    // Seen through when no camera is given.
    CCamera fallbackCamera_;
    std::unique_ptr<CDebugFont> debugFont_;
};
