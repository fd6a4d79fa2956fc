#include "platform/GLRenderDevice.h"
#include "platform/RecordingRenderDevice.h"
#include "platform/SDLWindow.h"
#include "render/VertexBuffer.h"
#include "tests/render/GLFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Drawn for real: a packed vertex colour is an ARGB value whose bytes lie in
// memory as B, G, R, A; each channel must reach the shader as itself.
TEST(VertexBufferGLTest, ColouredVerticesDrawTheirOwnColour) {
    renderfixtures::HeadlessGL gl;
    ASSERT_TRUE(gl.open(16, 16));
    CGLRenderDevice& device = gl.device();
    const char* vs = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 7) in vec4 colour;
out vec4 vColour;
void main() { gl_Position = vec4(position, 1.0); vColour = colour; })";
    const char* fs = R"(#version 330 core
in vec4 vColour;
out vec4 result;
void main() { result = vColour; })";
    const ShaderProgramHandle program = device.createShaderProgram({vs, fs, "coloured"});
    ASSERT_TRUE(program.valid()) << device.lastError();

    struct Row {
        const char* fault;
        std::uint32_t argb;
        std::uint8_t r, g, b;
    };
    const Row kRows[] = {
        {"red and blue swapped", 0xFFFF0000, 255, 0, 0},
        {"blue and red swapped", 0xFF0000FF, 0, 0, 255},
        {"green lost", 0xFF00FF00, 0, 255, 0},
        {"channels mixed", 0xFF204080, 0x20, 0x40, 0x80},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.fault);
        // One strip over the whole screen.
        TVertexBuffer<COLORED_VERTEX> buffer;
        COLORED_VERTEX* v = buffer.create(4, false);
        ASSERT_NE(v, nullptr);
        const float corners[4][2] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
        for (int i = 0; i < 4; ++i) {
            v[i] = COLORED_VERTEX{};
            v[i].x = corners[i][0];
            v[i].y = corners[i][1];
            v[i].z = 0.5f;
            v[i].color = row.argb;
        }
        ASSERT_TRUE(buffer.upload(device));
        buffer.freeSystemCopy();
        ASSERT_TRUE(device.beginScene());
        device.clear(kClearTarget, 0xFF000000, 1.0f, 0);
        device.setRenderState(RenderState::CullMode, kCullNone);
        device.setRenderState(RenderState::ZEnable, 0);
        device.useProgram(program);
        buffer.draw();
        device.endScene();
        std::vector<std::uint8_t> rgba;
        int w = 0;
        int h = 0;
        ASSERT_TRUE(device.readPixels(RenderTargetHandle{}, rgba, w, h));
        const std::uint8_t* p = &rgba[(8 * 16 + 8) * 4];
        EXPECT_EQ(p[0], row.r);
        EXPECT_EQ(p[1], row.g);
        EXPECT_EQ(p[2], row.b);
    }
    device.destroyShaderProgram(program);
    device.release();
}

// What an owner is left with when the vertices could not be allocated or
// read, or the device refused them: a buffer that draws nothing.
TEST(VertexBufferTest, BufferWithoutUploadedVerticesDrawsNothing) {
    struct Row {
        const char* fault;
        std::uint32_t count;  // vertices created
        bool upload;
        bool uploaded;
    };
    const Row kRows[] = {
        {"a never uploaded buffer draws", 6, false, false},
        {"an empty buffer (allocation failed) uploads or draws", 0, true, false},
        {"an uploaded buffer does not draw", 6, true, true},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.fault);
        CRecordingRenderDevice device;
        ASSERT_TRUE(device.create(DeviceDesc{}));
        TVertexBuffer<SIMPLE_VERTEX> buffer;
        buffer.create(row.count, true);
        auto indices = std::make_unique<TIndexBuffer>(3);
        indices->create(device);
        buffer.attachIndexBuffer(std::move(indices));
        buffer.setRanges({TSubmeshRange{0, 1}});
        if (row.upload) {
            EXPECT_EQ(buffer.upload(device), row.uploaded);
        }
        device.clearCalls();
        buffer.draw();
        buffer.bindIndexed();
        buffer.setFVF();
        buffer.drawSubset(0);
        buffer.drawIndexed(1);
        EXPECT_EQ(device.count("draw") + device.count("drawIndexed"), row.uploaded ? 3 : 0);
        buffer.release();
        EXPECT_EQ(device.liveResources(), 0u);
    }
}

}  // namespace

// What the mesh file cannot be trusted with: an index past the vertices is
// left out of the bounds, a range past the indices has none, and vertices
// too short to hold a position give none.
TEST(VertexBufferBoundsTest, BoundsLeaveOutWhatTheDataLacks) {
    const float vertices[3][3] = {{0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, {0.0f, 2.0f, 0.0f}};
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(vertices);
    struct Row {
        const char* fault;
        std::vector<std::uint16_t> indices;
        TSubmeshRange range;
        std::uint32_t stride;
        bool known;
    };
    const Row kRows[] = {
        {"an index past the vertices was read", {0, 1, 2, 0, 1, 9}, {0, 2}, 12, true},
        {"a range past the indices got bounds", {0, 1, 2}, {1, 1}, 12, false},
        {"vertices without a position got bounds", {0, 1, 2}, {0, 1}, 8, false},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.fault);
        const std::vector<IVertexBuffer::TBounds> bounds =
            boundsOfRanges(bytes, row.stride, 3, row.indices, {row.range}, true);
        ASSERT_EQ(bounds.size(), 1u);
        EXPECT_EQ(bounds[0].known(), row.known);
        if (row.known) {
            EXPECT_FLOAT_EQ(bounds[0].centre.x, 1.0f);
            EXPECT_FLOAT_EQ(bounds[0].centre.y, 1.0f);
            EXPECT_FLOAT_EQ(bounds[0].radius, std::sqrt(2.0f));
        }
    }
}
