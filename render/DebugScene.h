#pragma once

// A developer scene until the scene loader exists: one prop from the data
// folder, the animated test character and, when present, the level's
// terrain. It is either drawn on its own with flat lighting through a camera
// that circles it (init/render), or handed to the renderer as render items
// with their owners (loadItems/registerItems/update). Missing data files
// leave their piece out (with a log line).

#include "render/Camera.h"
#include "render/IRenderOwner.h"
#include "render/MeshManager.h"
#include "render/RenderProxy.h"

#include <memory>
#include <string>
#include <vector>

class CalCoreModel;
class CalModel;
class IRenderDevice;
class CRenderer;
class IVertexBuffer;

class CDebugScene {
public:
    struct Desc {
        std::string dataFolder = "./data/";
        std::string prop = "props/barril.mesh";
        std::string character = "maniqui";  // .csf, .cmf and _idle.caf
        // Render items only; empty names leave the piece out.
        std::string terrain;  // e.g. "nivel_0/terreno.mesh"
        std::string propTexture = "props/barril.dds";
        std::string characterTexture = "personajes/maniqui.dds";
        Vec3 propPosition{1.5f, 0.0f, 0.0f};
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

    // Builds the render items (prop kind 1, character kind 2, terrain kind 5)
    // from the sources' meshes and textures. False when nothing could be
    // built.
    bool loadItems(const TRenderItemSources& sources, const Desc& desc);
    void registerItems(CRenderer& renderer);
    void unregisterItems(CRenderer& renderer);
    // Advances the character's animation and its skinning palette.
    void update(float dt);
    const TRenderProxy& getCharacterProxy() const { return characterProxy_; }

    bool hasProp() const;
    bool hasCharacter() const { return model_ != nullptr; }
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
    TStaticOwner terrainOwner_;
    TCharacterOwner characterOwner_;
    TRenderProxy propProxy_;
    TRenderProxy characterProxy_;
    TRenderProxy terrainProxy_;

    struct Programs;
    std::unique_ptr<Programs> programs_;
};
