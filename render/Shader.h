#pragma once

#include "base/Log.h"
#include "base/Math.h"
#include "base/XMLParser.h"
#include "platform/IRenderDevice.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CEffect;
class IRenderSettingsSink;
class IShaderParam;
class XMLShaderParam;
class XMLTechniques;

// A skinning palette as three vec4 rows per bone (12 floats): the first
// three rows of each bone's column-vector transform, whose fourth row is
// always 0 0 0 1. It keeps 80 bones inside the vertex uniform space every
// GL 3.3 driver must offer (1,024 components).
void packBoneRows(const Matrix* bones, int count, std::vector<float>& rows);

// One effect with what the game keeps beside it: its techniques by index
// (from the technique list "<shaders>Params/<name>.xml"), the level's
// parameter defaults (render.xml), and per-object parameter overrides that
// fall back to the defaults on the next item without them.
//
// Files: "<shaders><name>.fx", the technique list, "<level folder>render.xml".
// Every problem found is kept in getIssues() with its file and line.
class CShader {
public:
    explicit CShader(std::string name, std::string shaderFolder = "./data/shaders/");
    ~CShader();
    CShader(const CShader&) = delete;
    CShader& operator=(const CShader&) = delete;

    // Builds the effect, then reads the parameters and the technique list.
    // False when anything was wrong. A reload that finds no technique keeps
    // the effect loaded before. Each problem is logged once, unless the load
    // loses a required technique (below).
    bool load(IRenderDevice& device, const std::string& levelFolder);
    // The same from texts in memory (tests, tools).
    bool loadFromText(IRenderDevice* device, const std::string& effectText,
                      const std::string& techniquesXml, const std::string& renderXml);

    // The techniques the game draws with. A load that leaves one of them
    // unable to draw (not in the technique list, not in the effect, or its
    // program not built) logs none of its problems: getLoss() says them as
    // one fault, for the caller to say as it stops.
    void setRequiredTechniques(std::vector<std::string> names) { required_ = std::move(names); }
    // After a load that lost required techniques: where the loss starts (the
    // file and line of the problem behind it) and every technique lost.
    // Null otherwise.
    const LoadIssue* getLoss() const { return loss_ ? &*loss_ : nullptr; }
    // Those of `names` that the effect and its technique list cannot draw.
    std::vector<std::string> lostTechniques(const std::vector<std::string>& names) const;

    // Replaces the defaults from "<level folder>render.xml" and passes the
    // light, z-prepass and glow settings to the sink. Defaults reach the
    // effect the next time a technique begins with defaults.
    bool loadParams(const std::string& levelFolder);
    bool loadParamsText(const std::string& xml, const std::string& fileName);
    bool loadTechniques();
    bool loadTechniquesText(const std::string& xml, const std::string& fileName);

    void setSettingsSink(IRenderSettingsSink* sink) { sink_ = sink; }

    const std::string& getName() const { return name_; }
    CEffect* getEffect() { return effect_.get(); }
    // The problems of the last effect build, technique list and parameters.
    std::vector<LoadIssue> getIssues() const;
    const std::vector<std::string>& getTechniqueNames() const { return techniqueNames_; }
    // Grows whenever the effect or the technique list is read again, so a
    // caller can keep what it looked up about the techniques until then.
    std::uint64_t techniquesChanged() const { return techniquesChanged_; }

    // The id of the first technique of that name, or the technique count.
    unsigned getTechniqueIndex(const std::string& name) const;
    // Ends the current technique, then begins pass 0 of this one. An index out
    // of range or a technique the effect lacks leaves none begun.
    void beginTechnique(unsigned index);
    // As beginTechnique, with every render.xml default applied first.
    void beginTechniqueWithDefaults(unsigned index);
    void endTechnique();
    bool isTechniqueBegun() const { return begun_; }
    void commitChanges();

    // Setters by parameter name. A null texture leaves the parameter as it was.
    void setTexture(TextureHandle texture, const std::string& name);
    void setMatrix(const Matrix& matrix, const std::string& name);
    void setMatrixArray(const Matrix* matrices, int count, const std::string& name);
    // A skinning palette into a vec4 array as packBoneRows lays it out.
    // Bones past the array's end are left out.
    void setBonePalette(const Matrix* bones, int count, const std::string& name);
    void setFloat(float value, const std::string& name);
    void setBool(bool value, const std::string& name);
    void setFloat3(const float* values, const std::string& name);
    void setFloatArray(const float* values, int count, const std::string& name);

    void applyDefaults();
    // Back to the render.xml default, or to the effect file's own value when
    // render.xml has none for the name.
    void restoreDefault(const std::string& name);
    // True when some name was overridden and went back to its default.
    bool restoreAllDefaults();
    // An item's overrides: the effect is called only for values that differ
    // from what it holds; names overridden by an earlier item and not by
    // this one return to their defaults. An empty list restores everything.
    // True when the effect was called (the caller commits then).
    bool applyObjectParams(const std::vector<IShaderParam*>& list);
    void releaseParams();

    // The render.xml default of a name; null when there is none.
    const IShaderParam* getDefault(const std::string& name) const;

private:
    bool finishParams(const XMLShaderParam& parser, bool parsed, const std::string& fileName);
    bool finishTechniques(const XMLTechniques& parser, bool parsed, const std::string& fileName);
    // Runs the parse, holding what the reader says while a load holds.
    bool readTechniques(const XMLTechniques& parser, const std::function<bool()>& parse);
    bool adoptEffect(std::unique_ptr<CEffect> effect);
    // Problems found between these two are held, and at the end logged or,
    // when required techniques are lost, folded into the loss (false then).
    void beginLoad();
    bool endLoad();
    void say(const LoadIssue& issue);
    void note(std::vector<LoadIssue>& issues, const std::string& file, int line,
              const std::string& text, const std::vector<LoadIssue>& said = {});

    std::string name_;
    std::string shaderFolder_;
    std::map<std::string, std::unique_ptr<IShaderParam>> defaults_;
    // Copies of what was last applied per name, so an override whose owner
    // is gone is never read.
    std::map<std::string, std::unique_ptr<IShaderParam>> current_;
    std::map<std::string, std::uint64_t> stamps_;  // 0: the name holds its default
    std::uint64_t stampCounter_ = 0;
    std::vector<std::string> techniqueNames_;
    std::uint64_t techniquesChanged_ = 0;
    std::unique_ptr<CEffect> effect_;
    IRenderSettingsSink* sink_ = nullptr;
    std::vector<LoadIssue> effectIssues_;
    std::vector<LoadIssue> techniqueIssues_;
    std::vector<LoadIssue> paramIssues_;
    std::vector<std::string> required_;
    std::optional<LoadIssue> loss_;
    bool holding_ = false;
    std::vector<LoadIssue> held_;
    std::vector<LogRecord> heldRecords_;
    bool begun_ = false;
};
