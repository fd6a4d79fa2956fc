/*
 * Draws a cube centred on the camera eye as the sky. build uploads the 36-vertex cube with a
 * position-plus-texcoord layout and remembers the device; render moves the cube to the eye each
 * frame, sets the matrix and texture on the effect and draws; release frees the handles on the
 * remembered device.
 */
#include "render/SkyBox.h"

#include "render/Camera.h"
#include "render/Shader.h"
#include "render/TextureManager.h"

namespace {

// The sky sits a little above the eye, so the horizon line of the cube
// texture stays below the view's centre.
constexpr float kEyeLift = 0.13f;

// Six faces, two triangles each, three corners per triangle: 6 × 2 × 3 = 36, which is
// kVertexCount.
const float kCube[CSkyBox::kVertexCount][3] = {
    // z = +1
    {-1, 1, 1},
    {-1, -1, 1},
    {1, 1, 1},
    {-1, -1, 1},
    {1, -1, 1},
    {1, 1, 1},
    // z = -1
    {-1, 1, -1},
    {1, 1, -1},
    {-1, -1, -1},
    {-1, -1, -1},
    {1, 1, -1},
    {1, -1, -1},
    // y = +1
    {-1, 1, 1},
    {1, 1, -1},
    {-1, 1, -1},
    {-1, 1, 1},
    {1, 1, 1},
    {1, 1, -1},
    // y = -1
    {-1, -1, 1},
    {-1, -1, -1},
    {1, -1, -1},
    {-1, -1, 1},
    {1, -1, -1},
    {1, -1, 1},
    // x = -1
    {-1, 1, 1},
    {-1, -1, -1},
    {-1, -1, 1},
    {-1, 1, -1},
    {-1, -1, -1},
    {-1, 1, 1},
    // x = +1
    {1, 1, 1},
    {1, -1, 1},
    {1, -1, -1},
    {1, 1, -1},
    {1, 1, 1},
    {1, -1, -1},
};

}  // namespace

const float (&CSkyBox::positions())[kVertexCount][3] {
    return kCube;
}

bool CSkyBox::build(IRenderDevice& device) {
    // Frees any earlier buffers on their own device before device_ is replaced.
    release();
    device_ = &device;
    // Position and a texture coordinate pair that stays 0.
    float vertices[kVertexCount][5] = {};
    for (int i = 0; i < kVertexCount; ++i) {
        vertices[i][0] = kCube[i][0];
        vertices[i][1] = kCube[i][1];
        vertices[i][2] = kCube[i][2];
    }
    VertexBufferDesc vb;
    vb.sizeBytes = sizeof vertices;
    vb.initialData = vertices;
    buffer_ = device.createVertexBuffer(vb);
    VertexLayoutDesc layout;
    layout.elements = {{VertexSemantic::Position, VertexType::Float3, 0},
                       {VertexSemantic::TexCoord0, VertexType::Float2, 12}};
    // Stride 20 is five floats: 12 bytes of position, then the texture coordinate pair at offset
    // 12.
    layout.stride = 20;
    layout_ = device.createVertexLayout(layout);
    // Handles are kept even when one is invalid, so release still frees the valid one.
    return buffer_.valid() && layout_.valid();
}

void CSkyBox::release() {
    if (device_ != nullptr) {
        device_->destroyVertexBuffer(buffer_);
        device_->destroyVertexLayout(layout_);
    }
    buffer_ = VertexBufferHandle{};
    layout_ = VertexLayoutHandle{};
    device_ = nullptr;
}

void CSkyBox::render(CShader& effect, const ICamera& camera) {
    effect.beginTechnique(effect.getTechniqueIndex(kTechnique));
    const Vec3& eye = camera.getEye();
    // Rebuilt every frame so the cube follows the eye; adding kEyeLift to y raises the whole cube.
    world_ = matrixTranslation(eye.x, eye.y + kEyeLift, eye.z);
    effect.setMatrix(matrixMultiply(world_, camera.getViewProjection()), "world_view_proj");
    effect.setTexture(texture_ != nullptr ? texture_->handle : TextureHandle{}, "SkyTexture");
    effect.commitChanges();
    // Without a build the effect values are still set, but nothing is drawn.
    if (device_ != nullptr) {
        device_->setVertexBuffer(buffer_, layout_);
        device_->draw(PrimitiveType::Triangles, 0, kVertexCount);
    }
}
