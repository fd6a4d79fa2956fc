#pragma once

#include "base/Math.h"
#include "platform/IRenderDevice.h"

class CShader;
class ICamera;
struct TTexture;

// The sky: a unit cube drawn around the camera eye with a cube texture,
// sampled by direction, so it never shows parallax. The technique pushes it
// to the far plane, behind everything drawn before it.
class CSkyBox {
public:
    static constexpr int kVertexCount = 36;
    static constexpr const char* kTechnique = "SkyBoxTech";

    CSkyBox() = default;
    ~CSkyBox() { release(); }
    CSkyBox(const CSkyBox&) = delete;
    CSkyBox& operator=(const CSkyBox&) = delete;

    // Builds the cube's 12 triangles on the device; false when refused.
    bool build(IRenderDevice& device);
    // Safe to call twice; must run while the device exists.
    void release();

    // Begins the sky technique (left begun) and draws the cube; without a
    // texture "SkyTexture" keeps whatever it held.
    void render(CShader& effect, const ICamera& camera);

    // Owned by the texture manager; null until a level sets one.
    void setTexture(const TTexture* texture) { texture_ = texture; }
    const TTexture* getTexture() const { return texture_; }
    const Matrix& getWorld() const { return world_; }
    // The cube's vertex positions, three per triangle.
    static const float (&positions())[kVertexCount][3];

private:
    IRenderDevice* device_ = nullptr;
    VertexBufferHandle buffer_;
    VertexLayoutHandle layout_;
    const TTexture* texture_ = nullptr;
    Matrix world_{1.0f};
};
