#pragma once

// A stand-in view for the driver until the renderer and scene loading exist:
// one prop from the data folder and the animated test character, drawn with
// flat lighting through a camera that circles them. Missing data files leave
// their piece out (with a log line); nothing here is part of the game's
// frame once the renderer exists.

#include "render/Camera.h"
#include "render/MeshManager.h"

#include <memory>
#include <string>
#include <vector>

class CalCoreModel;
class CalModel;
class IRenderDevice;
class IVertexBuffer;

class CDebugScene {
public:
    struct Desc {
        std::string dataFolder = "./data/";
        std::string prop = "props/barril.mesh";
        std::string character = "maniqui";  // .csf, .cmf and _idle.caf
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

    bool hasProp() const;
    bool hasCharacter() const { return model_ != nullptr; }
    CCamera& getCamera() { return camera_; }

private:
    void loadCharacter(const Desc& desc);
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

    struct Programs;
    std::unique_ptr<Programs> programs_;
};
