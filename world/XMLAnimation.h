#pragma once

// Reads a skeleton's animation file and builds its animation set: the Cal3D
// skeleton and animations, the transitions, and the skinned mesh through the
// mesh manager. Delays in the file are animation frames (30 per second).

#include "base/XMLParser.h"
#include "world/AnimationSet.h"

#include <string>
#include <vector>

class CMeshManager;

class XMLAnimation : public CXMLParser {
public:
    struct Folders {
        std::string xml = "./data/xml/";
        std::string skeletons = "./data/skeletors/";
    };

    XMLAnimation() = default;
    explicit XMLAnimation(Folders folders) : folders_(std::move(folders)) {}

    // Fills the set from the file of that name in the xml folder. False when
    // the file cannot be read or any piece of the set could not be built;
    // loadIssues() tells which, with lines. The set is usable as far as it
    // got.
    bool load(const std::string& name, CAnimationSet& set, CMeshManager* meshes);
    // The same over a document in memory.
    bool loadText(const std::string& text, const std::string& name, CAnimationSet& set,
                  CMeshManager* meshes);

    // The parse's issues followed by those found while building the set.
    const std::vector<LoadIssue>& loadIssues() const { return loadIssues_; }

protected:
    void onStartElement(const std::string& name, const XMLAttributes& attributes) override;

private:
    struct FileRef {
        std::string path;
        int line = 0;
    };
    struct Animation {
        std::string name;
        std::vector<FileRef> files;
    };
    struct Operation {
        TAnimOperationRecord record;
        int line = 0;
    };
    struct Config {
        bool noSource = true;
        std::string source;
        std::string destiny;
        int line = 0;
        std::vector<Operation> operations;
    };

    void reset();
    bool build(const std::string& name, CAnimationSet& set, CMeshManager* meshes);
    void issueAt(const std::string& file, int line, const std::string& text);

    Folders folders_;
    std::string calMesh_;
    std::string skeletonName_;
    std::vector<Animation> animations_;
    std::vector<Config> configs_;
    std::vector<LoadIssue> loadIssues_;
};
