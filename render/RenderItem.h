#pragma once

#include "base/Math.h"
#include "render/MeshFileFormat.h"

#include <cstdint>
#include <string>
#include <vector>

class CAnimationSet;
class CMeshManager;
class CShader;
class CTextureManager;
class IRenderOwner;
class IShaderParam;
class IVertexBuffer;
struct TTexture;

// Material kinds of render items; each names its technique.
enum MaterialKind {
    kMaterialObjeto = 1,
    kMaterialPersonaje = 2,
    kMaterialLaser = 3,
    kMaterialEscenario = 4,
    kMaterialTerreno = 5,
    kMaterialEscenarioTransparente = 6,
    kMaterialPersonajeTransparente = 7,
    kMaterialObjetoTransparente = 8,
    kMaterialWater = 9,
};

// The technique a material kind draws with; empty for a kind out of 1..9.
const char* techniqueOfMaterial(int kind);

// The terrain's side projection starts where the ground's interpolated,
// renormalised normal falls below 0.85 up: a triangle whose three vertex
// normals all point up at least this much is level. The normal at any of
// its pixels is a weighted mean of the three with weights of 0 to 1, so it
// points up at least as much as the least of them whatever their lengths;
// the margin covers the rasteriser's rounding of the weights and of the
// renormalisation. With antialiasing a pixel on a triangle's edge is shaded
// at its centre, which may lie a little outside the triangle; a level
// triangle beside a slope can read a normal a trace below the edge there,
// where the slopes' technique would have blended in a trace of the side
// projection (a few such pixels, mostly by one level in 255).
constexpr float kLevelGroundUp = 0.86f;

// The nine texture names of a catalogue texture set, in the catalogue's order.
struct TTextureSet {
    std::string diffuse;
    std::string diffuse2;
    std::string normal;
    std::string normal2;
    std::string specular;
    std::string specular2;
    std::string lightmap;
    std::string dirt;
    std::string mask;
};

// Where item builders look names up.
struct TRenderItemSources {
    CShader* effect = nullptr;
    CTextureManager* textures = nullptr;
    CMeshManager* meshes = nullptr;
};

// One drawable sub-mesh: its technique, textures, owner, material kind,
// geometry and per-object shader parameters. Items are copied by value into
// the renderer's list; the parameter pointers are shared, not owned.
struct TRenderItem {
    std::uint32_t renderId = 0;
    // Index in the effect's technique list; the technique count when unknown,
    // which sorts after every real technique and lies outside every pass.
    unsigned techniqueIndex = 0;
    static constexpr unsigned kNoTechnique = ~0u;
    const TTexture* diffuse = nullptr;
    const TTexture* normal = nullptr;
    const TTexture* specular = nullptr;
    const TTexture* diffuse2 = nullptr;
    const TTexture* normal2 = nullptr;
    const TTexture* specular2 = nullptr;
    const TTexture* lightmap = nullptr;
    const TTexture* mask = nullptr;
    const TTexture* dirt = nullptr;
    const IRenderOwner* owner = nullptr;
    const CAnimationSet* skeletalModel = nullptr;
    int materialKind = kMaterialEscenario;
    std::uint32_t vertexFormat = 0;
    IVertexBuffer* vertexBuffer = nullptr;
    int subMesh = 0;
    // A terrain sub-mesh split by kLevelGroundUp: its level triangles, which
    // draw without the side projection, and the rest, which draw with it.
    // Together they hold each of the sub-mesh's triangles once; the depth
    // map and the sort still take the sub-mesh. No level triangles: drawn
    // whole.
    TSubmeshRange levelPart;
    TSubmeshRange slopePart;
    float distance = 0.0f;
    int paramCount = 0;
    std::vector<IShaderParam*> params;

    // Sets kind, owner, technique, the textures the kind uses (named in the
    // set), the mesh, its vertex format and the sub-mesh. Kinds out of 1..9
    // get the technique count as index; without an effect there is no count,
    // and the item gets kNoTechnique, past the techniques of every effect.
    void init(const TRenderItemSources& sources, int kind, const IRenderOwner* itemOwner,
              const std::string& mesh, const TTextureSet& textures, int subMeshIndex,
              const CAnimationSet* model = nullptr);

    // Splits a terrain item's sub-mesh into levelPart and slopePart for an
    // owner that stays where `world` places it; leaves other kinds whole.
    void splitLevelGround(const TRenderItemSources& sources, const std::string& mesh,
                          const Matrix& world);

    // Manhattan distance from the eye to the owner's sphere centre plus its
    // radius: the key transparent items are drawn far to near by.
    void updateDistance(const Vec3& eye);
};

// Strict weak orders on items.
// Technique, then diffuse, normal, specular, the proxy (its owner, its
// mesh), dirt, lightmap, sub-mesh: consecutive draws share as much state as
// possible, in the same order on every run.
bool renderStateLess(const TRenderItem& a, const TRenderItem& b);
bool renderIdLess(const TRenderItem& a, const TRenderItem& b);
bool techniqueLess(const TRenderItem& a, const TRenderItem& b);
// Technique ascending; within one technique far items first, and items as
// far away in the order they were registered, a proxy's by sub-mesh.
bool transparentLess(const TRenderItem& a, const TRenderItem& b);
