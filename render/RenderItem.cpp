/*
 * Fills render items from a material kind and named resources, and supplies the comparators that
 * order them for drawing. init picks the technique, textures, skeletal model and mesh.
 * splitLevelGround may afterwards cut a terrain item's submesh into level and sloped ranges.
 * updateDistance refreshes each item's distance from the eye, which transparentLess uses to order
 * blended items back to front; renderStateLess orders items by technique and textures.
 */
#include "render/RenderItem.h"

#include "render/IRenderOwner.h"
#include "render/MeshManager.h"
#include "render/Shader.h"
#include "render/TextureManager.h"
#include "render/VertexBuffer.h"

#include <cmath>
#include <cstdint>

namespace {

// Indexed by material kind. Entry 0 is empty, and techniqueOfMaterial returns an empty name for
// kinds outside the named range.
const char* const kTechniques[] = {"",
                                   "RenderObjeto",
                                   "RenderPersonaje",
                                   "RenderLaser",
                                   "RenderEscenario",
                                   "RenderTerreno",
                                   "RenderEscenarioTransparente",
                                   "RenderPersonajeTransparente",
                                   "RenderObjetoTransparente",
                                   "RenderWater"};

template <class T>
int compareNumbers(T a, T b) {
    // Three-way compare giving -1, 0 or 1, so renderStateLess can chain keys.
    return a == b ? 0 : (a < b ? -1 : 1);
}

// Textures in the order the device made them (none first). Where they lie
// in memory would order them too, but differently from run to run, and with
// it the draws of things that cover the same pixels at the same depth.
int compareTextures(const TTexture* a, const TTexture* b) {
    const auto key = [](const TTexture* t) {
        // Null gives key 0 and sorts first. Texture index 2 with generation 5 gives 2 * 2^32 + 5 +
        // 1.
        return t == nullptr ? std::uint64_t{0}
                            : (std::uint64_t{t->handle.index} << 32 | t->handle.generation) + 1;
    };
    return compareNumbers(key(a), key(b));
}

}  // namespace

const char* techniqueOfMaterial(int kind) {
    return kind >= kMaterialObjeto && kind <= kMaterialWater ? kTechniques[kind] : "";
}

void TRenderItem::init(const TRenderItemSources& sources, int kind, const IRenderOwner* itemOwner,
                       const std::string& mesh, const TTextureSet& names, int subMeshIndex,
                       const CAnimationSet* model) {
    materialKind = kind;
    owner = itemOwner;
    // kNoTechnique when there is no effect.
    techniqueIndex = sources.effect != nullptr
                         ? sources.effect->getTechniqueIndex(techniqueOfMaterial(kind))
                         : kNoTechnique;
    auto texture = [&](const std::string& name) -> const TTexture* {
        // A texture is looked up only with a texture manager and a non-empty name; otherwise the
        // slot is null.
        return sources.textures != nullptr && !name.empty() ? sources.textures->getTexture(name)
                                                            : nullptr;
    };
    diffuse = texture(names.diffuse);
    normal = texture(names.normal);
    specular = texture(names.specular);
    // Only scenery, transparent scenery and water read dirt and lightmap. Terrain reads its second
    // set, lightmap and mask. Other kinds set none of these fields here.
    switch (kind) {
        case kMaterialEscenario:
        case kMaterialEscenarioTransparente:
        case kMaterialWater:
            dirt = texture(names.dirt);
            lightmap = texture(names.lightmap);
            break;
        case kMaterialTerreno:
            diffuse2 = texture(names.diffuse2);
            normal2 = texture(names.normal2);
            specular2 = texture(names.specular2);
            lightmap = texture(names.lightmap);
            mask = texture(names.mask);
            break;
        default:
            break;
    }
    // The model is kept only for the two character kinds.
    skeletalModel =
        kind == kMaterialPersonaje || kind == kMaterialPersonajeTransparente ? model : nullptr;
    vertexBuffer = sources.meshes != nullptr ? sources.meshes->getMesh(mesh) : nullptr;
    // Vertex format is 0 when the mesh is not found.
    vertexFormat = vertexBuffer != nullptr ? vertexBuffer->getFVF() : 0u;
    subMesh = subMeshIndex;
}

void TRenderItem::splitLevelGround(const TRenderItemSources& sources, const std::string& mesh,
                                   const Matrix& world) {
    // Both ranges are emptied first, so a non-terrain item, a negative submesh or a failed split
    // leaves them empty.
    levelPart = slopePart = TSubmeshRange{};
    if (materialKind != kMaterialTerreno || sources.meshes == nullptr || subMesh < 0) {
        return;
    }
    if (const auto split =
            sources.meshes->splitByNormal(mesh, std::uint32_t(subMesh), world, kLevelGroundUp)) {
        levelPart = split->up;
        slopePart = split->rest;
    }
}

void TRenderItem::updateDistance(const Vec3& eye) {
    // Without an owner the previous distance stays.
    if (owner == nullptr) {
        return;
    }
    const Vec3 c = owner->getBoundingCentre();
    // Manhattan distance to the bounding centre plus the radius: eye (0,0,0), centre (3,-4,1) and
    // radius 2 give 10.
    distance = std::fabs(eye.x - c.x) + std::fabs(eye.y - c.y) + std::fabs(eye.z - c.z) +
               owner->getBoundingRadius();
}

bool renderStateLess(const TRenderItem& a, const TRenderItem& b) {
    if (a.techniqueIndex != b.techniqueIndex) {
        return a.techniqueIndex < b.techniqueIndex;
    }
    // After technique, items are ordered by diffuse, normal and specular, then renderId, dirt,
    // lightmap and submesh, so items sharing a technique and textures lie together.
    const int keys[] = {compareTextures(a.diffuse, b.diffuse),
                        compareTextures(a.normal, b.normal),
                        compareTextures(a.specular, b.specular),
                        compareNumbers(a.renderId, b.renderId),
                        compareTextures(a.dirt, b.dirt),
                        compareTextures(a.lightmap, b.lightmap),
                        compareNumbers(a.subMesh, b.subMesh)};
    for (int key : keys) {
        if (key != 0) {
            return key < 0;
        }
    }
    // Items equal on every key are not less, which keeps the ordering strict.
    return false;
}

bool renderIdLess(const TRenderItem& a, const TRenderItem& b) {
    return a.renderId < b.renderId;
}

bool techniqueLess(const TRenderItem& a, const TRenderItem& b) {
    return a.techniqueIndex < b.techniqueIndex;
}

bool transparentLess(const TRenderItem& a, const TRenderItem& b) {
    if (a.techniqueIndex != b.techniqueIndex) {
        return a.techniqueIndex < b.techniqueIndex;
    }
    if (a.distance != b.distance) {
        // Within a technique the farther item comes first, so blended items are drawn back to
        // front.
        return a.distance > b.distance;
    }
    // Things as far away (the parts of one, or two in one place) blend in the
    // order they came in, not in the order the state sort left them.
    if (a.renderId != b.renderId) {
        return a.renderId < b.renderId;
    }
    return a.subMesh < b.subMesh;
}
