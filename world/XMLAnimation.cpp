#include "world/XMLAnimation.h"

#include "base/Log.h"
#include "render/MeshManager.h"

#include <cal3d/cal3d.h>

#include <fstream>
#include <sstream>

namespace {

// Delays in the file are counted in frames and stored in seconds, so delay="15" becomes 0.5.
constexpr float kFramesPerSecond = 30.0f;

}  // namespace

// Run before every load so one document's animations and configs never mix with the previous
// one's.
void XMLAnimation::reset() {
    calMesh_.clear();
    skeletonName_.clear();
    animations_.clear();
    configs_.clear();
    loadIssues_.clear();
}

bool XMLAnimation::load(const std::string& name, CAnimationSet& set, CMeshManager* meshes) {
    std::string path = folders_.xml + name;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        // Reset first so the issue list holds only this missing-file report.
        reset();
        issueAt(path, 0, "animation file not found; the model is not drawn");
        set.failed = true;
        return false;
    }
    std::stringstream text;
    text << file.rdbuf();
    return loadText(text.str(), path, set, meshes);
}

bool XMLAnimation::loadText(const std::string& text, const std::string& name, CAnimationSet& set,
                            CMeshManager* meshes) {
    reset();
    setFallback("the model is not drawn");
    bool parsed = parseText(text, name) == 1;
    loadIssues_ = getIssues();
    if (!parsed) {
        if (loadIssues_.empty()) {
            issueAt(name, 0, getError());
        }
        set.failed = true;
        return false;
    }
    bool built = build(name, set, meshes);
    // Success needs a complete build and no issue of any kind, parser warnings included.
    return built && loadIssues_.empty();
}

void XMLAnimation::issueAt(const std::string& file, int line, const std::string& text) {
    LOG_ERROR("world", "%s:%d: %s", file.c_str(), line, text.c_str());
    loadIssues_.push_back(LoadIssue{file, line, text});
}

void XMLAnimation::onStartElement(const std::string& name, const XMLAttributes& attributes) {
    if (name == "animaciones") {
        calMesh_ = getString(attributes, "cal_mesh", "");
        skeletonName_ = getString(attributes, "skeleton_name", "");
    } else if (name == "animacion") {
        animations_.push_back(Animation{getString(attributes, "name", ""), {}});
    } else if (name == "file") {
        if (animations_.empty()) {
            reportIssue("<file> outside an <animacion>: ignored");
            return;
        }
        animations_.back().files.push_back(
            FileRef{getString(attributes, "name", ""), getCurrentLine()});
    } else if (name == "config") {
        Config config;
        config.source = getString(attributes, "source", "");
        // A config without a source sets default operations for its destiny rather than a
        // transition from one animation.
        config.noSource = config.source.empty();
        config.destiny = getString(attributes, "destiny", "");
        config.line = getCurrentLine();
        configs_.push_back(std::move(config));
    } else if (TTransitionEntry::makeOperation(name)) {
        if (configs_.empty()) {
            reportIssue("<" + name + "> outside a <config>: ignored");
            return;
        }
        Operation op;
        op.line = getCurrentLine();
        TAnimOperationRecord& r = op.record;
        r.element = name;
        r.name = getString(attributes, "name", "");
        r.delay = readFloat(name, attributes, "delay", 0.0f) / kFramesPerSecond;
        r.weight = readFloat(name, attributes, "weight", 0.0f);
        r.delayIn = readFloat(name, attributes, "delayIn", 0.0f) / kFramesPerSecond;
        r.delayOut = readFloat(name, attributes, "delayOut", 0.0f) / kFramesPerSecond;
        r.weightTarget = readFloat(name, attributes, "weightTarget", 0.0f);
        r.autoLock = readBool(name, attributes, "autoLock", false);
        configs_.back().operations.push_back(std::move(op));
    }
}

bool XMLAnimation::build(const std::string& name, CAnimationSet& set, CMeshManager* meshes) {
    bool ok = true;
    // Any core model already in the set is replaced.
    set.coreModel.reset(new CalCoreModel("my_core_model"));
    CalCoreModel* core = set.coreModel.get();
    std::string skeletonPath = folders_.skeletons + skeletonName_;
    if (!core->loadCoreSkeleton(skeletonPath)) {
        issueAt(name, 1,
                "skeleton '" + skeletonPath + "' cannot be loaded; the model is not drawn");
        // Without a skeleton no animation or mesh can be loaded.
        set.coreModel.reset();
        set.failed = true;
        return false;
    }

    // Caches path to id, so a file shared by two animations loads once and both get the same id.
    // Failed ids are cached too, and every reference to such a file is reported.
    std::map<std::string, int> loaded;
    for (const Animation& animation : animations_) {
        std::vector<int>& ids = set.animIds[animation.name];
        for (const FileRef& file : animation.files) {
            std::string path = folders_.skeletons + file.path;
            auto found = loaded.find(path);
            int id = found != loaded.end() ? found->second : core->loadCoreAnimation(path);
            if (id < 0) {
                issueAt(name, file.line,
                        "animation '" + path + "' cannot be loaded; the model does not play it");
                ok = false;
            }
            loaded[path] = id;
            ids.push_back(id);
        }
    }
    // An idle whose file did not load was said above.
    const auto idle = set.animIds.find("idle");
    if (idle == set.animIds.end() || idle->second.empty()) {
        issueAt(name, 1, "no animation named 'idle'; models will start unposed");
        ok = false;
    } else if (set.firstId("idle") < 0) {
        ok = false;
    }

    auto known = [&set](const std::string& animation) { return set.animIds.count(animation) != 0; };
    for (const Config& config : configs_) {
        if (!known(config.destiny) || (!config.noSource && !known(config.source))) {
            issueAt(name, config.line,
                    "<config> names an animation the file does not define: source '" +
                        config.source + "', destiny '" + config.destiny +
                        "'; the transition is left out");
            ok = false;
            continue;
        }
        int destiny = set.firstId(config.destiny);
        // Transitions are keyed by the source's first id; a sourceless config uses its destiny's
        // id and puts its operations in defaults.
        int key = config.noSource ? destiny : set.firstId(config.source);
        TTransitionEntry& entry = set.transitions[key];
        for (const Operation& op : config.operations) {
            // An operation naming an unknown animation is reported but still configured and added.
            if (!known(op.record.name)) {
                issueAt(name, op.line,
                        "<" + op.record.element + "> names no animation of the file: '" +
                            op.record.name + "'; it does nothing");
                ok = false;
            }
            std::unique_ptr<IOperacionAnim> operation =
                TTransitionEntry::makeOperation(op.record.element);
            operation->configure(op.record, set.animIds);
            if (config.noSource) {
                if (!entry.defaults) {
                    entry.defaults = std::make_unique<TOperationList>();
                }
                entry.defaults->push_back(std::move(operation));
            } else {
                entry.byDestiny[destiny].push_back(std::move(operation));
            }
        }
    }

    set.meshName = calMesh_;
    // Without a mesh manager or a mesh name, meshId is not touched.
    if (meshes != nullptr && !calMesh_.empty()) {
        set.meshId = meshes->getSkinnedMesh(calMesh_, core, set.meshData.bonePalette);
        // The mesh manager said why, once for every file that shares the mesh.
        if (set.meshId < 0) {
            // Recorded without logging, because the mesh manager has already logged why.
            loadIssues_.push_back(
                LoadIssue{name, 1, "skinned mesh '" + calMesh_ + "' cannot be loaded"});
            ok = false;
        }
    }
    return ok;
}
