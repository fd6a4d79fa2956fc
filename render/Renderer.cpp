/*
 * Draws each frame from a list of copies of render items that proxies register under ids. The list
 * is sorted by render state, technique first, so each pass finds its items by binary search on
 * technique index. A frame draws the light's depth map, then the opaque items and the sky into the
 * scene target, then the glow. It composes scene and glow into the accumulation target or straight
 * into the back buffer, then adds grass, particles and transparent items far to near. It ends with
 * post effects, the final tinted copy, sprites and queued text. The draw loops track what the
 * effect holds and commit only when something changed.
 */
#include "render/Renderer.h"

#include "base/DebugText.h"
#include "base/Log.h"
#include "platform/Effect.h"
#include "render/CoreParticleCache.h"
#include "render/DebugFont.h"
#include "render/GrassManager.h"
#include "render/IRenderOwner.h"
#include "render/Light.h"
#include "render/ParticlesVB.h"
#include "render/RenderProxy.h"
#include "render/Shader.h"
#include "render/TextureManager.h"
#include "render/VertexBuffer.h"

#include <algorithm>
#include <chrono>

namespace {

// The techniques of the frame's own passes.
constexpr const char* kParticlesTechnique = "ParticlesTech";
constexpr const char* kAccumulationTechnique = "AcumTech";
constexpr const char* kFinalTechnique = "FinalFBTech";
constexpr const char* kDepthObjectTechnique = "ComputeZObjetoTech";
constexpr const char* kDepthCharacterTechnique = "ComputeZPersonajeTech";

// Names for debugViewMode_ 0 to 9; getDebugViewModeName falls back to the first one for any other
// value.
const char* const kDebugViewModes[] = {"Final",
                                       "Lambert Term",
                                       "Normales",
                                       "Albedo",
                                       "Independiente de la luz: Ambiente+Difuso",
                                       "E vector",
                                       "Specular",
                                       "Rim",
                                       "Rim Independiente luz",
                                       "Dependiente de la luz: Specular+Rim"};

// Kinds drawn with a bone palette: they take the character depth technique and get setBones on
// every draw.
bool isSkinned(int kind) {
    return kind == kMaterialPersonaje || kind == kMaterialPersonajeTransparente;
}

// Kinds whose draws set compute_shadow from whether the light's frustum holds the owner; every
// other kind draws with it false.
bool castsShadowOnItself(int kind) {
    return kind == kMaterialEscenario || kind == kMaterialTerreno ||
           kind == kMaterialEscenarioTransparente;
}

// The identity is a function-local static, so the reference returned for an ownerless item stays
// valid after the call.
const Matrix& worldOf(const TRenderItem& item) {
    static const Matrix kIdentity(1.0f);
    return item.owner != nullptr ? item.owner->getWorldMatrix() : kIdentity;
}

// Items without an owner have nothing to cull by and are always drawn.
bool isVisible(const TRenderItem& item, const ICamera& camera) {
    return item.owner == nullptr ||
           camera.getFrustum().isSphereVisible(item.owner->getBoundingCentre(),
                                               item.owner->getBoundingRadius());
}

TextureHandle handleOf(const TTexture* texture) {
    return texture != nullptr ? texture->handle : TextureHandle{};
}

// Leaves the palette as it was when the owner gives no matrices or a count of 0. Neither draw loop
// caches bones, so they are uploaded on every skinned draw.
void setBones(CShader& effect, const TRenderItem& item) {
    int count = 0;
    const Matrix* bones = item.owner != nullptr ? item.owner->getSkinningMatrices(count) : nullptr;
    if (bones != nullptr && count > 0) {
        effect.setBonePalette(bones, count, "bones");
    }
}

// The texture slots of the material passes, the kinds that use each, and
// what an item without that texture shows: white where the texture
// multiplies (no lightmap, no dirt), black where it adds or selects (no
// specular, a flat normal, the first terrain layer only).
struct TextureSlot {
    // A pointer to member, so one loop reads each slot's texture from any item through
    // item.*member.
    const TTexture* TRenderItem::*member;
    const char* name;
    // A slot the kind does not use is neither set nor marked held, so the effect keeps whatever
    // the last kind that used it left there.
    bool (*usedBy)(int kind);
    bool whiteWhenMissing;
};

bool allKinds(int) {
    return true;
}
// Lightmaps are used by scenery, terrain, transparent scenery and water; dirt only by the two
// scenery kinds; the second layer and the mask only by terrain.
bool lightmapKinds(int kind) {
    return kind == kMaterialEscenario || kind == kMaterialTerreno ||
           kind == kMaterialEscenarioTransparente || kind == kMaterialWater;
}
bool dirtKinds(int kind) {
    return kind == kMaterialEscenario || kind == kMaterialEscenarioTransparente;
}
bool terrainKinds(int kind) {
    return kind == kMaterialTerreno;
}

// Table order is the order drawRange sets textures in, and each entry's index is its slot in
// drawRange's held arrays.
const TextureSlot kTextureSlots[] = {
    {&TRenderItem::diffuse, "DiffuseTexture", allKinds, true},
    {&TRenderItem::specular, "SpecularTexture", allKinds, false},
    {&TRenderItem::normal, "NormalTexture", allKinds, false},
    {&TRenderItem::lightmap, "LightmapTexture", lightmapKinds, true},
    {&TRenderItem::dirt, "SuciedadTexture", dirtKinds, true},
    {&TRenderItem::diffuse2, "DiffuseTexture2", terrainKinds, true},
    {&TRenderItem::specular2, "SpecularTexture2", terrainKinds, false},
    {&TRenderItem::normal2, "NormalTexture2", terrainKinds, false},
    {&TRenderItem::mask, "MaskTexture", terrainKinds, false},
};
constexpr std::size_t kSlotCount = sizeof kTextureSlots / sizeof kTextureSlots[0];

// The colour a map of one colour reads as, byte / 255 like the rasteriser's
// texel, or `missing` for no map at all; false for a map of many colours.
bool plainColour(const TTexture* map, float missing, float rgb[3]) {
    // Only a map flagged plain has a meaningful plainRgba; a null map takes `missing` for all
    // three channels. Example: a plain red byte of 51 reads 51 / 255 = 0.2.
    if (map != nullptr && !map->plain) {
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        rgb[i] = map != nullptr ? float(map->plainRgba[std::size_t(i)]) / 255.0f : missing;
    }
    return true;
}

// One texel of the colour (0xAARRGGBB).
TextureHandle createPlainTexture(IRenderDevice& device, std::uint32_t argb, const char* name) {
    TextureDesc desc;
    desc.debugName = name;
    const TextureHandle texture = device.createTexture(desc);
    // Example: 0xFF000000 unpacks to the bytes {0, 0, 0, 255}, opaque black in RGBA order;
    // 0xFFFFFFFF gives four 255s.
    const std::uint8_t rgba[4] = {std::uint8_t(argb >> 16), std::uint8_t(argb >> 8),
                                  std::uint8_t(argb), std::uint8_t(argb >> 24)};
    device.uploadTexture(texture, 0, 0, rgba, sizeof rgba);
    return texture;
}

}  // namespace

// What the depth pass has already set in the effect. One instance is carried across both
// renderZRange calls of a renderZMap, so the second range skips values the first left in place.
struct CRenderer::ZState {
    bool begun = false;
    int kind = -1;  // 1: objects, 2: skinned
    const IRenderOwner* owner = nullptr;
    // ownerSet tells a first item whose owner is null apart from nothing having been set yet.
    bool ownerSet = false;
    IVertexBuffer* buffer = nullptr;
    // The shape the depth techniques cut by its alpha.
    TextureHandle shape;
    bool shapeSet = false;
};

// The particle buffer exists from construction, so release and reset can call into it before init.
CRenderer::CRenderer() : particleBuffer_(std::make_unique<TParticlesVB>()) {}

CRenderer::~CRenderer() {
    release();
}

// Lists every technique the renderer may begin. The terrain and scenery variants follow their
// kind's own technique, and the blur's narrow technique follows the blur's. Names are taken as
// techniqueOfMaterial and the passes give them, with no check that the effect has them.
std::vector<std::string> CRenderer::techniquesDrawnWith() const {
    std::vector<std::string> names;
    for (int kind = kMaterialObjeto; kind <= kMaterialWater; ++kind) {
        names.emplace_back(techniqueOfMaterial(kind));
        if (kind == kMaterialTerreno) {
            names.emplace_back(kLevelGroundTechnique);
            names.emplace_back(kPlainLevelGroundTechnique);
            names.emplace_back(kPlainTerrainTechnique);
        } else if (kind == kMaterialEscenario) {
            names.emplace_back(kPlainSceneryTechnique);
            names.emplace_back(kMatteSceneryTechnique);
            names.emplace_back(kCleanSceneryTechnique);
        }
    }
    names.insert(names.end(),
                 {kDepthObjectTechnique, kDepthCharacterTechnique, kAccumulationTechnique,
                  kFinalTechnique, CSkyBox::kTechnique, kParticlesTechnique,
                  CSpriteRenderer::kTechnique, CGrassManager::kTechnique});
    const CPostEfecto* const effects[] = {&postEffects.blur, &glow, &postEffects.godRays,
                                          &postEffects.radialBlur, &postEffects.scratch};
    for (const CPostEfecto* effect : effects) {
        names.emplace_back(effect->techniqueName());
        if (effect == &postEffects.blur) {
            names.emplace_back(TGBlur::kNarrowTechnique);
        }
    }
    return names;
}

bool CRenderer::init(IRenderDevice& device, CTextureManager& textures, CShader* effect) {
    // release runs first, so init can run again on a live renderer: the earlier targets, textures
    // and particle state go before new ones are made.
    release();
    device_ = &device;
    textures_ = &textures;
    effect_ = effect;
    // Resets the change count that renderOpaque compares with the effect's techniquesChanged()
    // before it looks the variant techniques up again.
    levelGroundLookedUp_ = 0;
    if (effect_ == nullptr) {
        LOG_ERROR("render", "renderer: no effect");
        return false;
    }
    // The renderer stays the effect's settings sink until release sets it back to null.
    effect_->setSettingsSink(this);
    // A buffer the device refuses only leaves the particles undrawn.
    particleBuffer_->setCapacity(device, kParticleBatch);
    const int width = device.backBufferWidth();
    const int height = device.backBufferHeight();
    // The aspect divides by at least 1, so a back buffer of zero height gives width / 1 instead of
    // a division by zero. Example: 1280 by 720 gives 1.78, with a 45-degree field of view.
    fallbackCamera_.setProjection(kPi / 4.0f, float(width) / float(std::max(1, height)), 0.1f,
                                  2000.0f);
    // The scene and what is drawn over it are antialiased; each is resolved
    // when it ends, before the glow and the post effects read it.
    const int samples = multisampleSamples(device.multisampleLevel());
    multisampled_ = samples > 1;
    bool ok = quad_.init(device);
    // Each creation is called before `&& ok`, so every one still runs after an earlier failure,
    // and ok ends false if any of them failed.
    ok = sceneTarget_.create(device, width, height, PixelFormat::RGBA8, true, true, "scene",
                             samples) &&
         ok;
    // The depth map is square, one float channel, with a depth buffer of its own rather than the
    // shared one, so the light's depths never mix with the scene's.
    ok = depthMap_.create(device, kDepthMapSize, kDepthMapSize, PixelFormat::R32F, true, false,
                          "depth map") &&
         ok;
    ok = accumTarget_.create(device, width, height, PixelFormat::RGBA8, true, true, "accumulation",
                             samples) &&
         ok;
    ok = sprites.init(device, effect, textures, width, height) && ok;
    ok = sky_.build(device) && ok;
    white_ = createPlainTexture(device, 0xFFFFFFFFu, "white");
    black_ = createPlainTexture(device, 0xFF000000u, "black");
    // Baked here, so turning the debug view on costs no frame a hitch; a
    // font that fails only leaves the debug lines out.
    debugFont_ = std::make_unique<CDebugFont>();
    debugFont_->init(device);
    const TPostEfectoContext context{&device, effect, &quad_, &textures};
    glow.create(context, float(width), float(height));
    postEffects.init(context, float(width), float(height));
    // reset runs last, once every target exists: it loads the effect's parameters and looks up the
    // warp and shadow-fade textures.
    reset();
    return ok;
}

void CRenderer::release() {
    // The particle systems, with each entity's model released, go before items_ is cleared.
    clearParticleSystems();
    particlePools_.clear();
    particleBuffer_->release();
    items_.clear();
    debugFont_.reset();
    sprites.release();
    sky_.release();
    quad_.release();
    // Destroying the plain textures needs the device. The handles are emptied either way, so a
    // second release does nothing with them.
    if (device_ != nullptr) {
        device_->destroyTexture(white_);
        device_->destroyTexture(black_);
    }
    white_ = black_ = TextureHandle{};
    sceneTarget_.release();
    depthMap_.release();
    accumTarget_.release();
    glow.release();
    postEffects.release();
    // Detaches from the effect before dropping the pointer, so the effect keeps no sink pointing
    // at this renderer.
    if (effect_ != nullptr) {
        effect_->setSettingsSink(nullptr);
    }
    effect_ = nullptr;
    textures_ = nullptr;
    device_ = nullptr;
}

void CRenderer::reset() {
    // Clears the particles, reloads the effect's parameters from levelFolder_ and looks the warp
    // and shadow-fade textures up again; without a texture manager the previous pointers stay.
    clearParticleSystems();
    if (effect_ != nullptr) {
        effect_->loadParams(levelFolder_);
    }
    postEffects.reset();
    sprites.reset();
    if (textures_ != nullptr) {
        warp_ = textures_->getTexture("warp_d.tga");
        shadowFade_ = textures_->getTexture("fade_shadow.dds");
    }
    if (particleCores_ != nullptr) {
        particleCores_->reloadAll();
    }
    // resetTint sets no pending flag and needs none. A non-white tint still pending is replaced by
    // white, which the next uploadTint sends. With nothing pending, the effect already holds
    // white.
    resetTint();
}

// ---- settings ----

void CRenderer::setLightPosition(const Vec3& position) {
    // The second argument is the player position from the source, or the origin when no such
    // function is set.
    if (sources_.light != nullptr) {
        sources_.light->setPosition(
            position, sources_.playerPosition ? sources_.playerPosition() : Vec3(0.0f));
    }
}

void CRenderer::setGlowBlur(float amount) {
    glow.setBlur(amount);
}

float CRenderer::getGlowStrength() const {
    return glow.getBlur();
}

void CRenderer::setTint(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    // Bytes map to 0..1: 255 gives 1.0 and 128 about 0.502. The upload waits for uploadTint in the
    // final pass.
    tint_[0] = r / 255.0f;
    tint_[1] = g / 255.0f;
    tint_[2] = b / 255.0f;
    tintPending_ = true;
}

void CRenderer::resetTint() {
    tint_[0] = tint_[1] = tint_[2] = 1.0f;
}

void CRenderer::setSkyTexture(const std::string& name) {
    // No name, no sky (a scene file cut short says so itself): nothing to
    // look for in the texture folder.
    sky_.setTexture(textures_ != nullptr && !name.empty() ? textures_->getCubeTexture(name)
                                                          : nullptr);
}

const char* CRenderer::getDebugViewModeName() const {
    return debugViewMode_ >= 0 && debugViewMode_ <= 9 ? kDebugViewModes[debugViewMode_]
                                                      : kDebugViewModes[0];
}

// ---- particles ----

void CRenderer::showDebugViewMode() {
    if (sources_.debugText != nullptr) {
        sources_.debugText->addLine(getDebugViewModeName(), 0xFFFFFFFF, true);
    }
}

void CRenderer::updateParticleSystems(float dt, float entityStep) {
    // The timing covers only the pools' updates, not the entity sweep below; the time and the live
    // count go to the debug text when there is one.
    const auto start = std::chrono::steady_clock::now();
    int live = 0;
    for (IParticlePool* pool : particlePools_) {
        live += pool->update(dt);
    }
    // liveParticles_ gates the scene depth copy in renderFrame: with no live particle the copy is
    // skipped.
    liveParticles_ = live;
    if (sources_.debugText != nullptr) {
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        sources_.debugText->addLinef(0xFF00FF00, true, "---- Particulas: N:%i T:%lf", live,
                                     seconds);
    }
    // A dead entity takes the last one's place, which is updated in the same
    // sweep. Its model goes first, so no render item outlives it.
    std::size_t alive = particleEntities_.size();
    std::size_t i = 0;
    // Example: entities A, B, C with B dying. B releases its model, C moves into slot 1 and is
    // updated there, and the vector shrinks to A, C. Order is not kept.
    while (i < alive) {
        if (particleEntities_[i]->update(entityStep)) {
            ++i;
        } else {
            particleEntities_[i]->releaseModel();
            --alive;
            particleEntities_[i] = std::move(particleEntities_[alive]);
        }
    }
    // resize drops the moved-from slots at the tail.
    particleEntities_.resize(alive);
}

// As in the sweep above, models are released before the entities are destroyed.
void CRenderer::clearParticleSystems() {
    for (IParticlePool* pool : particlePools_) {
        pool->reset();
    }
    liveParticles_ = 0;
    for (std::unique_ptr<IParticleEntity>& entity : particleEntities_) {
        entity->releaseModel();
    }
    particleEntities_.clear();
}

// Starts from a default-constructed TScreenBounds and lets each pool widen it; renderFrame tests
// the result with empty().
TScreenBounds CRenderer::particleScreenBounds(const ICamera& camera) const {
    TScreenBounds bounds;
    for (const IParticlePool* pool : particlePools_) {
        pool->growScreenBounds(camera, bounds);
    }
    return bounds;
}

// True as soon as one pool may cover the rect; the pools after it are not asked.
bool CRenderer::particlesMayCover(const ICamera& camera, const TScreenBounds& rect) const {
    return std::any_of(particlePools_.begin(), particlePools_.end(),
                       [&](const IParticlePool* pool) { return pool->mayCover(camera, rect); });
}

void CRenderer::renderParticles(const ICamera& camera) {
    // With no pools, or with particles hidden, nothing is set up, so the effect's technique stays
    // as the caller left it.
    if (particlePools_.empty() || particleDrawing_ == ParticleDrawing::kHidden) {
        return;
    }
    effect_->beginTechnique(effect_->getTechniqueIndex(kParticlesTechnique));
    // Sets the source blend factor to zero, so the particles' own colour adds nothing and only the
    // destination term of the blend remains.
    if (particleDrawing_ == ParticleDrawing::kBlack) {
        device_->setRenderState(RenderState::SrcBlend, kBlendZero);
    }
    // Without a copy of the scene's depth, white reads as far away behind
    // every puff: none fades.
    effect_->setTexture(sceneDepth_.valid() ? sceneDepth_ : white_, "SceneDepthTexture");
    // A depth d of the perspective's 0..1 range lies b / (d - a) in front
    // of the eye.
    const float n = camera.getNear();
    const float f = camera.getFar();
    // Example: near 1 and far 3 give a = 1.5 and b = -1.5. A depth of 0 gives -1.5 / -1.5 = 1, the
    // near plane; a depth of 1 gives -1.5 / -0.5 = 3, the far plane.
    const float unproject[2] = {f / (f - n), -n * f / (f - n)};
    effect_->setFloatArray(unproject, 2, "depth_unproject");
    setParticleShaderParams(*effect_, camera, sources_.gameTime ? sources_.gameTime() : 0.0f,
                            *particleBuffer_);
    for (IParticlePool* pool : particlePools_) {
        pool->render(*effect_, *particleBuffer_);
    }
}

// ---- the item list ----

std::uint32_t CRenderer::addRenderItems(TRenderProxy& proxy) {
    // 0 names no registration.
    const std::uint32_t id = nextRenderId_++;
    // The id is stamped on the proxy's own items as well, and each is then copied to the end of
    // items_; the list stays out of order until the next sort.
    for (TRenderItem& item : proxy.items) {
        item.renderId = id;
        items_.push_back(item);
    }
    return id;
}

void CRenderer::removeRenderItems(std::uint32_t id, std::uint32_t count) {
    // Sorting by id puts an id's copies together, so lower_bound finds the first one and the loop
    // takes the ones after it. This sort also undoes the render-state order, which renderFrame
    // restores.
    std::sort(items_.begin(), items_.end(), renderIdLess);
    TRenderItem key;
    key.renderId = id;
    auto first = std::lower_bound(items_.begin(), items_.end(), key, renderIdLess);
    auto last = first;
    // Stops at the first other id, at the end, or after count copies. A count of 0 erases nothing,
    // and an id with no copies leaves the list as it was.
    while (last != items_.end() && last->renderId == id &&
           static_cast<std::uint32_t>(last - first) < count) {
        ++last;
    }
    items_.erase(first, last);
}

void CRenderer::getRenderItems(std::uint32_t id, std::vector<TRenderItem*>& out) {
    // out is appended to, not cleared. The pointers address slots of items_, so any later sort
    // (here, in removeRenderItems or in renderFrame) may move another item into them; they hold
    // only until such a call.
    std::sort(items_.begin(), items_.end(), renderIdLess);
    TRenderItem key;
    key.renderId = id;
    auto range = std::equal_range(items_.begin(), items_.end(), key, renderIdLess);
    for (auto it = range.first; it != range.second; ++it) {
        out.push_back(&*it);
    }
}

void CRenderer::sortRenderItems() {
    // Technique comes first in the order, so the frame's passes can cut the list into technique
    // ranges with lowerBound and upperBound.
    std::sort(items_.begin(), items_.end(), renderStateLess);
}

// Index of the first item whose technique does not sort before the named one. This holds only
// while items_ is in renderStateLess order, which renderFrame ensures before any pass calls it.
std::size_t CRenderer::lowerBound(const char* technique) const {
    TRenderItem key;
    key.techniqueIndex = effect_->getTechniqueIndex(technique);
    return static_cast<std::size_t>(
        std::lower_bound(items_.begin(), items_.end(), key, techniqueLess) - items_.begin());
}

// Index one past the last item of the named technique or of any technique before it.
std::size_t CRenderer::upperBound(const char* technique) const {
    TRenderItem key;
    key.techniqueIndex = effect_->getTechniqueIndex(technique);
    return static_cast<std::size_t>(
        std::upper_bound(items_.begin(), items_.end(), key, techniqueLess) - items_.begin());
}

// ---- the frame ----

void CRenderer::renderFrame() {
    // Before init, or after an init without an effect, nothing is drawn.
    if (device_ == nullptr || effect_ == nullptr) {
        return;
    }
    // Without a camera source, the fallback camera set up in init is used.
    const ICamera& camera = sources_.camera != nullptr ? *sources_.camera : fallbackCamera_;
    device_->setRenderState(RenderState::CullMode, kCullClockwise);
    // Sorted before the scene begins, so every binary search in the passes below sees the
    // render-state order.
    sortRenderItems();
    if (!device_->beginScene()) {
        return;
    }

    // The depth map is cleared to white at depth 1, so texels no caster covers read as farthest.
    device_->markPass("depth map");
    depthMap_.begin();
    device_->clear(kClearTarget | kClearDepth, 0xFFFFFFFF, 1.0f, 0);
    renderZMap();
    depthMap_.end();

    // The one clear of the shared depth this frame: the accumulation target
    // draws with the same depth and must keep the opaque scene's.
    device_->markPass("opaque");
    sceneTarget_.begin();
    device_->clear(kClearTarget | kClearDepth, 0xFF000000, 1.0f, 0);
    // opaqueEnd marks where the opaque items end in the sorted list; the transparent search starts
    // there.
    const std::size_t opaqueEnd = renderOpaque(camera);
    // Culling stays off from the sky on; the next frame turns clockwise culling back on at its
    // start.
    device_->setRenderState(RenderState::CullMode, kCullNone);
    device_->markPass("sky");
    sky_.render(*effect_, camera);
    sceneTarget_.end();
    // The previous frame's copy is dropped, so renderParticles binds white unless this frame
    // copies again.
    sceneDepth_ = TextureHandle{};
    if (liveParticles_ > 0 && particleDrawing_ != ParticleDrawing::kHidden) {
        const TScreenBounds bounds = particleScreenBounds(camera);
        if (!bounds.empty()) {
            // Whole pixels round the bounds, and one more each side for
            // the rasteriser's rounding.
            const float w = static_cast<float>(sceneTarget_.getWidth());
            const float h = static_cast<float>(sceneTarget_.getHeight());
            // Example: a width of 800 with bounds from 0.25 to 0.5 gives left = 200 - 1 = 199 and
            // right = 400 + 1 = 401, a copy 202 pixels wide.
            const int left = static_cast<int>(std::floor(bounds.left * w)) - 1;
            const int top = static_cast<int>(std::floor(bounds.top * h)) - 1;
            const int right = static_cast<int>(std::ceil(bounds.right * w)) + 1;
            const int bottom = static_cast<int>(std::ceil(bounds.bottom * h)) + 1;
            device_->markPass("depth copy");
            sceneDepth_ = device_->copyDepth(sceneTarget_.getHandle(), left, top, right - left,
                                             bottom - top);
        }
    }

    device_->markPass("glow");
    // The glow reads the scene target's texture, which end() has already resolved when the target
    // is multisampled.
    const TextureHandle glowTexture = glow.apply(sceneTarget_.getTexture());

    // straight: nothing after the accumulation would change the image and there are no samples to
    // resolve, so the accumulation draws directly into the back buffer and no final pass runs.
    const bool straight = composesInBackBuffer();
    // Multisampled, the frame is composed with the scene's samples and
    // resolved straight into the back buffer when the final pass would only
    // copy it there.
    const bool resolvedStraight = multisampled_ && finalOnlyCopies() &&
                                  accumTarget_.getWidth() == device_->backBufferWidth() &&
                                  accumTarget_.getHeight() == device_->backBufferHeight();
    // Null stands for the back buffer.
    compositionTarget_ = straight ? nullptr : &accumTarget_;
    device_->markPass("accumulation");
    if (!straight) {
        accumTarget_.begin();
    }
    effect_->beginTechnique(effect_->getTechniqueIndex(kAccumulationTechnique));
    effect_->setTexture(sceneTarget_.getTexture(), "RTMainTexture");
    effect_->setTexture(glowTexture, "RT2AddTexture");
    effect_->commitChanges();
    // Scene plus glow, drawn as one screen quad into the composition target.
    drawScreenQuad();
    // The final pass gives the back buffer an opaque alpha wherever the
    // sprites leave it; what blends over the composed frame keeps it so.
    const std::uint32_t colourWrites = device_->getRenderState(RenderState::ColorWriteEnable);
    if (straight || resolvedStraight) {
        device_->setRenderState(RenderState::ColorWriteEnable, colourWrites & 7u);
    }
    device_->markPass("grass");
    if (sources_.grass != nullptr) {
        sources_.grass->render(*effect_, &camera);
    }
    device_->markPass("particles");
    renderParticles(camera);
    device_->markPass("transparent");
    renderTransparent(opaqueEnd, camera);
    // Colour writes, masked only while things blend over the composed frame, are restored before
    // the resolve and the sprites.
    if (straight || resolvedStraight) {
        device_->setRenderState(RenderState::ColorWriteEnable, colourWrites);
        if (resolvedStraight) {
            device_->markPass("final");
            // The resolve stands in for the final pass, which would only copy the image;
            // renderFinal is not called on this path.
            device_->resolveIntoBackBuffer(accumTarget_.getHandle());
        }
        device_->markPass("sprites");
        sprites.draw();
        effect_->endTechnique();
        drawQueuedText();
        device_->endScene();
        return;
    }
    // On the post-effect path the accumulation target is ended, which resolves it when
    // multisampled, before the post effects read its texture.
    accumTarget_.end();
    effect_->endTechnique();

    const TextureHandle shown = postEffects.apply(accumTarget_.getTexture());
    effect_->endTechnique();
    device_->endScene();
    // renderFinal and renderFinalScratch each begin a scene of their own after this one has ended.
    if (postEffects.isScratchEnabled()) {
        renderFinalScratch(shown);
    } else {
        renderFinal(shown);
    }
}

void CRenderer::drawScreenQuad() {
    drawEffectScreenQuad(quad_);
}

bool CRenderer::finalOnlyCopies() const {
    // A tint counts as white only when all three channels are 1 or above; any lower channel needs
    // the final pass's tint.
    const bool white = tint_[0] >= 1.0f && tint_[1] >= 1.0f && tint_[2] >= 1.0f;
    return white && !keepAccumulation_ && !postEffects.anyEnabled() &&
           !postEffects.isScratchEnabled();
}

bool CRenderer::composesInBackBuffer() const {
    // A multisampled scene still needs a resolve, so it never composes in the back buffer;
    // finalOnlyCopies lets it resolve directly into the back buffer instead.
    return finalOnlyCopies() && !multisampled_;
}

void CRenderer::setFrameShaderParams(const ICamera& camera) {
    // The light position is uploaded only when a light source is set; without one the effect keeps
    // whatever it held.
    effect_->setMatrix(camera.getViewProjection(), "view_proj");
    effect_->setFloat(sources_.gameTime ? sources_.gameTime() : 0.0f, "current_time");
    if (sources_.light != nullptr) {
        const Vec3& light = sources_.light->getPosition();
        const float lightPos[3] = {light.x, light.y, light.z};
        effect_->setFloat3(lightPos, "world_light_pos");
    }
    const Vec3& eye = camera.getEye();
    const float eyePos[3] = {eye.x, eye.y, eye.z};
    effect_->setFloat3(eyePos, "world_eye_position");
}

void CRenderer::renderZMap() {
    // With no light there is no depth-map pass, and the map keeps the white clear from
    // renderFrame.
    if (sources_.light == nullptr) {
        return;
    }
    const TLight& light = *sources_.light;
    ZState state;
    // Opaque materials are drawn whole whatever their texture's alpha, and
    // cast whole: their shape is the white texel, with no per-object
    // overrides (the last frame's last item may have left some).
    effect_->applyObjectParams({});
    // The first range runs from the start of the list through the last item whose technique sorts
    // no later than RenderPersonaje; it is drawn whole with white shapes.
    renderZRange(0, upperBound("RenderPersonaje"), light, state, false);
    // A transparent thing casts only where it is drawn: the depth
    // techniques cut it by its texture's alpha times its alpha multiplier.
    renderZRange(lowerBound("RenderPersonajeTransparente"), upperBound("RenderObjetoTransparente"),
                 light, state, true);
    // A technique is ended only if one of the ranges began one, so a frame with nothing visible to
    // the light ends none.
    if (state.begun) {
        effect_->endTechnique();
    }
}

void CRenderer::renderZRange(std::size_t first, std::size_t last, const TLight& light,
                             ZState& state, bool byAlpha) {
    const Matrix& lightViewProj = light.getViewProjection();
    for (std::size_t i = first; i < last; ++i) {
        const TRenderItem& item = items_[i];
        // Items without a mesh, and items whose sphere lies outside the light's frustum, cast
        // nothing.
        if (item.vertexBuffer == nullptr || !isVisible(item, light)) {
            continue;
        }
        bool commit = false;
        // 1 for rigid kinds and 2 for skinned ones; switching between them begins the other depth
        // technique.
        const int kind = isSkinned(item.materialKind) ? 2 : 1;
        if (kind != state.kind) {
            const unsigned technique = effect_->getTechniqueIndex(
                kind == 2 ? kDepthCharacterTechnique : kDepthObjectTechnique);
            // The first begin takes the effect's defaults, with the light's view_proj set just
            // before it; later switches keep what is already set.
            if (!state.begun) {
                effect_->setMatrix(lightViewProj, "view_proj");
                effect_->beginTechniqueWithDefaults(technique);
            } else {
                effect_->beginTechnique(technique);
            }
            state.begun = true;
            state.kind = kind;
            commit = true;
        }
        // world_view_proj is the world matrix times the light's view-projection; consecutive items
        // of one owner reuse it.
        if (!state.ownerSet || item.owner != state.owner) {
            effect_->setMatrix(matrixMultiply(worldOf(item), lightViewProj), "world_view_proj");
            state.owner = item.owner;
            state.ownerSet = true;
            commit = true;
        }
        if (kind == 2) {
            setBones(*effect_, item);
        }
        // The opaque range always binds white_, so its shape is set once. A transparent item binds
        // its diffuse map, or white_ when it has none.
        const TextureHandle shape =
            byAlpha && item.diffuse != nullptr ? item.diffuse->handle : white_;
        if (!state.shapeSet || shape != state.shape) {
            effect_->setTexture(shape, "DiffuseTexture");
            state.shape = shape;
            state.shapeSet = true;
            commit = true;
        }
        // Object parameters apply only in the alpha range; the opaque range keeps the empty set
        // applied in renderZMap.
        if (byAlpha && effect_->applyObjectParams(item.params)) {
            commit = true;
        }
        // Binding and vertex format change together here, keyed on the buffer alone.
        if (item.vertexBuffer != state.buffer) {
            item.vertexBuffer->bindIndexed();
            item.vertexBuffer->setFVF();
            state.buffer = item.vertexBuffer;
        }
        if (commit) {
            effect_->commitChanges();
        }
        // Each visible item draws its whole sub-mesh; the level and slope parts play no part in
        // the depth map.
        item.vertexBuffer->drawSubset(static_cast<std::uint32_t>(item.subMesh));
    }
}

std::size_t CRenderer::renderOpaque(const ICamera& camera) {
    // The sky, the grass, the particles and the film read these too, and the
    // depth pass left the light's matrix in "view_proj": they are set every
    // frame, opaque items or not.
    setFrameShaderParams(camera);
    // A missing warp or shadow-fade texture binds the empty handle.
    effect_->setTexture(handleOf(warp_), "WarpTexture");
    effect_->setTexture(handleOf(shadowFade_), "ShadowFadeTexture");
    effect_->setTexture(depthMap_.getTexture(), "ZMapTexture");
    if (sources_.light != nullptr) {
        effect_->setMatrix(sources_.light->getViewProjection(), "light_view_proj");
    }
    // The previous frame's scenery may have left depth writes off.
    device_->setRenderState(RenderState::ZWriteEnable, 1);
    // end lies one past the last item whose technique sorts no later than RenderTerreno's. An
    // empty opaque range skips the technique lookup and the draw but keeps the frame parameters
    // set above.
    const std::size_t end = upperBound("RenderTerreno");
    if (end == 0) {
        return end;
    }
    // The variant technique indices are looked up again only when the effect's change count
    // differs from the one last seen, not on every frame.
    if (levelGroundLookedUp_ != effect_->techniquesChanged()) {
        levelGroundTechnique_ = usableTechnique(kLevelGroundTechnique);
        plainLevelGroundTechnique_ = usableTechnique(kPlainLevelGroundTechnique);
        plainTerrainTechnique_ = usableTechnique(kPlainTerrainTechnique);
        // The scenery technique is taken without the usability test, because drawnTechnique
        // compares item indices with it.
        sceneryTechnique_ = effect_->getTechniqueIndex(techniqueOfMaterial(kMaterialEscenario));
        plainSceneryTechnique_ = usableTechnique(kPlainSceneryTechnique);
        matteSceneryTechnique_ = usableTechnique(kMatteSceneryTechnique);
        cleanSceneryTechnique_ = usableTechnique(kCleanSceneryTechnique);
        levelGroundLookedUp_ = effect_->techniquesChanged();
    }
    // Begins the technique the front item draws with, which is what drawRange assumes is begun for
    // its first item.
    effect_->beginTechnique(drawnTechnique(items_.front()));
    drawRange(0, end, camera, false);
    return end;
}

void CRenderer::renderTransparent(std::size_t start, const ICamera& camera) {
    TRenderItem key;
    key.techniqueIndex = effect_->getTechniqueIndex("RenderEscenarioTransparente");
    // The search starts at opaqueEnd, so no item before it is taken, whatever its technique.
    auto first = std::lower_bound(items_.begin() + static_cast<std::ptrdiff_t>(start), items_.end(),
                                  key, techniqueLess);
    key.techniqueIndex = effect_->getTechniqueIndex("RenderWater");
    auto last = std::upper_bound(first, items_.end(), key, techniqueLess);
    // With no transparent items there is no distance update, no depth-write change and no
    // technique begin.
    if (first == last) {
        return;
    }
    // Distances of this frame, so far items are drawn before near ones.
    const Vec3& eye = camera.getEye();
    for (auto it = first; it != last; ++it) {
        it->updateDistance(eye);
    }
    // This sort reorders only the transparent range; the next frame's sortRenderItems returns the
    // whole list to render-state order.
    std::sort(first, last, transparentLess);
    // Depth writes are turned on for the transparent items too, undoing any z-prepass switch-off
    // from the opaque range.
    device_->setRenderState(RenderState::ZWriteEnable, 1);
    effect_->beginTechnique(first->techniqueIndex);
    drawRange(static_cast<std::size_t>(first - items_.begin()),
              static_cast<std::size_t>(last - items_.begin()), camera, true);
}

void CRenderer::drawRange(std::size_t first, std::size_t last, const ICamera& camera,
                          bool transparent) {
    const Vec3& eye = camera.getEye();
    const ICamera* light = sources_.light;
    // What the effect holds from this pass: a parameter is set only when
    // the item needs another value.
    const TTexture* held[kSlotCount] = {};
    bool heldValid[kSlotCount] = {};
    // technique mirrors what the caller began: the drawn technique of the range's first item.
    unsigned technique = drawnTechnique(items_[first]);
    const IRenderOwner* owner = nullptr;
    // shadow, buffer and format start at values the first drawn item overwrites, since full forces
    // each of them.
    bool shadow = false;
    IVertexBuffer* buffer = nullptr;
    std::uint32_t format = 0;
    const Matrix& viewProj = camera.getViewProjection();
    // The first drawn item sets everything and is never culled.
    bool drawnAny = false;

    for (std::size_t i = first; i < last; ++i) {
        TRenderItem& item = items_[i];
        // full stays true until an item is actually drawn, so items skipped for having no mesh
        // leave the next item full.
        const bool full = !drawnAny;
        // Distances are refreshed for every item of the range, whether it is culled or not.
        item.updateDistance(eye);
        if (item.vertexBuffer == nullptr || (!full && !isVisible(item, camera))) {
            continue;
        }
        bool commit = full;
        // The caller began the technique the range's first item draws with;
        // when the items ahead had no mesh, the first one drawn may need
        // another.
        const unsigned drawnWith = drawnTechnique(item);
        if (drawnWith != technique) {
            effect_->beginTechnique(drawnWith);
            technique = drawnWith;
            commit = true;
        }
        // Only drawnTechnique's scenery variants differ from the item's own index. A missing
        // lightmap is uploaded as white (1, 1, 1); a plain one as its byte colour over 255.
        if (drawnWith != item.techniqueIndex && drawnWith != TRenderItem::kNoTechnique) {
            // One of the scenery's variants: the lightmap's one colour.
            float lightmap[3];
            plainColour(item.lightmap, 1.0f, lightmap);
            effect_->setFloat3(lightmap, "plain_lightmap");
            commit = true;
        }
        const int kind = item.materialKind;
        // With the z-prepass setting, the first opaque scenery or terrain item turns depth writes
        // off, and they stay off for the rest of the range; renderOpaque and renderTransparent
        // turn them on before their ranges.
        if (zPrepass_ && !transparent && (kind == kMaterialEscenario || kind == kMaterialTerreno)) {
            device_->setRenderState(RenderState::ZWriteEnable, 0);
        }
        for (std::size_t s = 0; s < kSlotCount; ++s) {
            const TextureSlot& slot = kTextureSlots[s];
            const TTexture* texture = item.*slot.member;
            // Example: two scenery items sharing one diffuse map; the second sets no
            // DiffuseTexture. A terrain item after them sets its second layer and mask, which no
            // scenery item ever marked held.
            if (slot.usedBy(kind) && (!heldValid[s] || held[s] != texture)) {
                // A missing map binds white_ or black_ by slot, and held records the null, so a
                // later item also lacking that map skips the set.
                effect_->setTexture(texture != nullptr      ? texture->handle
                                    : slot.whiteWhenMissing ? white_
                                                            : black_,
                                    slot.name);
                held[s] = texture;
                heldValid[s] = true;
                commit = true;
            }
        }
        // world and world_view_proj, the world matrix times the camera's view-projection, follow
        // the owner; an ownerless item after an owned one gets the identity.
        if (full || item.owner != owner) {
            const Matrix& world = worldOf(item);
            effect_->setMatrix(world, "world");
            effect_->setMatrix(matrixMultiply(world, viewProj), "world_view_proj");
            owner = item.owner;
            commit = true;
        }
        // Every item, so one without overrides sees the defaults again even
        // when the overrides came from another pass or the last frame.
        if (effect_->applyObjectParams(item.params)) {
            commit = true;
        }
        // Skinned items upload their palette and commit on every draw, even when the owner is the
        // same.
        if (isSkinned(kind)) {
            setBones(*effect_, item);
            commit = true;
        }
        // Without a light source, or when the light does not see the owner, this kind draws with
        // compute_shadow false.
        const bool itemShadow =
            castsShadowOnItself(kind) && light != nullptr && isVisible(item, *light);
        if (full || itemShadow != shadow) {
            effect_->setBool(itemShadow, "compute_shadow");
            shadow = itemShadow;
            commit = true;
        }
        if (commit) {
            effect_->commitChanges();
        }
        // The index buffer and the vertex format are tracked separately: a new buffer with the
        // same format binds without a setFVF call.
        if (full || item.vertexBuffer != buffer) {
            item.vertexBuffer->bindIndexed();
            buffer = item.vertexBuffer;
        }
        if (full || item.vertexFormat != format) {
            item.vertexBuffer->setFVF();
            format = item.vertexFormat;
        }
        // Without depth writes (the z-prepass setting) the ground's own
        // triangles cover each other in their order, which the parts would
        // change: the sub-mesh is drawn whole then.
        if (!transparent && !zPrepass_ && item.levelPart.triangleCount > 0 &&
            levelGroundTechnique_ != TRenderItem::kNoTechnique) {
            // The level part draws with the plain or full level-ground technique, then the slope
            // part with the plain terrain technique or the item's own. technique tracks what
            // beginGround left begun, so the next item compares against it.
            technique =
                beginGround(item, plainLevelGroundTechnique_, levelGroundTechnique_, technique);
            item.vertexBuffer->drawTriangles(item.levelPart);
            technique = beginGround(item, plainTerrainTechnique_, item.techniqueIndex, technique);
            item.vertexBuffer->drawTriangles(item.slopePart);
        } else {
            // A terrain item that is not split, or that is drawn whole, still chooses between the
            // plain terrain technique and its own.
            if (kind == kMaterialTerreno) {
                technique =
                    beginGround(item, plainTerrainTechnique_, item.techniqueIndex, technique);
            }
            item.vertexBuffer->drawSubset(static_cast<std::uint32_t>(item.subMesh));
        }
        drawnAny = true;
    }
}

// Begins `plain` with the two specular colours when a plain technique exists and both specular
// maps are missing or of one colour; otherwise it begins `technique`. begun is what is already
// begun, so nothing is begun twice; the return value is what is begun now. Example: no specular
// map and a plain specular2 of 51 give plain_specular (0, 0, 0) and plain_specular2 (0.2, 0.2,
// 0.2).
unsigned CRenderer::beginGround(const TRenderItem& item, unsigned plain, unsigned technique,
                                unsigned begun) {
    // A missing specular map reads black (see kTextureSlots).
    float first[3];
    float second[3];
    if (plain == TRenderItem::kNoTechnique || !plainColour(item.specular, 0.0f, first) ||
        !plainColour(item.specular2, 0.0f, second)) {
        if (technique != begun) {
            effect_->beginTechnique(technique);
        }
        return technique;
    }
    if (plain != begun) {
        effect_->beginTechnique(plain);
    }
    effect_->setFloat3(first, "plain_specular");
    effect_->setFloat3(second, "plain_specular2");
    // Commits here because drawRange's commit ran before these values were set.
    effect_->commitChanges();
    return plain;
}

// Only items of the scenery technique whose lightmap is missing or of one colour get a variant.
// The choice goes to clean when the specular map reads black and the dirt map white, then matte
// when only the specular reads black, then plain, then the item's own, each only if usable.
// Example: no specular map, a plain white dirt map and no lightmap give the clean technique when
// it is usable.
unsigned CRenderer::drawnTechnique(const TRenderItem& item) const {
    // A missing lightmap or dirt map reads white, a missing specular map
    // black (see kTextureSlots); the shader reads their colour only.
    const auto readsAs = [](const TTexture* map, std::uint8_t level) {
        // Only exact byte values count: a plain map of 1, 1, 1 does not read as black.
        return map == nullptr || (map->plain && map->plainRgba[0] == level &&
                                  map->plainRgba[1] == level && map->plainRgba[2] == level);
    };
    if (item.techniqueIndex != sceneryTechnique_ ||
        (item.lightmap != nullptr && !item.lightmap->plain)) {
        return item.techniqueIndex;
    }
    const bool matte = readsAs(item.specular, 0);
    if (matte && readsAs(item.dirt, 255) && cleanSceneryTechnique_ != TRenderItem::kNoTechnique) {
        return cleanSceneryTechnique_;
    }
    if (matte && matteSceneryTechnique_ != TRenderItem::kNoTechnique) {
        return matteSceneryTechnique_;
    }
    return plainSceneryTechnique_ != TRenderItem::kNoTechnique ? plainSceneryTechnique_
                                                               : item.techniqueIndex;
}

// kNoTechnique unless the index lies inside the technique list and the underlying effect exists
// and reports the technique usable; callers then fall back to the item's own technique.
unsigned CRenderer::usableTechnique(const char* name) const {
    const unsigned index = effect_->getTechniqueIndex(name);
    CEffect* effect = effect_->getEffect();
    return index < effect_->getTechniqueNames().size() && effect != nullptr &&
                   effect->isTechniqueUsable(effect->getTechniqueByName(name))
               ? index
               : TRenderItem::kNoTechnique;
}

// ---- final passes ----

void CRenderer::uploadTint() {
    // A non-white tint stays pending and is sent on every final pass; white is sent once and then
    // clears the flag.
    if (!tintPending_) {
        return;
    }
    effect_->setFloat3(tint_, "tinte");
    // The effect keeps the last tint: once white is there, nothing more
    // needs uploading until the tint changes.
    if (tint_[0] >= 1.0f && tint_[1] >= 1.0f && tint_[2] >= 1.0f) {
        tintPending_ = false;
    }
}

// A scene of its own: the post-effect output is drawn through the final technique with the tint
// into the back buffer, then sprites and queued text go over it.
void CRenderer::renderFinal(TextureHandle texture) {
    if (device_ == nullptr || effect_ == nullptr || !device_->beginScene()) {
        return;
    }
    device_->markPass("final");
    effect_->beginTechnique(effect_->getTechniqueIndex(kFinalTechnique));
    effect_->setTexture(texture, "RTMainTexture");
    uploadTint();
    effect_->commitChanges();
    drawScreenQuad();
    device_->markPass("sprites");
    sprites.draw();
    effect_->endTechnique();
    drawQueuedText();
    device_->endScene();
}

void CRenderer::renderFinalScratch(TextureHandle texture) {
    if (device_ == nullptr || effect_ == nullptr) {
        return;
    }
    // The index is looked up once for both of this function's scenes.
    const unsigned finalTechnique = effect_->getTechniqueIndex(kFinalTechnique);
    if (!device_->beginScene()) {
        return;
    }
    // The texture shown may be the accumulation target's own, so the final
    // image is composed into the scene target, free once the accumulation
    // has read it; no pass samples the target it draws into.
    device_->markPass("final");
    sceneTarget_.begin();
    effect_->beginTechnique(finalTechnique);
    effect_->setTexture(texture, "RTMainTexture");
    uploadTint();
    effect_->commitChanges();
    drawScreenQuad();
    device_->markPass("sprites");
    sprites.draw();
    sceneTarget_.end();
    device_->markPass("film");
    // applyScratch reads the composed image from the scene target, whose texture end() has just
    // made ready.
    const TextureHandle film = postEffects.applyScratch(sceneTarget_.getTexture());
    effect_->endTechnique();
    device_->endScene();
    // The film reaches the back buffer in a second scene; when that scene cannot begin, this frame
    // shows no film.
    if (!device_->beginScene()) {
        return;
    }
    device_->markPass("film copy");
    effect_->beginTechnique(finalTechnique);
    effect_->setTexture(film, "RTMainTexture");
    // A white tint, so the tint already in the image is not applied twice. tintPending_ is left as
    // it is, so the next uploadTint resends a non-white tint, and a white one is what the effect
    // then holds.
    const float white[3] = {1.0f, 1.0f, 1.0f};
    effect_->setFloat3(white, "tinte");
    effect_->commitChanges();
    drawScreenQuad();
    effect_->endTechnique();
    drawQueuedText();
    device_->endScene();
}

// Draws only sprites and queued text into the back buffer, with culling off and the sprite
// technique's defaults, outside renderFrame's passes.
void CRenderer::renderSpritesOnly() {
    if (device_ == nullptr || effect_ == nullptr || !device_->beginScene()) {
        return;
    }
    device_->setRenderState(RenderState::CullMode, kCullNone);
    device_->markPass("sprites");
    effect_->beginTechniqueWithDefaults(effect_->getTechniqueIndex(CSpriteRenderer::kTechnique));
    sprites.draw();
    effect_->endTechnique();
    drawQueuedText();
    device_->endScene();
}

// Text goes over everything else, after the sprites' technique has ended, sized to the back
// buffer.
void CRenderer::drawQueuedText() {
    if (debugFont_ != nullptr && !sprites.getTextQueue().empty()) {
        device_->markPass("text");
        debugFont_->draw(sprites.getTextQueue(), device_->backBufferWidth(),
                         device_->backBufferHeight());
    }
}

// Debug text gets a scene of its own, so it can follow any of the frame functions; nothing is
// drawn when beginScene fails.
void CRenderer::renderDebug(const CDebugText& text) {
    if (device_ == nullptr || debugFont_ == nullptr) {
        return;
    }
    if (device_->beginScene()) {
        device_->markPass("debug");
        debugFont_->draw(text, device_->backBufferWidth(), device_->backBufferHeight());
        device_->endScene();
    }
}
