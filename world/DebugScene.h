#pragma once

// A developer scene until the scene loader exists. It is either drawn on its
// own with flat lighting through a camera that circles it (init/render: one
// prop and the test character on plain Cal3D), or handed to the renderer as
// render items with their owners (loadItems/registerItems/update), which is
// the test view the game shows behind its menu: the level's two-layer
// terrain with its lightmap; a barrel caught in a saucer's tractor beam,
// hanging in the air so its shadow falls on the ground beside it, shaded
// with a rim light; the beam, bright enough to glow; the test character
// posed by the game's animation mixer; grass patches; a smoking wreck.
// Missing data files leave their piece out (with a log line).

#include "render/Camera.h"
#include "render/GrassManager.h"
#include "render/IRenderOwner.h"
#include "render/MeshManager.h"
#include "render/RenderProxy.h"
#include "render/ShaderParam.h"
#include "world/AnimationSet.h"

#include <memory>
#include <string>
#include <vector>

class CalCoreModel;
class CalModel;
class CCoreParticleCache;
class CEffectManager;
class CRenderer;
class CSkeletalModelCache;
class IRenderDevice;
class IVertexBuffer;

class CDebugScene {
public:
    struct Desc {
        std::string dataFolder = "./data/";
        std::string prop = "props/barril.mesh";
        std::string character = "maniqui";  // .csf, .cmf and _idle.caf
        // Render items only; empty names leave the piece out.
        std::string terrain = "nivel_0/terreno.mesh";
        std::string terrainLightmap = "nivel_0/terreno_lm.dds";
        std::string propTexture = "props/barril.dds";
        std::string characterTexture = "personajes/maniqui.dds";
        // The character's animation set (skeleton, animations, skinned mesh).
        std::string animationSet = "anim_maniqui.xml";
        std::string beam = "props/rayo.mesh";
        std::string beamTexture = "props/rayo.dds";
        std::string smokeEffect = "efecto_humo.xml";
        std::vector<TGrassPatchData> grass = {{1, "hierba_01.mesh", "nivel_0/hierbajo.dds"},
                                              {2, "hierba_02.mesh", "nivel_0/hierbajo.dds"},
                                              {3, "hierba_03.mesh", "nivel_0/hierbajo.dds"},
                                              {4, "hierba_04.mesh", "nivel_0/hierbajo.dds"},
                                              {5, "hierba_05.mesh", "nivel_0/hierbajo.dds"}};
        std::string grassFolder = "nivel_0/";
        // The render items' placement, seen from viewEye towards viewTarget.
        Vec3 propPosition{-1.8f, 1.3f, 0.3f};
        float propRim = 0.9f;
        Vec3 characterPosition{0.0f, 0.0f, 0.0f};
        Vec3 smokePosition{3.5f, 0.0f, -6.0f};
        Vec3 viewEye{2.2f, 2.4f, 7.5f};
        Vec3 viewTarget{-0.4f, 1.1f, -1.0f};
    };

    // What the render items' scene builds with besides the item sources;
    // each may stay null (no skeletal cache: the scene keeps its own).
    struct Services {
        CSkeletalModelCache* skeletalModels = nullptr;
        CGrassManager* grass = nullptr;
        CCoreParticleCache* particleCores = nullptr;
    };

    CDebugScene();
    ~CDebugScene();
    CDebugScene(const CDebugScene&) = delete;
    CDebugScene& operator=(const CDebugScene&) = delete;

    // False when the device refuses the shaders.
    bool init(IRenderDevice& device, const Desc& desc);
    bool init(IRenderDevice& device) { return init(device, Desc()); }
    // Safe to call twice; must run while the device exists.
    void release();

    // Draws into the current target through the camera (none: its own
    // camera circling the scene); advances the animation by dt.
    void render(float dt, const ICamera* camera = nullptr);

    // Builds the render items (prop kind 1 with its rim, beam kind 3,
    // character kind 2, terrain kind 5) from the sources' meshes and
    // textures, the grass groups (all enabled) and the smoke. False when no
    // item could be built.
    bool loadItems(const TRenderItemSources& sources, const Desc& desc, const Services& services);
    bool loadItems(const TRenderItemSources& sources, const Desc& desc) {
        return loadItems(sources, desc, Services());
    }
    void registerItems(CRenderer& renderer);
    void unregisterItems(CRenderer& renderer);
    // Advances the character's animation (and its skinning palette) and the
    // smoke's emitters.
    void update(float dt);
    const TRenderProxy& getCharacterProxy() const { return characterProxy_; }
    const TRenderProxy& getPropProxy() const { return propProxy_; }
    const TRenderProxy& getTerrainProxy() const { return terrainProxy_; }
    const TRenderProxy& getBeamProxy() const { return beamProxy_; }
    // The posed character's skeleton root, in world space.
    Vec3 getCharacterRootPosition() const;

    bool hasProp() const;
    bool hasCharacter() const { return model_ != nullptr || posed_ != nullptr; }
    CCamera& getCamera() { return camera_; }

private:
    // A fixed placement with a bounding sphere.
    class TStaticOwner : public IRenderOwner {
    public:
        const Matrix& getWorldMatrix() const override { return world; }
        Vec3 getBoundingCentre() const override { return centre; }
        float getBoundingRadius() const override { return radius; }
        Matrix world{1.0f};
        Vec3 centre{0.0f};
        float radius = 1.0f;
    };
    // Skinned: the palette poses it in world space.
    class TCharacterOwner : public TStaticOwner {
    public:
        const Matrix* getSkinningMatrices(int& count) const override {
            count = static_cast<int>(palette.size());
            return palette.empty() ? nullptr : palette.data();
        }
        std::vector<Matrix> palette;
    };

    void loadCharacter(const Desc& desc, CMeshManager& meshes);
    void buildPalette(std::vector<Matrix>& out) const;
    void freeCharacter();
    // The render items' character, posed by the game's mixer.
    void loadPosedCharacter(const TRenderItemSources& sources, const Desc& desc,
                            CSkeletalModelCache* models);
    void posePalette();

    IRenderDevice* device_ = nullptr;
    CMeshManager meshes_;
    IVertexBuffer* prop_ = nullptr;
    IVertexBuffer* skin_ = nullptr;
    std::unique_ptr<CalCoreModel> coreModel_;
    std::unique_ptr<CalModel> model_;
    std::vector<int> palette_;
    CCamera camera_;
    float time_ = 0.0f;
    TStaticOwner propOwner_;
    TStaticOwner beamOwner_;
    TStaticOwner terrainOwner_;
    TCharacterOwner characterOwner_;
    TRenderProxy propProxy_;
    TRenderProxy beamProxy_;
    TRenderProxy characterProxy_;
    TRenderProxy terrainProxy_;
    TShaderParamFLOAT propRim_{"rim_multiplier"};

    std::unique_ptr<CSkeletalModelCache> ownModels_;
    const CAnimationSet* posedSet_ = nullptr;
    TCalModelPtr posed_;
    Vec3 characterPosition_{0.0f};
    float characterYaw_ = 0.0f;
    std::unique_ptr<CEffectManager> effects_;

    struct Programs;
    std::unique_ptr<Programs> programs_;
};
