#pragma once

// The skeleton, animations, transitions and skinned mesh of one character
// type, shared by every entity of that type through the skeletal model
// cache. Which animations play on a change of animation is data: the set
// runs the operations its animation file configured for the pair, or else
// the defaults configured for the target.

#include <map>
#include <memory>
#include <string>
#include <vector>

class CalCoreModel;
class CalModel;
class CShader;

// What the mesh manager fills when it loads the set's skinned mesh.
struct TSkinnedMeshData {
    // Cal3D bone ids in palette order; empty when the mesh was already
    // cached under another set.
    std::vector<int> bonePalette;
};

// One mixer operation as the animation file gives it. Delays are seconds.
struct TAnimOperationRecord {
    std::string element;  // "blend", "clear", "remove" or "execute"
    std::string name;     // the animation it acts on
    float delay = 0.0f;
    float weight = 0.0f;
    float delayIn = 0.0f;
    float delayOut = 0.0f;
    float weightTarget = 0.0f;
    bool autoLock = false;
};

using TAnimIds = std::map<std::string, std::vector<int>>;

// A mixer operation on the variants of one named animation. An operation
// whose name is not an animation of the set has no ids and does nothing.
class IOperacionAnim {
public:
    virtual ~IOperacionAnim() = default;
    virtual void apply(CalModel* model) const = 0;
    virtual void configure(const TAnimOperationRecord& record, const TAnimIds& animIds);

    // One of the variants, chosen with the game's random sequence at each
    // call; -1 without ids.
    int pickId() const;

    int variants = 0;
    std::vector<int> ids;
};

using TOperationList = std::vector<std::unique_ptr<IOperacionAnim>>;

struct TTransitionEntry {
    // Null for an element name that is not an operation.
    static std::unique_ptr<IOperacionAnim> makeOperation(const std::string& element);

    // Operations of the change from this entry's animation to a destination,
    // by the destination's first id.
    std::map<int, TOperationList> byDestiny;
    // Run on a change to this entry's animation when the change has no
    // operations of its own; null until a default operation is added.
    std::unique_ptr<TOperationList> defaults;
};

// Frees a model made by createModel (Cal3D's headers stay out of callers).
struct TCalModelDeleter {
    void operator()(CalModel* model) const;
};
using TCalModelPtr = std::unique_ptr<CalModel, TCalModelDeleter>;

class CAnimationSet {
public:
    static constexpr int kMaxPaletteBones = 80;
    static constexpr int kFloatsPerBone = 12;

    CAnimationSet();
    ~CAnimationSet();
    CAnimationSet(const CAnimationSet&) = delete;
    CAnimationSet& operator=(const CAnimationSet&) = delete;

    // Null when the core model could not be made.
    CalCoreModel* getCoreModel() const { return coreModel.get(); }

    // A model with the skinned mesh attached, driven by the game's mixer and
    // blending the first "idle" variant in at full weight at once. Null when
    // the set has no skeleton.
    TCalModelPtr createModel() const;
    // Runs the operations of the change from one animation name to another.
    // Names that are not animations of the set change nothing.
    void applyTransition(CalModel* model, const std::string& fromAnimation,
                         const std::string& toAnimation) const;
    // Fills 12 floats per bone of the mesh's palette (the bone's 3x3
    // transform in Cal3D's element order, then its bone-space translation);
    // returns the number of bones written. A palette of more than
    // kMaxPaletteBones bones is rejected whole: nothing is written, 0.
    static int buildBonePalette(const TSkinnedMeshData& mesh, CalModel* model, float* out);
    int buildBonePalette(CalModel* model, float* out) const {
        return buildBonePalette(meshData, model, out);
    }

    // The model's palette as the effect's float array "bones".
    static void setSkinBonesParam(const TSkinnedMeshData& mesh, CShader& effect, CalModel* model);

    // First id of an animation name, or -1.
    int firstId(const std::string& name) const;

    struct CoreModelDeleter {
        void operator()(CalCoreModel* model) const;
    };
    std::unique_ptr<CalCoreModel, CoreModelDeleter> coreModel;
    std::map<int, TTransitionEntry> transitions;
    TAnimIds animIds;
    int meshId = -1;  // Cal3D core mesh id in this set's core model
    TSkinnedMeshData meshData;
    std::string meshName;  // the skinned mesh file name
    // The animation file was missing or did not parse (its reader said so):
    // the model is not drawn and carries nothing.
    bool failed = false;
};
