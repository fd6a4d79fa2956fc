#pragma once

// STAND-IN for the renderer subsystem until it is built: the objects the
// game core calls, with their real operations and no drawing beyond a clear.
// Replace by the real classes; only core/Globals, core/Game.h and
// core/GameSystems.cpp name these types.

#include "render/DebugFont.h"
#include "render/DebugScene.h"
#include "render/SpriteRenderer.h"

#include <cstdint>
#include <string>

class CShader;
class CTextureManager;
class IRenderDevice;

namespace standin {

class CRenderer {
public:
    // Until the renderer exists a frame is this colour, so screenshots show
    // that the frame ran.
    static constexpr std::uint32_t kFrameColour = 0xFF1F3A5F;

    // The debug scene (a prop and the test character) stands in for the
    // level until the renderer draws scenes.
    // The sprite queue takes its default mask from the texture manager and
    // draws through the effect's sprite technique.
    bool init(IRenderDevice& device, CTextureManager& textures, CShader* effect);
    void release();
    void reset() { sprites.reset(); }
    // The debug scene, then the queued sprites over it.
    void renderFrame();
    // The loading state's frame: the queued sprites alone.
    void renderSpritesOnly();
    // The debug text's lines.
    void renderDebug();
    void updateParticleSystems(float) {}
    float getGlowStrength() const { return 3.1f; }
    int getSortFunction() const { return 0; }
    bool getZPrepass() const { return false; }

    CSpriteRenderer sprites;

private:
    IRenderDevice* device_ = nullptr;
    // The sprite technique with the level's defaults, then the queue.
    void drawSprites();

    CShader* effect_ = nullptr;
    CDebugScene debugScene_;
    CDebugFont debugFont_;
};

class CGrassManager {};

// Logs a warning when a file the load asks for is missing; the stand-ins do
// not read the files.
void expectFile(const char* who, const std::string& path);

}  // namespace standin
