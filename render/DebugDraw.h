#pragma once

// Coloured wire shapes for the debug views: collision shapes, trigger boxes,
// light volumes, projectiles and camera frustums. Lines are given in the
// coordinates of the current world transform, which CDebugDraw keeps (the
// device has no fixed-function transform); the shapes that place themselves
// (sphere, box, frustum) set it, and the sphere and the box restore it.
// Lines collect during the frame and reach the device in one draw at flush.
//
// Debug only: none of this runs unless a debug switch is on.

#include "base/Math.h"
#include "platform/IRenderDevice.h"
#include "render/VertexLayouts.h"

#include <cstdint>
#include <vector>

class ICamera;

class CDebugDraw {
public:
    // Without a device lines are collected and flush only empties them.
    explicit CDebugDraw(IRenderDevice* device = nullptr) : device_(device) {}
    ~CDebugDraw();
    CDebugDraw(const CDebugDraw&) = delete;
    CDebugDraw& operator=(const CDebugDraw&) = delete;

    void setWorld(const Matrix& world) { world_ = world; }
    const Matrix& getWorld() const { return world_; }

    // One line in world-transform coordinates, colour ARGB.
    void addLine(const Vec3& a, const Vec3& b, std::uint32_t colour);
    // The lines of this frame in world space, two vertices per line.
    const std::vector<COLORED_VERTEX>& getLines() const { return lines_; }
    std::size_t lineCount() const { return lines_.size() / 2; }

    // Draws the collected lines through viewProjection and forgets them.
    void flush(const Matrix& viewProjection);

private:
    bool prepareDevice();

    IRenderDevice* device_ = nullptr;
    Matrix world_{1.0f};
    std::vector<COLORED_VERTEX> lines_;
    ShaderProgramHandle program_;
    VertexLayoutHandle layout_;
    VertexBufferHandle buffer_;
    std::size_t bufferBytes_ = 0;
    bool deviceFailed_ = false;
};

void drawLine(CDebugDraw& draw, const Vec3& a, const Vec3& b, std::uint32_t colour);
// Horizontal circle of `segments` lines; nothing for segments <= 0.
void drawCircleXZ(CDebugDraw& draw, const Vec3& centre, float radius, int segments,
                  std::uint32_t colour);
// Circles in the XZ, YZ and XY planes about the centre; restores the world
// transform.
void drawWireSphere(CDebugDraw& draw, const Vec3& centre, float radius, int segments,
                    std::uint32_t colour);
// Upright cylinder of radius size.x and height size.y about the centre: four
// vertical lines and circles at the bottom, top and middle.
void drawWireCylinder(CDebugDraw& draw, const Vec3& centre, const Vec3& size, std::uint32_t colour);
// The square x, y in -1..1 at depth z.
void drawFrustumSlice(CDebugDraw& draw, float z, std::uint32_t colour);
// The camera's view volume: world = inverse(view x projection), left set.
void drawFrustum(CDebugDraw& draw, const ICamera& camera);
// The 12 edges of a box of full size `size`, rotated then moved to the
// centre. Mode 1 adds a slope marker rising towards +x (-x with flag), mode
// 2 one rising towards -z (+z with flag). Restores the world transform.
void drawWireBox(CDebugDraw& draw, const Vec3& centre, const Vec3& size, const Quat& rotation,
                 std::uint32_t colour, int mode, bool flag);

// The same calls on the debug drawer the renderer has bound for this frame
// (nothing is drawn while none is bound), for callers that hold none.
void setCurrentDebugDraw(CDebugDraw* draw);
CDebugDraw* getCurrentDebugDraw();
void drawLine(const Vec3& a, const Vec3& b, std::uint32_t colour);
void drawCircleXZ(const Vec3& centre, float radius, int segments, std::uint32_t colour);
void drawWireSphere(const Vec3& centre, float radius, int segments, std::uint32_t colour);
void drawWireCylinder(const Vec3& centre, const Vec3& size, std::uint32_t colour);
void drawFrustum(const ICamera& camera);
void drawWireBox(const Vec3& centre, const Vec3& size, const Quat& rotation, std::uint32_t colour,
                 int mode, bool flag);
