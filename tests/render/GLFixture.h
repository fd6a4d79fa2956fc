#pragma once

// A hidden window with the real OpenGL device, for tests that read back
// what a pass drew (SDL_VIDEODRIVER=offscreen gives a headless context).

#include "platform/GLRenderDevice.h"
#include "platform/SDLWindow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace renderfixtures {

class HeadlessGL {
public:
    // Window and device of the size; the failure is reported through gtest.
    ::testing::AssertionResult open(int width, int height, int multisampleLevel = 0) {
        WindowDesc wd;
        wd.width = width;
        wd.height = height;
        if (!window_.open(wd)) {
            return ::testing::AssertionFailure() << "window: " << window_.lastError();
        }
        DeviceDesc dd;
        dd.width = width;
        dd.height = height;
        dd.multisampleLevel = multisampleLevel;
        if (!device_.create(dd)) {
            return ::testing::AssertionFailure() << "device: " << device_.lastError();
        }
        return ::testing::AssertionSuccess();
    }

    CGLRenderDevice& device() { return device_; }

    // The RGBA bytes of a target (the back buffer for an invalid handle),
    // rows bottom-up; empty when the read fails.
    std::vector<std::uint8_t> read(RenderTargetHandle target, int& width, int& height) {
        std::vector<std::uint8_t> rgba;
        if (!device_.readPixels(target, rgba, width, height)) {
            rgba.clear();
        }
        return rgba;
    }

    // A texture of one colour per texel, given as rows of RGBA bytes.
    TextureHandle makeTexture(int width, int height, const std::vector<std::uint8_t>& rgba) {
        TextureDesc desc;
        desc.width = width;
        desc.height = height;
        const TextureHandle texture = device_.createTexture(desc);
        device_.uploadTexture(texture, 0, 0, rgba.data(), rgba.size());
        return texture;
    }

private:
    CSDLWindow window_;
    CGLRenderDevice device_{window_};
};

}  // namespace renderfixtures
