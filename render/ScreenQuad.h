#pragma once

#include "platform/IRenderDevice.h"

// The textured rectangle every full-screen pass and every sprite is drawn
// with: four vertices (position x, y, z in clip space and u, v) as a
// triangle strip, rewritten for each draw. Texture rows map to pixels
// directly (no half-texel shift: pixel and texel centres already agree).
class CScreenQuad {
public:
    CScreenQuad() = default;
    ~CScreenQuad() { release(); }
    CScreenQuad(const CScreenQuad&) = delete;
    CScreenQuad& operator=(const CScreenQuad&) = delete;

    bool init(IRenderDevice& device);
    // Safe to call twice; must run while the device exists.
    void release();

    // The whole target, sampling a render target's texture (bottom-up rows,
    // so v runs from 1 at the top to 0 at the bottom). Uses the program in
    // use; valid between beginScene and endScene.
    void drawFullScreen();
    // A clip-space rectangle from its top-left corner (x, y), w to the right
    // and h downwards when negative, sampling an uploaded texture (v = 0 at
    // the top).
    void drawRect(float x, float y, float w, float h);

private:
    void drawStrip(const float vertices[20]);

    IRenderDevice* device_ = nullptr;
    VertexBufferHandle buffer_;
    VertexLayoutHandle layout_;
};
