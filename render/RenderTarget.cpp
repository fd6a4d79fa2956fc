/*
 * Wraps one device render target. create asks the device for it and clears it once; begin and end
 * point the device's drawing at it and back at the back buffer; release returns it to the device.
 * A screenshot reads its pixels back and writes them as a BMP under the first free numbered name,
 * through a file of its own so that failures keep their reason.
 */
#include "render/RenderTarget.h"

#include <stb_image_write.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

std::string nextScreenshotPath(const std::string& folder) {
    constexpr int kLastNumber = 9998;
    char name[32];
    for (int n = 0; n <= kLastNumber; ++n) {
        // %.3d pads to at least three digits: 7 gives screen007.bmp and 1234 gives screen1234.bmp.
        // The folder is joined as it stands, so it must end in a separator, as the default does.
        std::snprintf(name, sizeof name, "screen%.3d.bmp", n);
        const std::string path = folder + name;
        // Opening for reading tests whether the file exists; a file that exists but cannot be
        // opened counts as free.
        std::FILE* existing = std::fopen(path.c_str(), "rb");
        if (existing == nullptr) {
            return path;
        }
        std::fclose(existing);
    }
    return folder + name;
}

bool TRenderTarget::create(IRenderDevice& device, int width, int height, PixelFormat format,
                           bool depthBuffer, bool shareDepth, const std::string& debugName,
                           int samples) {
    // release runs first, so creating again frees the previous target.
    release();
    device_ = &device;
    width_ = width;
    height_ = height;
    format_ = format;
    shareDepth_ = shareDepth;
    RenderTargetDesc desc;
    desc.width = width;
    desc.height = height;
    desc.format = format;
    desc.depthBuffer = depthBuffer;
    desc.sharedDepth = shareDepth;
    desc.debugName = debugName;
    desc.samples = samples;
    target_ = device.createRenderTarget(desc);
    if (!target_.valid()) {
        return false;
    }
    // A target with its own depth or the shared depth clears depth too; for a shared one this also
    // clears the back buffer's depth, since they are one buffer.
    begin();
    const bool hasDepth = depthBuffer || shareDepth;
    device.clear(kClearTarget | (hasDepth ? kClearDepth : 0u), 0xFF000000, 1.0f, 0);
    end();
    return true;
}

bool TRenderTarget::begin() {
    if (device_ == nullptr || !target_.valid()) {
        return false;
    }
    device_->setRenderTarget(target_);
    return true;
}

void TRenderTarget::end() {
    if (device_ != nullptr && target_.valid()) {
        device_->setRenderTarget(RenderTargetHandle{});
    }
}

TextureHandle TRenderTarget::getTexture() const {
    return device_ != nullptr ? device_->getRenderTargetTexture(target_) : TextureHandle{};
}

void TRenderTarget::release() {
    if (device_ != nullptr && target_.valid()) {
        device_->destroyRenderTarget(target_);
    }
    // The device pointer stays, so begin keeps failing on the empty handle until the next create.
    target_ = RenderTargetHandle{};
}

TRenderTarget::ScreenshotResult TRenderTarget::saveScreenshot(const std::string& folder) const {
    ScreenshotResult result;
    std::error_code error;
    // Failures come back through the error code instead of an exception; a folder that already
    // exists is no error.
    std::filesystem::create_directories(folder, error);
    if (error) {
        result.path = folder;
        result.error = "cannot create the folder: " + error.message();
        return result;
    }
    // The path is chosen before the pixels are read, so a failed read still reports the file it
    // would have written.
    result.path = nextScreenshotPath(folder);
    std::vector<std::uint8_t> rgba;
    int width = 0;
    int height = 0;
    if (device_ == nullptr || !target_.valid() ||
        !device_->readPixels(target_, rgba, width, height) || width <= 0 || height <= 0) {
        result.error = "the render target cannot be read";
        return result;
    }
    std::FILE* file = std::fopen(result.path.c_str(), "wb");
    if (file == nullptr) {
        result.error = std::strerror(errno);
        return result;
    }
    // stb reports no reason, so the bytes go through our own file.
    auto write = [](void* context, void* data, int size) {
        std::fwrite(data, 1, static_cast<std::size_t>(size), static_cast<std::FILE*>(context));
    };
    const bool encoded = stbi_write_bmp_to_func(write, file, width, height, 4, rgba.data()) != 0;
    const bool written = std::ferror(file) == 0;
    // errno is kept here because fclose may overwrite it.
    const int writeErrno = errno;
    const bool closed = std::fclose(file) == 0;
    // An encoding failure is reported first; otherwise a write error reports the errno saved after
    // writing, and a close error the one fclose left.
    if (!encoded) {
        result.error = "the image cannot be encoded";
    } else if (!written || !closed) {
        result.error = std::strerror(written ? errno : writeErrno);
    }
    return result;
}
