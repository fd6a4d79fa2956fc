/*
 * Builds a small test scene in two independent ways. Through init and render it owns two shader
 * programs, a static prop and a Cal3D character whose bone palette is rebuilt and uploaded each
 * frame, and draws them under a flat directional light and an orbiting camera. Through loadItems
 * it instead fills four render proxies with items tied to fixed or skinned owners, poses a
 * character through the animation mixer, and sets up grass and a smoke effect. registerItems hands
 * those items to a renderer, and update advances the pose palette and the effects. release tears
 * down what either path built.
 */
#include "world/DebugScene.h"

#include "base/Log.h"
#include "base/MathHelpers.h"
#include "platform/IRenderDevice.h"
#include "render/Shader.h"
#include "render/SkinnedVertexBuffer.h"
#include "render/VertexBuffer.h"
#include "world/AnimationMixer.h"
#include "world/EffectManager.h"
#include "world/SkeletalModelCache.h"
#include "world/XMLAnimation.h"

#include <cal3d/cal3d.h>
#include <cal3d/coretrack.h>

#include <algorithm>

namespace {

// Used for the prop: positions go through the per-draw world matrix and then view_proj, and the
// normal is turned by world's upper 3x3 for the fragment shader's lighting.
const char* kStaticVertexShader = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
uniform mat4 world;
uniform mat4 view_proj;
out vec3 worldNormal;
void main() {
    vec4 p = world * vec4(position, 1.0);
    worldNormal = mat3(world) * normal;
    gl_Position = view_proj * p;
}
)";

// Weights and indices arrive in memory order (byte 2, 1, 0, 3): .zyxw.
const char* kSkinVertexShader = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 8) in uvec4 blendIndices;
layout(location = 9) in vec4 blendWeights;
uniform vec4 bones[240];  // three rows per bone, as packBoneRows lays them out
uniform mat4 view_proj;
out vec3 worldNormal;
void main() {
    vec4 w = blendWeights.zyxw;
    uvec4 i = min(blendIndices.zyxw, uvec4(79u)) * 3u;
    vec4 r0 = w.x * bones[i.x] + w.y * bones[i.y] + w.z * bones[i.z] + w.w * bones[i.w];
    vec4 r1 = w.x * bones[i.x + 1u] + w.y * bones[i.y + 1u] + w.z * bones[i.z + 1u] +
              w.w * bones[i.w + 1u];
    vec4 r2 = w.x * bones[i.x + 2u] + w.y * bones[i.y + 2u] + w.z * bones[i.z + 2u] +
              w.w * bones[i.w + 2u];
    mat4 skin = transpose(mat4(r0, r1, r2, vec4(0.0, 0.0, 0.0, 1.0)));
    worldNormal = mat3(skin) * normal;
    gl_Position = view_proj * (skin * vec4(position, 1.0));
}
)";

// Lambert lighting with a 0.35 floor. A normal facing away from the light gives 0.35, and one
// along the normalized (0.4, 1, 0.3) direction gives 1.0. Alpha is forced to 1.
const char* kFragmentShader = R"(#version 330 core
in vec3 worldNormal;
uniform vec4 colour;
out vec4 result;
void main() {
    float light = 0.35 + 0.65 * max(dot(normalize(worldNormal), normalize(vec3(0.4, 1.0, 0.3))), 0.0);
    result = vec4(colour.rgb * light, 1.0);
}
)";

// Cal3D turns a bone-space point p into m p + t (column vectors); the game's
// row-vector matrix of that is m transposed with t as its last row.
Matrix boneMatrix(CalBone& bone) {
    // Read after model_->update in render, so the rotation and bone-space translation hold the
    // current frame's pose.
    const CalMatrix& m = bone.getTransformMatrix();
    const CalVector& t = bone.getTranslationBoneSpace();
    Matrix r(1.0f);
    r[0] = Vec4(m.dxdx, m.dydx, m.dzdx, 0.0f);
    r[1] = Vec4(m.dxdy, m.dydy, m.dzdy, 0.0f);
    r[2] = Vec4(m.dxdz, m.dydz, m.dzdz, 0.0f);
    r[3] = Vec4(t.x, t.y, t.z, 1.0f);
    return r;
}

}  // namespace

// Holds the two programs init creates. release destroys both and resets them to empty handles, so
// a later init starts from invalid handles.
struct CDebugScene::Programs {
    ShaderProgramHandle staticMesh;
    ShaderProgramHandle skinned;
};

// A mesh that loaded with no vertices counts as no prop, so render skips the static draw.
bool CDebugScene::hasProp() const {
    return prop_ != nullptr && prop_->vertexCount() > 0;
}

// Programs is allocated once and lives as long as the scene; release only resets its handles,
// never the pointer.
CDebugScene::CDebugScene() : programs_(std::make_unique<Programs>()) {}

// release makes device calls only when device_ is set, so destroying a scene that was never
// initialised just clears state.
CDebugScene::~CDebugScene() {
    release();
}

// Calling init again first tears down any earlier scene. Both programs share the fragment shader.
// If either fails to build, the device's last error is logged and everything is released, leaving
// device_ null and the scene empty.
bool CDebugScene::init(IRenderDevice& device, const Desc& desc) {
    release();
    device_ = &device;
    programs_->staticMesh = device.createShaderProgram(
        ShaderProgramDesc{kStaticVertexShader, kFragmentShader, "debug scene static"});
    programs_->skinned = device.createShaderProgram(
        ShaderProgramDesc{kSkinVertexShader, kFragmentShader, "debug scene skinned"});
    if (!programs_->staticMesh.valid() || !programs_->skinned.valid()) {
        LOG_ERROR("render", "debug scene: %s", device.lastError().c_str());
        release();
        return false;
    }
    meshes_.setDevice(&device);
    // Meshes are looked up under dataFolder plus meshes/, so dataFolder needs a trailing
    // separator, as the default "./data/" has.
    meshes_.setFolder(desc.dataFolder + "meshes/");
    // A missing prop leaves prop_ null, and hasProp then turns the prop draw off rather than
    // failing init.
    prop_ = meshes_.getMesh(desc.prop);
    // A character that fails to load does not make init fail; render simply skips it.
    loadCharacter(desc, meshes_);
    // The aspect ratio comes from the back buffer, and max(1, height) avoids dividing by zero. For
    // example, 1280x720 gives about 1.78, with a pi/4 field of view and clip planes at 0.1 and
    // 200.
    camera_.setProjection(
        kPi / 4.0f, float(device.backBufferWidth()) / float(std::max(1, device.backBufferHeight())),
        0.1f, 200.0f);
    return true;
}

void CDebugScene::loadCharacter(const Desc& desc, CMeshManager& meshes) {
    std::string base = desc.dataFolder;
    // The skeleton must load first. Without it the core model is dropped, and neither the
    // animation nor the mesh is tried.
    coreModel_ = std::make_unique<CalCoreModel>("my_core_model");
    if (!coreModel_->loadCoreSkeleton(base + "skeletors/" + desc.character + ".csf")) {
        LOG_WARNING("render", "debug scene: no skeleton for '%s'", desc.character.c_str());
        coreModel_.reset();
        return;
    }
    // The idle animation is optional: a negative id only means no cycle is blended below.
    int idle = coreModel_->loadCoreAnimation(base + "skeletors/" + desc.character + "_idle.caf");
    // getSkinnedMesh fills palette_ with the skeleton bone ids that buildPalette later indexes. An
    // empty palette is treated like a failed load.
    int meshId = meshes.getSkinnedMesh(desc.character + ".cmf", coreModel_.get(), palette_);
    if (meshId < 0 || palette_.empty()) {
        // freeCharacter also frees the tracks of an idle animation that may already have loaded.
        freeCharacter();
        return;
    }
    // skin_ is looked up by the same file name; render draws the character only when it is
    // non-null.
    skin_ = meshes.getMesh(desc.character + ".cmf");
    model_ = std::make_unique<CalModel>(coreModel_.get());
    if (idle >= 0) {
        // Weight 1 with zero delay puts the idle cycle at full weight from the first update.
        model_->getMixer()->blendCycle(idle, 1.0f, 0.0f);
    }
    // A zero-time update poses the skeleton once, so the bone matrices are valid before the first
    // render.
    model_->update(0.0f);
}

// model_ is reset first because the CalModel was built on the core model that is destroyed below.
void CDebugScene::freeCharacter() {
    model_.reset();
    if (coreModel_) {
        // Cal3D's core animations do not free their tracks.
        for (int id = 0; id < coreModel_->getCoreAnimationCount(); ++id) {
            CalCoreAnimation* animation = coreModel_->getCoreAnimation(id);
            if (animation == nullptr) {
                continue;
            }
            // Each track is destroyed and deleted, and the list is then cleared so the animation
            // holds no dangling pointers afterwards.
            for (CalCoreTrack* track : animation->getListCoreTrack()) {
                track->destroy();
                delete track;
            }
            animation->getListCoreTrack().clear();
        }
    }
    coreModel_.reset();
    // After this, hasCharacter depends only on posed_, and render's Cal3D draw is off.
    skin_ = nullptr;
    palette_.clear();
}

// Things that point at others go first: effects and proxy items before the owners, meshes and
// models they refer to, and posed_ before ownModels_, which may be where posedSet_ came from.
// Device objects go last. Every step tolerates an already-empty scene, which lets init, loadItems
// and the destructor all call it.
void CDebugScene::release() {
    effects_.reset();
    propProxy_.setItems({});
    beamProxy_.setItems({});
    characterProxy_.setItems({});
    terrainProxy_.setItems({});
    // An empty palette makes getSkinningMatrices return null with a count of 0.
    characterOwner_.palette.clear();
    // The model goes before the set it was made from.
    posed_.reset();
    posedSet_ = nullptr;
    ownModels_.reset();
    freeCharacter();
    meshes_.clear();
    prop_ = nullptr;
    if (device_ != nullptr) {
        device_->destroyShaderProgram(programs_->staticMesh);
        device_->destroyShaderProgram(programs_->skinned);
    }
    // The handles are reset even when device_ was null, so valid() is false afterwards in every
    // case.
    programs_->staticMesh = ShaderProgramHandle();
    programs_->skinned = ShaderProgramHandle();
    device_ = nullptr;
}

// Does nothing until init has succeeded, or when the device will not begin a scene. time_ advances
// only on frames that begin a scene.
void CDebugScene::render(float dt, const ICamera* camera) {
    if (device_ == nullptr || !device_->beginScene()) {
        return;
    }
    time_ += dt;
    // The camera turns at 0.3 radians per second, so one full circle takes about 21 s (2*pi/0.3).
    float angle = 0.3f * time_;
    // The eye sits 4.5 units from (0, 1.6, 0), opposite the yaw/pitch direction, and looks at (0,
    // 0.9, 0). The distance, height and target stay fixed while the yaw turns.
    camera_.lookAt(Vec3(0.0f, 1.6f, 0.0f) + 4.5f * directionFromYawPitch(angle, -0.25f) * -1.0f,
                   Vec3(0.0f, 0.9f, 0.0f));
    // Culling is off, so faces of either winding are drawn.
    device_->setRenderState(RenderState::CullMode, kCullNone);
    device_->setRenderState(RenderState::ZEnable, 1);
    device_->setRenderState(RenderState::ZWriteEnable, 1);
    // The orbit camera is moved every frame, even when a caller's camera is used instead.
    const Matrix& viewProjection = (camera != nullptr ? *camera : camera_).getViewProjection();

    if (hasProp()) {
        device_->useProgram(programs_->staticMesh);
        // The prop is drawn 1.5 units along +x, beside the character at the origin.
        Matrix world = matrixTranslation(1.5f, 0.0f, 0.0f);
        device_->setUniformMatrices("world", &world[0][0], 1);
        device_->setUniformMatrices("view_proj", &viewProjection[0][0], 1);
        const float brown[4] = {0.7f, 0.45f, 0.25f, 1.0f};
        device_->setUniformVec4s("colour", brown, 1);
        prop_->bindIndexed();
        prop_->setFVF();
        // Every subset range of the prop is drawn with the same colour and matrices.
        for (std::uint32_t i = 0; i < prop_->rangeCount(); ++i) {
            prop_->drawSubset(i);
        }
    }
    // hasCharacter is also true for an item-path posed_ character, so skin_ is checked too.
    // Whenever skin_ is set, loadCharacter has also created model_.
    if (hasCharacter() && skin_ != nullptr) {
        model_->update(dt);
        std::vector<Matrix> palette;
        buildPalette(palette);
        device_->useProgram(programs_->skinned);
        std::vector<float> rows;
        // At most 80 bones are packed, matching the shader's 240 vec4s (three per bone) and its
        // clamp of indices to 79. rows.size()/4 is the vec4 count, so 30 bones send 90 vec4s.
        packBoneRows(palette.data(), std::min(int(palette.size()), 80), rows);
        device_->setUniformVec4s("bones", rows.data(), int(rows.size() / 4));
        device_->setUniformMatrices("view_proj", &viewProjection[0][0], 1);
        const float skin[4] = {0.85f, 0.8f, 0.75f, 1.0f};
        device_->setUniformVec4s("colour", skin, 1);
        skin_->bindIndexed();
        skin_->setFVF();
        // Only subset 0 of the skinned mesh is drawn.
        skin_->drawSubset(0);
    }
    device_->endScene();
}

// Builds one matrix per palette_ entry, in palette_ order. An id outside the skeleton yields
// identity instead of indexing past the bone vector. For example, palette_ {0, 5, 99} on a 20-bone
// skeleton gives bone 0, bone 5 and identity.
void CDebugScene::buildPalette(std::vector<Matrix>& out) const {
    out.clear();
    std::vector<CalBone*>& bones = model_->getSkeleton()->getVectorBone();
    for (int id : palette_) {
        out.push_back(id >= 0 && id < int(bones.size()) ? boneMatrix(*bones[id])
                                                        : matrixIdentity());
    }
}

// An empty animation-set name skips the posed character entirely.
void CDebugScene::loadPosedCharacter(const TRenderItemSources& sources, const Desc& desc,
                                     CSkeletalModelCache* models) {
    if (desc.animationSet.empty()) {
        return;
    }
    // Without a caller's cache, one is built here. Its loader reads sets from dataFolder's xml/
    // and skeletors/ folders and logs each load issue. It captures the mesh manager pointer, which
    // must stay valid while the cache can load.
    if (models == nullptr) {
        XMLAnimation::Folders folders;
        folders.xml = desc.dataFolder + "xml/";
        folders.skeletons = desc.dataFolder + "skeletors/";
        CMeshManager* meshes = sources.meshes;
        ownModels_ = std::make_unique<CSkeletalModelCache>(
            [folders, meshes](const std::string& name, CAnimationSet& set) {
                XMLAnimation loader(folders);
                if (!loader.load(name, set, meshes)) {
                    for (const LoadIssue& issue : loader.loadIssues()) {
                        LOG_WARNING("render", "%s:%d: %s", issue.file.c_str(), issue.line,
                                    issue.text.c_str());
                    }
                }
            });
        models = ownModels_.get();
    }
    const CAnimationSet* set = models->get(desc.animationSet);
    // The set creates the model. It is kept only if the set names a mesh the sources' mesh manager
    // can find; otherwise it is logged and dropped.
    posed_ = set->createModel();
    if (posed_ == nullptr || set->meshName.empty() ||
        sources.meshes->getMesh(set->meshName) == nullptr) {
        LOG_WARNING("render", "debug scene: no character from '%s'", desc.animationSet.c_str());
        posed_.reset();
        return;
    }
    posedSet_ = set;
    // The placement is stored so update can apply it again every frame.
    characterPosition_ = desc.characterPosition;
    // Facing the view.
    characterYaw_ = yawFromDirection(desc.viewEye - desc.characterPosition);
    CAnimationMixer* mixer = CAnimationMixer::of(posed_.get());
    if (mixer != nullptr) {
        mixer->setRootOffset(characterPosition_, characterYaw_);
    }
    // A zero update poses the skeleton at the root offset, and posePalette then fills the owner's
    // matrices, so the first frame is already skinned.
    posed_->update(0.0f);
    posePalette();
}

// buildBonePalette writes kFloatsPerBone floats per bone into a stack buffer sized for
// kMaxPaletteBones and returns the bone count; the owner's palette is resized to exactly that
// count. Bone 2, for example, reads from offset 2*kFloatsPerBone: nine 3x3 values, then three
// translation values.
void CDebugScene::posePalette() {
    float floats[CAnimationSet::kMaxPaletteBones * CAnimationSet::kFloatsPerBone];
    const int bones = posedSet_->buildBonePalette(posed_.get(), floats);
    characterOwner_.palette.resize(static_cast<std::size_t>(bones));
    for (int b = 0; b < bones; ++b) {
        // The bone's 3x3 in Cal3D's element order, then its translation: the
        // game's row-vector matrix has the 3x3 rows and the translation last.
        const float* f = floats + b * CAnimationSet::kFloatsPerBone;
        Matrix& m = characterOwner_.palette[static_cast<std::size_t>(b)];
        m[0] = Vec4(f[0], f[1], f[2], 0.0f);
        m[1] = Vec4(f[3], f[4], f[5], 0.0f);
        m[2] = Vec4(f[6], f[7], f[8], 0.0f);
        m[3] = Vec4(f[9], f[10], f[11], 1.0f);
    }
}

// Falls back to the requested placement when there is no posed model or it has no bones. Otherwise
// bone 0's absolute translation is taken as the root.
Vec3 CDebugScene::getCharacterRootPosition() const {
    if (posed_ == nullptr || posed_->getSkeleton()->getVectorBone().empty()) {
        return characterPosition_;
    }
    const CalVector& p = posed_->getSkeleton()->getVectorBone()[0]->getTranslationAbsolute();
    return Vec3(p.x, p.y, p.z);
}

// Starts from a released scene, so anything init built is dropped too. Without a mesh manager,
// nothing is built.
bool CDebugScene::loadItems(const TRenderItemSources& sources, const Desc& desc,
                            const Services& services) {
    release();
    if (sources.meshes == nullptr) {
        return false;
    }
    // Makes one item per index range of the named mesh, all sharing the owner, kind, textures and
    // optional animation set. A missing mesh yields an empty list, which still replaces the
    // proxy's items.
    auto build = [&](TRenderProxy& proxy, const IRenderOwner& owner, int kind,
                     const std::string& mesh, const TTextureSet& textures,
                     const CAnimationSet* model = nullptr) {
        IVertexBuffer* buffer = sources.meshes->getMesh(mesh);
        std::vector<TRenderItem> items;
        for (int range = 0; buffer != nullptr && range < buffer->rangeCount(); ++range) {
            TRenderItem item;
            item.init(sources, kind, &owner, mesh, textures, range, model);
            items.push_back(item);
        }
        proxy.setItems(std::move(items));
    };

    TTextureSet propTextures;
    propTextures.diffuse = desc.propTexture;
    propTextures.normal = "tile_fake_n.tga";
    propTextures.specular = "tile_fake_s.dds";
    // Tipped over a little, as if the beam had just lifted it.
    propOwner_.world = matrixMultiply(matrixRotationZ(0.35f), matrixTranslation(desc.propPosition));
    // The bounding sphere is centred 0.5 above the placement, with radius 0.8.
    propOwner_.centre = desc.propPosition + Vec3(0.0f, 0.5f, 0.0f);
    propOwner_.radius = 0.8f;
    build(propProxy_, propOwner_, kMaterialObjeto, desc.prop, propTextures);
    // The proxy keeps a pointer to the member propRim_, so changing its value later reaches the
    // prop's items.
    propRim_.value = desc.propRim;
    propProxy_.addShaderParam(&propRim_);

    if (!desc.beam.empty()) {
        // The beam reuses the prop's normal and specular maps and changes only the diffuse.
        TTextureSet beamTextures = propTextures;
        beamTextures.diffuse = desc.beamTexture;
        const Vec3 base = desc.propPosition + Vec3(0.0f, 0.9f, 0.0f);
        beamOwner_.world = matrixTranslation(base);
        // A sphere centred 7 above the base with radius 7.1 spans from 0.1 below the base to 14.1
        // above it.
        beamOwner_.centre = base + Vec3(0.0f, 7.0f, 0.0f);
        beamOwner_.radius = 7.1f;
        build(beamProxy_, beamOwner_, kMaterialLaser, desc.beam, beamTextures);
    }

    // This must come before the character's items, because build below reads posedSet_ and runs
    // only when posed_ exists.
    loadPosedCharacter(sources, desc, services.skeletalModels);
    if (posed_ != nullptr) {
        TTextureSet characterTextures = propTextures;
        characterTextures.diffuse = desc.characterTexture;
        // Posed in world space by the mixer: the owner's matrix stays identity.
        characterOwner_.centre = desc.characterPosition + Vec3(0.0f, 0.9f, 0.0f);
        characterOwner_.radius = 1.2f;
        build(characterProxy_, characterOwner_, kMaterialPersonaje, posedSet_->meshName,
              characterTextures, posedSet_);
    }

    // The terrain owner keeps identity placement and a sphere at the origin with radius 300.
    if (!desc.terrain.empty()) {
        TTextureSet terrainTextures;
        terrainTextures.diffuse = "nivel_0/terreno_hierba.dds";
        terrainTextures.diffuse2 = "nivel_0/terreno_tierra.dds";
        terrainTextures.normal = terrainTextures.normal2 = "tile_fake_n.tga";
        terrainTextures.specular = terrainTextures.specular2 = "tile_fake_s.dds";
        terrainTextures.lightmap = desc.terrainLightmap;
        terrainTextures.mask = "nivel_0/terreno_mask.dds";
        terrainOwner_.radius = 300.0f;
        build(terrainProxy_, terrainOwner_, kMaterialTerreno, desc.terrain, terrainTextures);
    }

    // Grass needs the effect and texture sources as well as the manager. Every group listed in
    // desc.grass is enabled after building.
    if (services.grass != nullptr && sources.effect != nullptr && sources.textures != nullptr) {
        services.grass->build(desc.grass, desc.grassFolder, *sources.effect, *sources.textures,
                              *sources.meshes);
        for (const TGrassPatchData& patch : desc.grass) {
            services.grass->enableGroup(patch.idGrupo);
        }
    }
    // A new effect manager is made on each load. The smoke is created under a tag and then shown
    // without a path.
    if (services.particleCores != nullptr && !desc.smokeEffect.empty()) {
        effects_ =
            std::make_unique<CEffectManager>(*services.particleCores, desc.dataFolder + "xml/");
        effects_->createTaggedEffect("debug_smoke", desc.smokeEffect, desc.smokePosition);
        effects_->showTaggedEffectNoPath("debug_smoke");
    }
    // Grass and smoke do not count toward success; only the four proxies do.
    return !propProxy_.items.empty() || !characterProxy_.items.empty() ||
           !terrainProxy_.items.empty() || !beamProxy_.items.empty();
}

// Registers the proxies in prop, beam, character, terrain order; unregisterItems removes them in
// the same order.
void CDebugScene::registerItems(CRenderer& renderer) {
    propProxy_.registerItems(renderer);
    beamProxy_.registerItems(renderer);
    characterProxy_.registerItems(renderer);
    terrainProxy_.registerItems(renderer);
}

void CDebugScene::unregisterItems(CRenderer& renderer) {
    propProxy_.unregister(renderer);
    beamProxy_.unregister(renderer);
    characterProxy_.unregister(renderer);
    terrainProxy_.unregister(renderer);
}

// The root offset is set again before each update so the mixer keeps the character at its place
// and yaw. The palette is then rebuilt from the new pose.
void CDebugScene::update(float dt) {
    if (posed_ != nullptr) {
        CAnimationMixer* mixer = CAnimationMixer::of(posed_.get());
        if (mixer != nullptr) {
            mixer->setRootOffset(characterPosition_, characterYaw_);
        }
        posed_->update(dt);
        posePalette();
    }
    if (effects_ != nullptr) {
        effects_->update(dt);
    }
}
