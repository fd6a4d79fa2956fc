/*
 * Answers two lookups of the device interface: the byte size of one mip level and the value each
 * render state starts with on a new device.
 */
#include "platform/IRenderDevice.h"

std::size_t pixelDataSize(PixelFormat format, int width, int height) {
    // Zero or negative sizes give 0 bytes.
    if (width <= 0 || height <= 0) {
        return 0;
    }
    const std::size_t w = static_cast<std::size_t>(width);
    const std::size_t h = static_cast<std::size_t>(height);
    // Block formats store 4x4 blocks, rounding each side up: a 5x3 DXT1 level is 2x1 blocks, 16
    // bytes, and as DXT5 it would be 32.
    const std::size_t blocks = ((w + 3) / 4) * ((h + 3) / 4);
    switch (format) {
        case PixelFormat::RGBA8:
        case PixelFormat::BGRA8:
        case PixelFormat::R32F:
            return w * h * 4;
        case PixelFormat::RGBA16F:
            return w * h * 8;
        case PixelFormat::DXT1:
            return blocks * 8;
        case PixelFormat::DXT3:
        case PixelFormat::DXT5:
            return blocks * 16;
    }
    // A format value outside the listed ones gives 0.
    return 0;
}

std::uint32_t defaultRenderState(RenderState state) {
    switch (state) {
        case RenderState::CullMode:
            return kCullCounterClockwise;
        case RenderState::ZEnable:
        case RenderState::ZWriteEnable:
            return 1;
        case RenderState::ZFunc:
            return kCmpLessEqual;
        case RenderState::SrcBlend:
            return kBlendOne;
        case RenderState::DestBlend:
            return kBlendZero;
        case RenderState::BlendOp:
            return kBlendOpAdd;
        case RenderState::ColorWriteEnable:
            return 0xF;
        case RenderState::Lighting:
        case RenderState::AlphaBlendEnable:
        case RenderState::ScissorTestEnable:
        // Count is not a state; it returns 0 along with the states that start off.
        case RenderState::Count:
            return 0;
    }
    return 0;
}
