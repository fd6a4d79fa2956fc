#include "core/standins/RendererStandIns.h"

#include "core/Globals.h"
#include "core/Log.h"
#include "platform/IRenderDevice.h"

#include <filesystem>

namespace standin {

void expectFile(const char* who, const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        LOG_WARNING("core", "%s: '%s' not found", who, path.c_str());
    }
}

void CRenderer::renderFrame() {
    if (device_ != nullptr) {
        device_->clear(kClearTarget | kClearDepth, kFrameColour, 1.0f, 0);
        debugScene_.render(1.0f / 60.0f, &g_cameraManager.getCamera());
    }
}

void CTextureManager::loadLevelTextures(const std::string& levelPath) {
    expectFile("textures", levelPath + "textures.xml");
}

void CLoadingScreen::load(IRenderDevice* device) {
    if (device != nullptr) {
        device->clear(kClearTarget | kClearDepth, 0xFF000000, 1.0f, 0);
        device->present();
    }
}

}  // namespace standin
