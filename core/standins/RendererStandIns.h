#pragma once

// STAND-IN for the renderer subsystem until it is built: the objects the
// game core calls, with their real operations and no drawing beyond a clear.
// Replace by the real classes; only core/Globals, core/Game.h and
// core/GameSystems.cpp name these types.

#include "render/DebugScene.h"

#include <cstdint>
#include <string>

class IRenderDevice;

namespace standin {

class CSpriteRenderer {
public:
    void beginRecording() { recording_ = true; }
    void endRecording() { recording_ = false; }
    void reset() {}

private:
    bool recording_ = false;
};

class CRenderer {
public:
    // Until the renderer exists a frame is this colour, so screenshots show
    // that the frame ran.
    static constexpr std::uint32_t kFrameColour = 0xFF1F3A5F;

    // The debug scene (a prop and the test character) stands in for the
    // level until the renderer draws scenes.
    bool init(IRenderDevice& device) {
        device_ = &device;
        debugScene_.init(device);
        return true;
    }
    void release() {
        debugScene_.release();
        device_ = nullptr;
    }
    void reset() {}
    void renderFrame();
    void renderSpritesOnly() {}
    void renderDebug() {}
    void updateParticleSystems(float) {}
    float getGlowStrength() const { return 3.1f; }
    int getSortFunction() const { return 0; }
    bool getZPrepass() const { return false; }

    CSpriteRenderer sprites;

private:
    IRenderDevice* device_ = nullptr;
    CDebugScene debugScene_;
};

class CTextureManager {
public:
    void reset() {}
    // Reads the level's "textures.xml".
    void loadLevelTextures(const std::string& levelPath);
};

class CGrassManager {};

class CLoadingScreen {
public:
    // Clears the screen once; the real screen animates between load steps.
    void load(IRenderDevice* device);
    void refresh() {}
};

// Logs a warning when a file the load asks for is missing; the stand-ins do
// not read the files.
void expectFile(const char* who, const std::string& path);

}  // namespace standin
