/*
 * Turns a character's named animations and transition table into Cal3D models and game-mixer
 * calls, and packs the posed skeleton into a shader bone palette. makeOperation builds a
 * transition entry from an element name, and configure then fills it with the ids that a name maps
 * to. applyTransition runs the operation list chosen for a from/to pair against the model's game
 * mixer. createModel builds a model that already carries that mixer and, when one exists, an idle
 * cycle. After the skeleton update, setSkinBonesParam writes one entry per mesh palette bone to
 * the effect's "bones" array.
 */
#include "world/AnimationSet.h"

#include "base/Random.h"
#include "render/Shader.h"
#include "world/AnimationMixer.h"

#include <cal3d/cal3d.h>
#include <cal3d/coretrack.h>

#include <algorithm>

namespace {

class TOpBlend final : public IOperacionAnim {
public:
    void apply(CalModel* model) const override {
        CAnimationMixer* mixer = CAnimationMixer::of(model);
        // A name with no ids gives zero variants, and a model with Cal3D's own mixer gets nothing.
        if (mixer != nullptr && variants > 0) {
            mixer->blendCycle(pickId(), weight, delay);
        }
    }
    void configure(const TAnimOperationRecord& record, const TAnimIds& animIds) override {
        IOperacionAnim::configure(record, animIds);
        weight = record.weight;
        delay = record.delay;
    }
    float weight = 0.0f;
    float delay = 0.0f;
};

class TOpClear final : public IOperacionAnim {
public:
    void apply(CalModel* model) const override {
        if (CAnimationMixer* mixer = CAnimationMixer::of(model)) {
            // Every variant is cleared, since any of them may be the one playing.
            for (int id : ids) {
                mixer->clearCycle(id, delay);
            }
        }
    }
    void configure(const TAnimOperationRecord& record, const TAnimIds& animIds) override {
        IOperacionAnim::configure(record, animIds);
        delay = record.delay;
    }
    float delay = 0.0f;
};

class TOpRemove final : public IOperacionAnim {
public:
    void apply(CalModel* model) const override {
        if (CAnimationMixer* mixer = CAnimationMixer::of(model)) {
            // Acts on the newest action of each variant id. removeAction's false for an id that is
            // not playing is ignored.
            for (int id : ids) {
                mixer->removeAction(id, delay);
            }
        }
    }
    void configure(const TAnimOperationRecord& record, const TAnimIds& animIds) override {
        IOperacionAnim::configure(record, animIds);
        delay = record.delay;
    }
    float delay = 0.0f;
};

class TOpExecute final : public IOperacionAnim {
public:
    void apply(CalModel* model) const override {
        CAnimationMixer* mixer = CAnimationMixer::of(model);
        // Starts one randomly chosen variant as a new action.
        if (mixer != nullptr && variants > 0) {
            mixer->executeAction(pickId(), delayIn, delayOut, weightTarget, autoLock);
        }
    }
    void configure(const TAnimOperationRecord& record, const TAnimIds& animIds) override {
        IOperacionAnim::configure(record, animIds);
        delayIn = record.delayIn;
        delayOut = record.delayOut;
        weightTarget = record.weightTarget;
        autoLock = record.autoLock;
    }
    float delayIn = 0.0f;
    float delayOut = 0.0f;
    float weightTarget = 0.0f;
    bool autoLock = false;
};

void runAll(const TOperationList& operations, CalModel* model) {
    for (const std::unique_ptr<IOperacionAnim>& operation : operations) {
        operation->apply(model);
    }
}

}  // namespace

// An unknown name leaves ids empty and variants at 0, so the operation does nothing when applied.
void IOperacionAnim::configure(const TAnimOperationRecord& record, const TAnimIds& animIds) {
    auto found = animIds.find(record.name);
    ids = found != animIds.end() ? found->second : std::vector<int>();
    variants = static_cast<int>(ids.size());
}

// Example: with three variants, a draw of 7 picks ids[1]; with no variants the result is -1.
int IOperacionAnim::pickId() const {
    // The game's own sequence, so a run's variant choices repeat with its
    // other draws.
    return variants > 0 ? ids[static_cast<std::size_t>(randomNext() % variants)] : -1;
}

// An unknown element name gives null.
std::unique_ptr<IOperacionAnim> TTransitionEntry::makeOperation(const std::string& element) {
    if (element == "blend") {
        return std::make_unique<TOpBlend>();
    }
    if (element == "clear") {
        return std::make_unique<TOpClear>();
    }
    if (element == "remove") {
        return std::make_unique<TOpRemove>();
    }
    if (element == "execute") {
        return std::make_unique<TOpExecute>();
    }
    return nullptr;
}

void TCalModelDeleter::operator()(CalModel* model) const {
    delete model;
}

void CAnimationSet::CoreModelDeleter::operator()(CalCoreModel* model) const {
    // Cal3D's core animations do not free their tracks.
    for (int id = 0; id < model->getCoreAnimationCount(); ++id) {
        CalCoreAnimation* animation = model->getCoreAnimation(id);
        if (animation == nullptr) {
            continue;
        }
        // The tracks are destroyed and deleted, then the list is emptied so no freed pointer stays
        // in it before the core model is deleted.
        for (CalCoreTrack* track : animation->getListCoreTrack()) {
            track->destroy();
            delete track;
        }
        animation->getListCoreTrack().clear();
    }
    delete model;
}

CAnimationSet::CAnimationSet() = default;
CAnimationSet::~CAnimationSet() = default;

int CAnimationSet::firstId(const std::string& name) const {
    auto found = animIds.find(name);
    return found != animIds.end() && !found->second.empty() ? found->second.front() : -1;
}

TCalModelPtr CAnimationSet::createModel() const {
    // A model needs a core skeleton; without one, no model is made.
    if (!coreModel || coreModel->getCoreSkeleton() == nullptr) {
        return nullptr;
    }
    TCalModelPtr model(new CalModel(coreModel.get()));
    if (meshId >= 0) {
        model->attachMesh(meshId);
    }
    // The game mixer goes in before any cycle is blended, so the idle blend reaches it rather than
    // Cal3D's mixer.
    CAnimationMixer& mixer = CAnimationMixer::install(model.get());
    int idle = firstId("idle");
    if (idle >= 0) {
        // Full weight with no delay, so the model starts in its idle pose instead of fading in.
        mixer.blendCycle(idle, 1.0f, 0.0f);
    }
    return model;
}

void CAnimationSet::applyTransition(CalModel* model, const std::string& fromAnimation,
                                    const std::string& toAnimation) const {
    // Only the first id of each name selects the transition; an unknown from-name gives -1.
    int from = firstId(fromAnimation);
    int to = firstId(toAnimation);
    if (to < 0) {
        return;
    }
    // A list for this exact pair wins; otherwise the destination's default list runs, if it has
    // one. Example: going from walk to run uses walk's entry for run when it exists, and otherwise
    // run's defaults.
    auto entry = transitions.find(from);
    if (entry != transitions.end()) {
        auto specific = entry->second.byDestiny.find(to);
        if (specific != entry->second.byDestiny.end()) {
            runAll(specific->second, model);
            return;
        }
    }
    auto target = transitions.find(to);
    if (target != transitions.end() && target->second.defaults) {
        runAll(*target->second.defaults, model);
    }
}

void CAnimationSet::setSkinBonesParam(const TSkinnedMeshData& mesh, CShader& effect,
                                      CalModel* model) {
    // buildBonePalette fills at most kMaxPaletteBones entries of this array, and only the entries
    // it writes are uploaded.
    float palette[kMaxPaletteBones * kFloatsPerBone];
    int bones = buildBonePalette(mesh, model, palette);
    effect.setFloatArray(palette, bones * kFloatsPerBone, "bones");
}

// Each entry is the bone's transform matrix followed by its bone-space translation. The result is
// the number of entries written, which is 0 when there is no skeleton.
int CAnimationSet::buildBonePalette(const TSkinnedMeshData& mesh, CalModel* model, float* out) {
    CalSkeleton* skeleton = model != nullptr ? model->getSkeleton() : nullptr;
    if (skeleton == nullptr) {
        return 0;
    }
    if (mesh.bonePalette.size() > static_cast<std::size_t>(kMaxPaletteBones)) {
        // Cutting the palette would skin the vertices of the dropped bones
        // with whatever the shader's buffer last held. The mesh loader
        // rejects such a mesh already; a palette set any other way gets no
        // bones either.
        return 0;
    }
    std::vector<CalBone*>& bones = skeleton->getVectorBone();
    int written = 0;
    for (int boneId : mesh.bonePalette) {
        float* slot = out + written * kFloatsPerBone;
        if (boneId < 0 || static_cast<std::size_t>(boneId) >= bones.size()) {
            // A palette naming a bone the skeleton lacks keeps the vertex in
            // its bind pose rather than reading past the bones.
            const float identity[kFloatsPerBone] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
            std::copy(identity, identity + kFloatsPerBone, slot);
        } else {
            const CalMatrix& m = bones[boneId]->getTransformMatrix();
            const CalVector& t = bones[boneId]->getTranslationBoneSpace();
            // The nine matrix elements in the order listed here, then the translation.
            const float values[kFloatsPerBone] = {m.dxdx, m.dydx, m.dzdx, m.dxdy, m.dydy, m.dzdy,
                                                  m.dxdz, m.dydz, m.dzdz, t.x,    t.y,    t.z};
            std::copy(values, values + kFloatsPerBone, slot);
        }
        ++written;
    }
    return written;
}
