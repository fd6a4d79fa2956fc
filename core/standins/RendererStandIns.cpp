/*
 * Draws each frame. The target is cleared to a fixed colour, the debug scene is drawn through the
 * game camera, and then the queued sprites are drawn in their own scene with the effect's sprite
 * technique. The debug text draws in a separate scene. Every draw is skipped until init has stored
 * the device, and release clears it again. expectFile only warns when a file is absent.
 */
#include "core/standins/RendererStandIns.h"

#include "core/Globals.h"
#include "core/Log.h"
#include "platform/IRenderDevice.h"
#include "render/Shader.h"

#include <filesystem>

namespace standin {

void expectFile(const char* who, const std::string& path) {
    std::error_code error;
    // The error_code overload keeps a failing check from throwing; any error counts as not found.
    if (!std::filesystem::is_regular_file(path, error)) {
        LOG_WARNING("core", "%s: '%s' not found", who, path.c_str());
    }
}

bool CRenderer::init(IRenderDevice& device, CTextureManager& textures, CShader* effect) {
    device_ = &device;
    effect_ = effect;
    debugScene_.init(device);
    debugFont_.init(device);
    return sprites.init(device, effect, textures, device.backBufferWidth(),
                        device.backBufferHeight());
}

void CRenderer::release() {
    debugFont_.release();
    sprites.release();
    debugScene_.release();
    effect_ = nullptr;
    device_ = nullptr;
}

void CRenderer::renderFrame() {
    if (device_ != nullptr) {
        device_->clear(kClearTarget | kClearDepth, kFrameColour, 1.0f, 0);
        // The debug scene always advances one sixtieth of a second per frame.
        debugScene_.render(1.0f / 60.0f, &g_cameraManager.getCamera());
        drawSprites();
    }
}

void CRenderer::renderSpritesOnly() {
    if (device_ != nullptr) {
        drawSprites();
    }
}

void CRenderer::drawSprites() {
    if (effect_ == nullptr || !device_->beginScene()) {
        return;
    }
    device_->setRenderState(RenderState::CullMode, kCullNone);
    effect_->beginTechniqueWithDefaults(effect_->getTechniqueIndex(CSpriteRenderer::kTechnique));
    sprites.draw();
    effect_->endTechnique();
    device_->endScene();
}

void CRenderer::renderDebug() {
    if (device_ == nullptr) {
        return;
    }
    if (device_->beginScene()) {
        debugFont_.draw(g_debugText, device_->backBufferWidth(), device_->backBufferHeight());
        device_->endScene();
    }
}

}  // namespace standin
