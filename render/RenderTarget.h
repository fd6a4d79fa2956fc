#pragma once

#include "platform/IRenderDevice.h"

#include <string>

// A texture the renderer draws into, over one device render target. Its
// texture holds its rows bottom-up: passes that sample it flip v (the screen
// quad does).
//
// Targets that share depth all draw with the device's one shared depth
// buffer, the back buffer's own, so a later one is hidden behind what an
// earlier one (or the back buffer) drew, and clearing the back buffer's
// depth clears theirs.
class TRenderTarget {
public:
    static constexpr const char* kScreenshotFolder = "./data/screenshoots/";

    TRenderTarget() = default;
    ~TRenderTarget() { release(); }
    TRenderTarget(const TRenderTarget&) = delete;
    TRenderTarget& operator=(const TRenderTarget&) = delete;

    // Creates the target and clears it to opaque black (depth to 1). False
    // when the device refuses it; the target then stays empty. With samples
    // above 1 it is multisampled: its texture shows what was drawn once end()
    // (or another target's begin) has run.
    bool create(IRenderDevice& device, int width, int height, PixelFormat format, bool depthBuffer,
                bool shareDepth, const std::string& debugName = "", int samples = 0);
    // Draws go to this target until end(); begin and end pair, and no two
    // targets are begun at once. False when the target was not created.
    bool begin();
    // Back to the back buffer.
    void end();
    TextureHandle getTexture() const;
    RenderTargetHandle getHandle() const { return target_; }
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    bool sharesDepth() const { return shareDepth_; }
    // Safe to call twice; must run while the device exists.
    void release();

    // What a screenshot save did: the file it wrote or meant to write, and
    // why it failed (empty when it was written).
    struct ScreenshotResult {
        std::string path;
        std::string error;
        bool saved() const { return error.empty(); }
    };
    // Saves the target as the first free "screen%.3d.bmp" (000 to 9998) in
    // the folder, which is created when missing; when all exist, 9998 is
    // overwritten. Fails when the target cannot be read or the folder or the
    // file cannot be written.
    ScreenshotResult saveScreenshot(const std::string& folder = kScreenshotFolder) const;

private:
    IRenderDevice* device_ = nullptr;
    RenderTargetHandle target_;
    int width_ = 0;
    int height_ = 0;
    PixelFormat format_ = PixelFormat::RGBA8;
    bool shareDepth_ = false;
};

// The name the next screenshot takes in the folder (see saveScreenshot).
std::string nextScreenshotPath(const std::string& folder);
