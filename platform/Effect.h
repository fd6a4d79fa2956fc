#pragma once

#include "base/XMLParser.h"
#include "platform/IRenderDevice.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// An effect: named techniques, each with passes that set render states and use
// one GLSL program, plus effect-wide named parameters. It plays the part the
// game's drawing code expects of an effect object: pick a technique, begin,
// begin pass 0, set parameters by name, commit, draw, end.
//
// Effect files are text:
//
//   file      := item*
//   item      := param | common | technique
//   param     := "param" TYPE NAME ["[" COUNT "]"] [sampling] ["=" value] ";"
//   sampling  := "{" (("Filter" "=" ("Point" | "Linear") |
//                      "Address" "=" ("Wrap" | "Clamp" | "Mirror")) ";")* "}"
//   value     := NUMBER | "true" | "false" | "{" NUMBER ("," NUMBER)* "}"
//   common    := "common" NAME BLOCK
//   technique := "technique" NAME "{" pass+ "}"
//   pass      := "pass" [NAME] "{" (state | stage)* "}"
//   state     := STATE "=" (NUMBER | VALUE_NAME) ";"
//   stage     := ("vertex" | "fragment") BLOCK
//   BLOCK     := "<<<" GLSL text ">>>"
//
// TYPE is float, vec2, vec3, vec4, mat4, int, bool, sampler2D or samplerCube;
// int, bool and samplers take no COUNT; only samplers take a sampling
// block, and a texture bound to such a sampler is sampled as it says
// (samplers without one leave the texture's own sampling). Every stage gets "#version 330 core"
// and a uniform for each parameter put in front of it; vec2 and vec3
// parameters reach GLSL as vec4 (read .xy or .xyz), since the device uploads
// vectors four floats at a time. A line "#include NAME" in a block is
// replaced by the common block NAME; line numbers in GLSL compile errors are
// those of the effect file. STATE is a RenderState name (CullMode,
// ZEnable, ZWriteEnable, ZFunc, AlphaBlendEnable, SrcBlend, DestBlend,
// BlendOp, ColorWriteEnable, ScissorTestEnable, Lighting) or one of the
// alpha test's AlphaTestEnable, AlphaRef (0..255) and AlphaFunc, which the
// core profile lacks: the fragment stage discards what fails the test, so it
// must write its colour to one `out vec4`; values are numbers
// or names (None, CW, CCW, true, false, Less, LessEqual, Always, Zero, One,
// SrcAlpha, InvSrcAlpha, Add, ...). "//" and "/* */" comment outside blocks.
//
// Parameters are effect-wide: a value set at any time is seen by every
// technique. Beginning a pass uses its program, applies its states and
// uploads every parameter the program reads; a value set while a pass is
// active reaches the program at commitChanges. Unknown parameter names are
// ignored. begin() notes the device's value of every render state the
// technique's passes set, and end() puts back those that differ (a state the
// passes do not name keeps whatever the caller set). A begin without an end
// ends the previous technique first.
class CEffect {
public:
    CEffect() = default;
    ~CEffect();
    CEffect(const CEffect&) = delete;
    CEffect& operator=(const CEffect&) = delete;

    // Parses the text and, with a device, builds every pass's program. False
    // when anything was wrong; every problem is in getIssues() with its file
    // and line, and nothing is logged here: the owner says them, as one
    // fault may cost it more than this effect knows of. What parsed stays
    // usable: a technique whose program failed begins nothing. Replaces
    // whatever was loaded before.
    bool loadText(const std::string& text, const std::string& fileName, IRenderDevice* device);
    bool loadFile(const std::string& path, IRenderDevice* device);
    // Destroys the programs; the effect is then empty. Safe to call twice.
    void release();

    const std::vector<LoadIssue>& getIssues() const { return issues_; }

    // --- techniques and passes ---
    int getTechniqueCount() const { return static_cast<int>(techniques_.size()); }
    const std::string& getTechniqueName(int technique) const;
    // -1 when the effect has no technique of that name.
    int getTechniqueByName(const std::string& name) const;
    // False for an index out of range and for a technique that begins
    // nothing: a pass lacks a stage, or its program did not build.
    bool isTechniqueUsable(int technique) const;
    // False (and nothing selected) for an index out of range.
    bool setTechnique(int technique);
    int getCurrentTechnique() const { return current_; }
    // The number of passes of the current technique; 0 when none is selected
    // or its programs failed to build.
    int begin();
    bool beginPass(int pass);
    void commitChanges();
    void endPass();
    void end();

    // The generated GLSL of a pass (for tools and tests).
    const std::string& getVertexSource(int technique, int pass) const;
    const std::string& getFragmentSource(int technique, int pass) const;
    // True when the pass's GLSL reads the parameter (it is uploaded then).
    bool passUsesParameter(int technique, int pass, const std::string& name) const;
    // The render states a pass sets, in file order.
    std::vector<std::pair<RenderState, std::uint32_t>> getPassStates(int technique, int pass) const;

    // --- parameters ---
    bool hasParameter(const std::string& name) const;
    void setFloat(const std::string& name, float value);
    void setBool(const std::string& name, bool value);
    void setInt(const std::string& name, int value);
    // Values in the declared type's own packing: n floats per vecN element,
    // 16 per matrix. Extra values are ignored; missing ones keep theirs.
    void setFloatArray(const std::string& name, const float* values, int count);
    // 16 floats, the bytes of a row-vector matrix.
    void setMatrix(const std::string& name, const float* matrix16);
    void setMatrixArray(const std::string& name, const float* matrices16, int count);
    void setTexture(const std::string& name, TextureHandle texture);
    // Back to the value the effect file declared (zeros when none).
    void resetParameter(const std::string& name);
    // The current value's floats (vec2/vec3 elements padded to four); empty
    // for samplers and unknown names.
    std::vector<float> getFloats(const std::string& name) const;

    enum class ParamType { Float, Vec2, Vec3, Vec4, Mat4, Int, Bool, Sampler2D, SamplerCube };

private:
    struct Param {
        std::string name;
        ParamType type = ParamType::Float;
        int count = 1;  // array length
        bool isArray = false;
        std::vector<float> values;    // slot layout: 1 float, 4 per vector, 16 per matrix
        std::vector<float> defaults;  // the same layout
        TextureHandle texture;
        int unit = -1;  // samplers: the texture unit, fixed per effect
        // Samplers that declare states sample every texture bound to them so.
        bool samplerStates = false;
        TextureFilter filter = TextureFilter::Linear;
        TextureAddress address = TextureAddress::Wrap;
        bool dirty = false;
        int line = 0;
    };
    struct Pass {
        std::vector<std::pair<RenderState, std::uint32_t>> states;
        std::string vertexSource;
        std::string fragmentSource;
        std::vector<int> usedParams;  // indices into params_
        ShaderProgramHandle program;
        int line = 0;
        // The alpha test is compiled into the fragment stage: a fragment
        // whose 8-bit alpha fails `alpha alphaFunc alphaRef` is discarded.
        bool alphaTest = false;
        std::uint32_t alphaRef = 0;
        std::uint32_t alphaFunc = kCmpAlways;
    };
    struct Technique {
        std::string name;
        std::vector<Pass> passes;
        bool broken = false;  // some pass has no program
        int line = 0;
    };
    class Parser;
    friend class Parser;

    Param* findParam(const std::string& name);
    const Param* findParam(const std::string& name) const;
    void touched(Param& param);
    void upload(const Param& param);
    void buildPrograms(const std::string& fileName);

    std::vector<Technique> techniques_;
    std::vector<Param> params_;
    std::unordered_map<std::string, int> paramIndex_;
    std::vector<LoadIssue> issues_;
    IRenderDevice* device_ = nullptr;
    int current_ = -1;
    bool begun_ = false;
    int activePass_ = -1;
    std::vector<std::pair<RenderState, std::uint32_t>> saved_;  // from begin() to end()
};
