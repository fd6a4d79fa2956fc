/*
 * Collects coloured line pairs in world space through CDebugDraw and draws them in one call per
 * flush, using a small line shader built on first use. The free functions turn circles, spheres,
 * cylinders, boxes and frustums into such lines. The sphere and box build their shape about the
 * origin, and addLine moves each endpoint by the world transform. drawFrustum leaves its transform
 * set, while the sphere and box put the previous one back. A second set of functions forwards to a
 * drawer bound globally.
 */
#include "render/DebugDraw.h"

#include "base/Log.h"
#include "render/Camera.h"

#include <cmath>
#include <cstddef>

namespace {

constexpr float kDebugPi = 3.1415927f;
constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kCyan = 0xFF00FFFF;

// The drawer bound by setCurrentDebugDraw; while it is null, the global forms do nothing.
CDebugDraw* gCurrentDebugDraw = nullptr;

// Positions arrive already in world space from addLine, so the shader applies only the
// view-projection matrix.
const char* kLineVertexShader = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 7) in vec4 colour;
uniform mat4 view_proj;
out vec4 lineColour;
void main() {
    gl_Position = view_proj * vec4(position, 1.0);
    lineColour = colour;
}
)";

const char* kLineFragmentShader = R"(#version 330 core
in vec4 lineColour;
out vec4 fragColour;
void main() {
    fragColour = lineColour;
}
)";

// The angle in radians of one of `segments` equal steps round the circle: 8 segments give 45
// degrees, about 0.785.
float segmentStep(int segments) {
    return (360.0f / float(segments)) * (kDebugPi / 180.0f);
}

// Runs f(previous angle, angle) for each of the segments.
template <class F>
void forEachSegment(int segments, F f) {
    float step = segmentStep(segments);
    // k runs from 1 to segments, so the last call ends at a full turn and closes the loop. With 4
    // segments the calls get (0, 90), (90, 180), (180, 270) and (270, 360) degrees.
    for (int k = 1; k - 1 < segments; ++k) {
        f(float(k - 1) * step, float(k) * step);
    }
}

}  // namespace

CDebugDraw::~CDebugDraw() {
    // Without a device no handle was ever created, so there is nothing to release.
    if (device_ != nullptr) {
        device_->destroyVertexBuffer(buffer_);
        device_->destroyVertexLayout(layout_);
        device_->destroyShaderProgram(program_);
    }
}

void CDebugDraw::addLine(const Vec3& a, const Vec3& b, std::uint32_t colour) {
    // Each endpoint is transformed now, so a later setWorld leaves lines already added where they
    // are.
    Vec3 wa = transformCoord(a, world_);
    Vec3 wb = transformCoord(b, world_);
    lines_.push_back(COLORED_VERTEX{wa.x, wa.y, wa.z, colour});
    lines_.push_back(COLORED_VERTEX{wb.x, wb.y, wb.z, colour});
}

bool CDebugDraw::prepareDevice() {
    if (device_ == nullptr || deviceFailed_) {
        return false;
    }
    // The program and layout are built on the first flush that has lines, not in the constructor.
    if (!program_.valid()) {
        program_ = device_->createShaderProgram(
            ShaderProgramDesc{kLineVertexShader, kLineFragmentShader, "debug lines"});
        layout_ = device_->createVertexLayout(
            VertexLayoutDesc{{VertexElement{VertexSemantic::Position, VertexType::Float3, 0},
                              VertexElement{VertexSemantic::Color, VertexType::UByte4Norm,
                                            std::uint32_t(offsetof(COLORED_VERTEX, color))}},
                             sizeof(COLORED_VERTEX)});
        if (!program_.valid() || !layout_.valid()) {
            LOG_WARNING("render", "debug lines: %s; they stay off", device_->lastError().c_str());
            deviceFailed_ = true;  // one failure is enough: debug lines stay off
            return false;
        }
    }
    std::size_t bytes = lines_.size() * sizeof(COLORED_VERTEX);
    // The buffer only grows, and to twice the bytes needed, so frames with a few more lines reuse
    // it. For example, needing 3000 bytes with 2000 allotted creates a 6000-byte buffer.
    if (bytes > bufferBytes_) {
        device_->destroyVertexBuffer(buffer_);
        bufferBytes_ = bytes * 2;
        VertexBufferDesc desc;
        desc.sizeBytes = bufferBytes_;
        desc.usage = BufferUsage::Dynamic;
        buffer_ = device_->createVertexBuffer(desc);
        if (!buffer_.valid()) {
            // A failed allocation resets the size, so the next flush tries again; unlike a shader
            // failure, this does not turn debug lines off for good.
            bufferBytes_ = 0;
            return false;
        }
    }
    return device_->updateVertexBuffer(buffer_, 0, lines_.data(), bytes);
}

void CDebugDraw::flush(const Matrix& viewProjection) {
    // Lines are cleared in every case, even with no device or after a failure, so they never pile
    // up across frames.
    if (!lines_.empty() && prepareDevice()) {
        device_->useProgram(program_);
        device_->setUniformMatrices("view_proj", &viewProjection[0][0], 1);
        device_->setVertexBuffer(buffer_, layout_);
        // The count is in vertices, two per line.
        device_->draw(PrimitiveType::Lines, 0, int(lines_.size()));
    }
    lines_.clear();
}

void drawLine(CDebugDraw& draw, const Vec3& a, const Vec3& b, std::uint32_t colour) {
    draw.addLine(a, b, colour);
}

void drawCircleXZ(CDebugDraw& draw, const Vec3& centre, float radius, int segments,
                  std::uint32_t colour) {
    if (segments <= 0) {
        return;
    }
    auto point = [&](float a) {
        // Angle 0 points along +z and turns toward +x, since sin feeds x and cos feeds z.
        return Vec3(centre.x + std::sin(a) * radius, centre.y, centre.z + std::cos(a) * radius);
    };
    forEachSegment(segments,
                   [&](float a0, float a1) { draw.addLine(point(a0), point(a1), colour); });
}

void drawWireSphere(CDebugDraw& draw, const Vec3& centre, float radius, int segments,
                    std::uint32_t colour) {
    Matrix saved = draw.getWorld();
    // A pure translation, so the circles are built about the origin and addLine moves them to the
    // centre.
    draw.setWorld(matrixTranslation(centre));
    if (segments > 0) {
        float r = radius;
        // For each step, one segment of each of three great circles, in the XZ, YZ and XY planes.
        forEachSegment(segments, [&](float a0, float a1) {
            draw.addLine(Vec3(r * std::sin(a0), 0, r * std::cos(a0)),
                         Vec3(r * std::sin(a1), 0, r * std::cos(a1)), colour);
            draw.addLine(Vec3(0, r * std::sin(a0), r * std::cos(a0)),
                         Vec3(0, r * std::sin(a1), r * std::cos(a1)), colour);
            draw.addLine(Vec3(r * std::sin(a0), r * std::cos(a0), 0),
                         Vec3(r * std::sin(a1), r * std::cos(a1), 0), colour);
        });
    }
    draw.setWorld(saved);
}

void drawWireCylinder(CDebugDraw& draw, const Vec3& centre, const Vec3& size,
                      std::uint32_t colour) {
    // size.y is the full height, so the vertical lines run h above and below centre.y.
    float h = size.y / 2.0f;
    // The vertical lines stand at plus and minus size.x along x and size.z along z, while the
    // circles use size.x as their radius.
    const Vec3 offsets[4] = {Vec3(size.x, 0, 0), Vec3(-size.x, 0, 0), Vec3(0, 0, size.z),
                             Vec3(0, 0, -size.z)};
    for (const Vec3& offset : offsets) {
        draw.addLine(centre + offset + Vec3(0, h, 0), centre + offset - Vec3(0, h, 0), colour);
    }
    for (float y : {centre.y - h, centre.y + h, centre.y}) {
        drawCircleXZ(draw, Vec3(centre.x, y, centre.z), size.x, 25, colour);
    }
}

void drawFrustumSlice(CDebugDraw& draw, float z, std::uint32_t colour) {
    draw.addLine(Vec3(-1, -1, z), Vec3(1, -1, z), colour);
    draw.addLine(Vec3(1, -1, z), Vec3(1, 1, z), colour);
    draw.addLine(Vec3(1, 1, z), Vec3(-1, 1, z), colour);
    draw.addLine(Vec3(-1, 1, z), Vec3(-1, -1, z), colour);
}

void drawFrustum(CDebugDraw& draw, const ICamera& camera) {
    // Clip-space points in -1..1 on x and y, at depths 0, 0.5 and 1, map back through the inverse
    // view-projection to world points of the view volume. The ends are drawn red, the middle slice
    // cyan.
    draw.setWorld(matrixInverse(matrixMultiply(camera.getView(), camera.getProjection())));
    const Vec2 corners[4] = {Vec2(-1, -1), Vec2(1, -1), Vec2(1, 1), Vec2(-1, 1)};
    for (const Vec2& c : corners) {
        draw.addLine(Vec3(c.x, c.y, 0), Vec3(c.x, c.y, 1), kRed);
    }
    drawFrustumSlice(draw, 0.0f, kRed);
    drawFrustumSlice(draw, 1.0f, kRed);
    drawFrustumSlice(draw, 0.5f, kCyan);
}

void drawWireBox(CDebugDraw& draw, const Vec3& centre, const Vec3& size, const Quat& rotation,
                 std::uint32_t colour, int mode, bool flag) {
    Matrix saved = draw.getWorld();
    draw.setWorld(matrixMultiply(matrixRotationQuaternion(rotation), matrixTranslation(centre)));
    float hx = size.x / 2.0f, hy = size.y / 2.0f, hz = size.z / 2.0f;
    auto corner = [&](int i) {
        // Bits 0, 1 and 2 of i pick the plus or minus half size on x, y and z: corner 5 (binary
        // 101) is (+hx, -hy, +hz).
        return Vec3((i & 1) ? hx : -hx, (i & 2) ? hy : -hy, (i & 4) ? hz : -hz);
    };
    // Every pair of corners that differ in exactly one axis.
    for (int i = 0; i < 8; ++i) {
        for (int bit : {1, 2, 4}) {
            // Adding an edge only from the corner with the bit clear puts each of the 12 edges in
            // once, not twice.
            if ((i & bit) == 0) {
                draw.addLine(corner(i), corner(i | bit), colour);
            }
        }
    }
    auto line = [&](Vec3 a, Vec3 b) { draw.addLine(a, b, colour); };
    // On both end faces the marker runs from a bottom corner on one side to mid-height (y 0) on
    // the other, and one line joins the two high ends. Modes other than 1 or 2 add no marker.
    if (mode == 1 && !flag) {
        line(Vec3(-hx, -hy, -hz), Vec3(hx, 0, -hz));
        line(Vec3(-hx, -hy, hz), Vec3(hx, 0, hz));
        line(Vec3(hx, 0, -hz), Vec3(hx, 0, hz));
    } else if (mode == 1) {
        line(Vec3(hx, -hy, -hz), Vec3(-hx, 0, -hz));
        line(Vec3(hx, -hy, hz), Vec3(-hx, 0, hz));
        line(Vec3(-hx, 0, -hz), Vec3(-hx, 0, hz));
    } else if (mode == 2 && !flag) {
        line(Vec3(-hx, -hy, hz), Vec3(-hx, 0, -hz));
        line(Vec3(hx, -hy, hz), Vec3(hx, 0, -hz));
        line(Vec3(-hx, 0, -hz), Vec3(hx, 0, -hz));
    } else if (mode == 2) {
        line(Vec3(-hx, -hy, -hz), Vec3(-hx, 0, hz));
        line(Vec3(hx, -hy, -hz), Vec3(hx, 0, hz));
        line(Vec3(-hx, 0, hz), Vec3(hx, 0, hz));
    }
    draw.setWorld(saved);
}

void setCurrentDebugDraw(CDebugDraw* draw) {
    gCurrentDebugDraw = draw;
}
CDebugDraw* getCurrentDebugDraw() {
    return gCurrentDebugDraw;
}
// The global forms let callers draw without knowing whether a drawer is bound; with none bound,
// each one returns without drawing.
void drawLine(const Vec3& a, const Vec3& b, std::uint32_t colour) {
    if (gCurrentDebugDraw != nullptr) {
        drawLine(*gCurrentDebugDraw, a, b, colour);
    }
}
void drawCircleXZ(const Vec3& centre, float radius, int segments, std::uint32_t colour) {
    if (gCurrentDebugDraw != nullptr) {
        drawCircleXZ(*gCurrentDebugDraw, centre, radius, segments, colour);
    }
}
void drawWireSphere(const Vec3& centre, float radius, int segments, std::uint32_t colour) {
    if (gCurrentDebugDraw != nullptr) {
        drawWireSphere(*gCurrentDebugDraw, centre, radius, segments, colour);
    }
}
void drawWireCylinder(const Vec3& centre, const Vec3& size, std::uint32_t colour) {
    if (gCurrentDebugDraw != nullptr) {
        drawWireCylinder(*gCurrentDebugDraw, centre, size, colour);
    }
}
void drawFrustum(const ICamera& camera) {
    if (gCurrentDebugDraw != nullptr) {
        drawFrustum(*gCurrentDebugDraw, camera);
    }
}
void drawWireBox(const Vec3& centre, const Vec3& size, const Quat& rotation, std::uint32_t colour,
                 int mode, bool flag) {
    if (gCurrentDebugDraw != nullptr) {
        drawWireBox(*gCurrentDebugDraw, centre, size, rotation, colour, mode, flag);
    }
}
