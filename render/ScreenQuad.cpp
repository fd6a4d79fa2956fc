/*
 * Draws a rectangle of four textured vertices as a triangle strip through one dynamic vertex
 * buffer and a matching layout, both made by init on the device it is given. drawFullScreen and
 * drawRect only build the twenty floats of the corners; drawStrip uploads them over the buffer's
 * whole contents and issues the draw, so nothing is drawn until init has made the buffer.
 */
#include "render/ScreenQuad.h"

namespace {

constexpr int kVertexFloats = 5;
constexpr int kVertexCount = 4;
constexpr float kQuadZ = 0.5f;

}  // namespace

bool CScreenQuad::init(IRenderDevice& device) {
    // Frees what an earlier init made, so initialising again does not leave the old buffer and
    // layout behind.
    release();
    device_ = &device;
    VertexBufferDesc vb;
    // 5 floats of 4 bytes for each of 4 vertices: 80 bytes, rewritten on every draw.
    vb.sizeBytes = sizeof(float) * kVertexFloats * kVertexCount;
    vb.usage = BufferUsage::Dynamic;
    buffer_ = device.createVertexBuffer(vb);
    VertexLayoutDesc layout;
    // Texture coordinates start at byte 12, right after the three position floats.
    layout.elements = {{VertexSemantic::Position, VertexType::Float3, 0},
                       {VertexSemantic::TexCoord0, VertexType::Float2, 12}};
    layout.stride = sizeof(float) * kVertexFloats;
    layout_ = device.createVertexLayout(layout);
    return buffer_.valid() && layout_.valid();
}

void CScreenQuad::release() {
    if (device_ != nullptr) {
        device_->destroyVertexBuffer(buffer_);
        device_->destroyVertexLayout(layout_);
    }
    buffer_ = VertexBufferHandle{};
    layout_ = VertexLayoutHandle{};
    device_ = nullptr;
}

void CScreenQuad::drawFullScreen() {
    const float v[kVertexFloats * kVertexCount] = {
        -1.0f, 1.0f,  kQuadZ, 0.0f, 1.0f,  // top left
        1.0f,  1.0f,  kQuadZ, 1.0f, 1.0f,  // top right
        -1.0f, -1.0f, kQuadZ, 0.0f, 0.0f,  // bottom left
        1.0f,  -1.0f, kQuadZ, 1.0f, 0.0f,  // bottom right
    };
    drawStrip(v);
}

void CScreenQuad::drawRect(float x, float y, float w, float h) {
    const float v[kVertexFloats * kVertexCount] = {
        x,     y,     kQuadZ, 0.0f, 0.0f,  // top left
        x + w, y,     kQuadZ, 1.0f, 0.0f,  // top right
        x,     y + h, kQuadZ, 0.0f, 1.0f,  // bottom left
        x + w, y + h, kQuadZ, 1.0f, 1.0f,  // bottom right
    };
    drawStrip(v);
}

void CScreenQuad::drawStrip(const float vertices[20]) {
    if (device_ == nullptr || !buffer_.valid()) {
        return;
    }
    device_->updateVertexBuffer(buffer_, 0, vertices, sizeof(float) * kVertexFloats * kVertexCount);
    device_->setVertexBuffer(buffer_, layout_);
    device_->draw(PrimitiveType::TriangleStrip, 0, kVertexCount);
}
