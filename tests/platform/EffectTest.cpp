/*
 * Tests the effect loader and its runtime against a recording render device and a headless GL
 * device. Text goes in through loadText or loadFile and comes out as issues with file and line,
 * parameters, techniques and per-pass states. At run time a technique is chosen with setTechnique,
 * then begin, beginPass, optional commitChanges, endPass and end, in that order. The recording
 * device logs each device call by name and argument string, so tests compare call lists. GL tests
 * compile real programs, draw, and check read-back pixel bytes.
 */
#include "base/Log.h"
#include "platform/Effect.h"
#include "platform/GLRenderDevice.h"
#include "platform/RecordingRenderDevice.h"
#include "platform/SDLWindow.h"
#include "tests/render/GLFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One malformed input and what the first reported issue must say about it.
struct BadEffect {
    // Label shown through SCOPED_TRACE so a failing row can be told apart.
    const char* fault;
    // Effect source handed to loadText under the file name "bad.fx".
    const char* text;
    // One-based line on which the first issue must be reported.
    int line;
    // Substring that must appear in the first issue's text.
    const char* mentions;
};

// Each row must fail to load and report its first issue at the given line. Rows with a technique
// still carry vertex and fragment blocks, so the only fault is the one named.
const BadEffect kBadEffects[] = {
    {"unknown parameter type", "param float3 x;\n", 1, "float3"},
    {"parameter without ';'", "param float a\n\nparam float b;\n", 3, "';'"},
    {"bool array", "\nparam bool flags[4];\n", 2, "arrays"},
    {"array size not a number", "param float w[many];\n", 1, "array size"},
    {"array size beyond any uniform array", "param mat4 m[2000000000];\n", 1, "array size"},
    {"array size beyond an int", "param float w[1e30];\n", 1, "array size"},
    {"default longer than the type", "param vec2 p = {1, 2, 3};\n", 1, "3 values"},
    {"parameter declared twice", "param float a;\nparam vec4 a;\n", 2, "twice"},
    {"unknown sampler state", "param sampler2D s {\n Blur = Point; };\n", 2, "Blur"},
    {"unknown filter", "param sampler2D s { Filter = Cubic; };\n", 1, "Cubic"},
    {"sampler state without ';'", "param sampler2D s {\n Address = Clamp\n};\n", 3, "';'"},
    {"sampling of a float", "param float f { Filter = Point; };\n", 1, "';'"},
    {"alpha reference beyond a byte",
     "technique T {\n pass {\n  AlphaRef = 300;\n  vertex <<<\n>>>\n  fragment <<<\n>>>\n "
     "}\n}\n",
     3, "300"},
    {"alpha test without a colour to test",
     "technique T {\n pass {\n  AlphaTestEnable = true;\n  vertex <<<\n>>>\n  fragment "
     "<<<\nvoid main() {}\n>>>\n }\n}\n",
     2, "out vec4"},
    {"unknown top-level word", "\n\ntechnik T {}\n", 3, "technik"},
    {"unknown render state value",
     "technique T {\n pass {\n  ZFunc = Sometimes;\n  vertex <<<\n>>>\n  fragment <<<\n>>>\n "
     "}\n}\n",
     3, "Sometimes"},
    {"render state value of infinity",
     "technique T {\n pass {\n  ZFunc = inf;\n  vertex <<<\n>>>\n  fragment <<<\n>>>\n "
     "}\n}\n",
     3, "inf"},
    {"render state value past an unsigned int",
     "technique T {\n pass {\n\n  CullMode = 4294967296;\n  vertex <<<\n>>>\n  fragment "
     "<<<\n>>>\n }\n}\n",
     4, "4294967296"},
    {"render state value far past an unsigned int",
     "technique T {\n pass {\n  SrcBlend = 1e30;\n  vertex <<<\n>>>\n  fragment <<<\n>>>\n "
     "}\n}\n",
     3, "1e30"},
    {"unknown statement in a pass",
     "technique T {\n pass {\n  vertex <<<\n>>>\n  fragment <<<\n>>>\n  Blend = 1;\n }\n}\n", 7,
     "Blend"},
    {"pass without fragment stage", "technique T {\n\n pass {\n  vertex <<<\n>>>\n }\n}\n", 3,
     "fragment"},
    {"block not closed", "common c <<<\nvoid f() {}\n", 1, ">>>"},
    {"include of an unknown common",
     "technique T {\n pass {\n  vertex <<<\nvoid main() {}\n#include nothing\n>>>\n  fragment "
     "<<<\n>>>\n }\n}\n",
     5, "nothing"},
    {"comment not closed", "param float a;\n/* forever\n", 2, "*/"},
    {"technique not closed", "technique T {\n pass {\n  vertex <<<\n>>>\n  fragment <<<\n>>>\n }\n",
     1, "not closed"},
};

// A fresh CEffect and log capture per row keeps issues from one row out of the next, and keeps
// expected errors out of the test log.
TEST(EffectTest, FormatErrorsNameFileAndLine) {
    for (const BadEffect& c : kBadEffects) {
        SCOPED_TRACE(c.fault);
        CLogCapture log;
        CEffect effect;
        // A null device means only parsing runs; no program is built.
        EXPECT_FALSE(effect.loadText(c.text, "bad.fx", nullptr));
        ASSERT_FALSE(effect.getIssues().empty());
        EXPECT_EQ(effect.getIssues()[0].file, "bad.fx");
        // Only issue 0 is checked, so later issues from recovery do not affect this test.
        EXPECT_EQ(effect.getIssues()[0].line, c.line);
        EXPECT_NE(effect.getIssues()[0].text.find(c.mentions), std::string::npos)
            << effect.getIssues()[0].text;
    }
}

const char* kTwoTechniques = R"(// two techniques sharing a common block
param float gain = 2.0;
param vec3 light = {1, 2, 3};
param mat4 world;
param sampler2D DiffuseTexture;
param vec2 offsets[3];
param bool shadows;
param float unusedHere;

common vs <<<
layout(location = 0) in vec3 inPosition;
void main() { gl_Position = world * vec4(inPosition * light.xyz, gain); }
>>>

technique Opaque {
    pass p0 {
        ZWriteEnable = true;
        AlphaBlendEnable = false;
        ZFunc = LessEqual;
        vertex <<<
#include vs
        >>>
        fragment <<<
out vec4 result;
void main() { result = texture(DiffuseTexture, offsets[1].xy) * float(shadows); }
        >>>
    }
}

technique Blended {
    pass {
        AlphaBlendEnable = 1;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        CullMode = None;
        vertex <<<
#include vs
        >>>
        fragment <<<
out vec4 result;
void main() { result = vec4(unusedHere); }
        >>>
    }
}
)";

// Fixture that loads kTwoTechniques on a recording device, so each test starts with technique
// indices Opaque = 0 and Blended = 1.
class EffectRuntimeTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(device_.create(DeviceDesc{}));
        ASSERT_TRUE(effect_.loadText(kTwoTechniques, "two.fx", &device_));
        // Drops the calls made while loading, so tests see only calls made after setup.
        device_.clearCalls();
    }

    // Calls recorded after the given index whose name and first argument match.
    std::vector<std::string> uploads(const std::string& uniform, std::size_t from = 0) const {
        // The from index is inclusive. Matching "name " with a trailing space keeps "gain" from
        // matching a longer name that starts with it.
        std::vector<std::string> found;
        const auto& calls = device_.calls();
        for (std::size_t i = from; i < calls.size(); ++i) {
            // rfind with position 0 is a prefix test, so every setUniform variant (floats, vec4s,
            // int, texture) is counted.
            if (calls[i].name.rfind("setUniform", 0) == 0 &&
                calls[i].args.rfind(uniform + " ", 0) == 0) {
                found.push_back(calls[i].name + " " + calls[i].args);
            }
        }
        return found;
    }

    // ASSERT inside a void helper only returns from the helper, so a caller goes on after a
    // failure here.
    void beginTechnique(const char* name) {
        ASSERT_TRUE(effect_.setTechnique(effect_.getTechniqueByName(name)));
        // begin returns the pass count; both techniques in kTwoTechniques have one pass.
        ASSERT_EQ(effect_.begin(), 1);
        ASSERT_TRUE(effect_.beginPass(0));
    }

    CRecordingRenderDevice device_;
    CEffect effect_;
};

// Blended's pass sets four states. The device must see them in file order, after exactly one
// useProgram that comes first.
TEST_F(EffectRuntimeTest, PassBeginUsesItsProgramAndAppliesItsStatesInOrder) {
    EXPECT_EQ(effect_.getTechniqueByName("Blended"), 1);
    // Technique lookup is case sensitive and yields -1 when no name matches.
    EXPECT_EQ(effect_.getTechniqueByName("blended"), -1);
    EXPECT_FALSE(effect_.setTechnique(-1));
    // With no technique chosen, begin reports zero passes.
    EXPECT_EQ(effect_.begin(), 0);

    beginTechnique("Blended");
    std::vector<std::string> states;
    for (const RecordedDeviceCall& call : device_.calls()) {
        if (call.name == "setRenderState") {
            states.push_back(call.args);
        }
    }
    // Matches the recording device's argument format: the state's enum value as an int, a space,
    // then the value.
    const auto as = [](RenderState s, std::uint32_t v) {
        return std::to_string(static_cast<int>(s)) + " " + std::to_string(v);
    };
    EXPECT_EQ(states, (std::vector<std::string>{as(RenderState::AlphaBlendEnable, 1),
                                                as(RenderState::SrcBlend, kBlendSrcAlpha),
                                                as(RenderState::DestBlend, kBlendInvSrcAlpha),
                                                as(RenderState::CullMode, kCullNone)}));
    // Checked before indexing element 0.
    ASSERT_FALSE(device_.calls().empty());
    EXPECT_EQ(device_.calls()[0].name, "useProgram");
    EXPECT_EQ(device_.count("useProgram"), 1);
}

// end must restore only the states the pass changed, to the values the caller had, whether or not
// a second begin came first.
TEST_F(EffectRuntimeTest, EndPutsBackTheStatesThePassesChanged) {
    struct Row {
        const char* fault;
        // In the false case a second beginTechnique runs while the first pass is still open.
        bool endFirst;  // false: the next technique begins without an end
    };
    const Row kRows[] = {
        {"end leaves the pass's states behind", true},
        {"a begin without an end loses the states saved before", false},
    };
    // Both rows run in the same fixture, so each row first sets CullMode, AlphaBlendEnable and
    // ZFunc to known values.
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.fault);
        device_.setRenderState(RenderState::CullMode, kCullClockwise);
        device_.setRenderState(RenderState::AlphaBlendEnable, 0);
        device_.setRenderState(RenderState::ZFunc, kCmpLessEqual);
        // Blended sets CullMode to None and AlphaBlendEnable to 1, overriding the two values set
        // just above.
        beginTechnique("Blended");
        EXPECT_EQ(device_.getRenderState(RenderState::CullMode), kCullNone);
        EXPECT_EQ(device_.getRenderState(RenderState::AlphaBlendEnable), 1u);
        // The caller's own change of a state the pass does not set stays.
        device_.setRenderState(RenderState::ZFunc, kCmpAlways);
        if (row.endFirst) {
            effect_.endPass();
            effect_.end();
        } else {
            // A second begin of the same technique; one endPass and end must still bring back the
            // values from before the first begin.
            beginTechnique("Blended");
            effect_.endPass();
            effect_.end();
        }
        // CullMode and AlphaBlendEnable come back to the caller's values. SrcBlend was never set
        // by the caller, so it comes back to the device default.
        EXPECT_EQ(device_.getRenderState(RenderState::CullMode), kCullClockwise);
        EXPECT_EQ(device_.getRenderState(RenderState::AlphaBlendEnable), 0u);
        EXPECT_EQ(device_.getRenderState(RenderState::SrcBlend),
                  defaultRenderState(RenderState::SrcBlend));
        // ZFunc is not a Blended state, so the caller's later change to Always must survive end.
        EXPECT_EQ(device_.getRenderState(RenderState::ZFunc), kCmpAlways);
        // Ending twice changes nothing more.
        device_.clearCalls();
        // A second end after a completed end must issue no setRenderState at all.
        effect_.end();
        EXPECT_EQ(device_.count("setRenderState"), 0);
    }
}

// Samplers with filter or address states make the effect call setTextureSampling for their bound
// texture before binding it. A sampler without states makes no sampling call.
TEST(EffectTest, SamplerStatesSampleTheBoundTextureSo) {
    const char* text = R"(param sampler2D Sharp { Filter = Point; Address = Clamp; };
param sampler2D Mirrored { Address = Mirror; };
param sampler2D Plain;
technique T {
    pass {
        vertex <<<
void main() { gl_Position = vec4(0.0); }
        >>>
        fragment <<<
out vec4 result;
void main() {
    result = texture(Sharp, vec2(0.0)) + texture(Mirrored, vec2(0.0)) + texture(Plain, vec2(0.0));
}
        >>>
    }
}
)";
    // A local device rather than the fixture, because this effect has its own source.
    CRecordingRenderDevice device;
    ASSERT_TRUE(device.create(DeviceDesc{}));
    CEffect effect;
    ASSERT_TRUE(effect.loadText(text, "sampling.fx", &device));
    // Default texture descriptors are enough; only the handles matter for the recorded arguments.
    const TextureHandle sharp = device.createTexture(TextureDesc{});
    const TextureHandle mirrored = device.createTexture(TextureDesc{});
    const TextureHandle plain = device.createTexture(TextureDesc{});
    effect.setTexture("Sharp", sharp);
    effect.setTexture("Mirrored", mirrored);
    effect.setTexture("Plain", plain);
    // Clearing here leaves only the calls made from setTechnique on.
    device.clearCalls();
    ASSERT_TRUE(effect.setTechnique(0));
    ASSERT_EQ(effect.begin(), 1);
    ASSERT_TRUE(effect.beginPass(0));
    std::vector<std::string> sampling;
    std::vector<std::string> bound;
    for (const RecordedDeviceCall& call : device.calls()) {
        if (call.name == "setTextureSampling") {
            sampling.push_back(call.args);
        } else if (call.name == "setUniformTexture") {
            bound.push_back(call.args);
        }
    }
    // Matches the recording format "#index.generation filter address", with the enums as ints.
    const auto text3 = [](TextureHandle t, TextureFilter f, TextureAddress a) {
        return "#" + std::to_string(t.index) + "." + std::to_string(t.generation) + " " +
               std::to_string(static_cast<int>(f)) + " " + std::to_string(static_cast<int>(a));
    };
    // The unstated filter is linear, the unstated address wraps; a sampler
    // without states leaves its texture alone.
    EXPECT_EQ(sampling, (std::vector<std::string>{
                            text3(sharp, TextureFilter::Point, TextureAddress::Clamp),
                            text3(mirrored, TextureFilter::Linear, TextureAddress::Mirror)}));
    // All three samplers are bound, including Plain, which has no sampling call.
    EXPECT_EQ(bound.size(), 3u);
    // Sampling comes before the bind it applies to.
    ASSERT_FALSE(device.calls().empty());
    // Both start at calls().size(), meaning none found.
    std::size_t firstSampling = device.calls().size();
    std::size_t firstBind = device.calls().size();
    // Walking backwards makes each index end at the earliest matching call, so the comparison
    // below is between the first sampling call and the first bind.
    for (std::size_t i = device.calls().size(); i-- > 0;) {
        firstSampling = device.calls()[i].name == "setTextureSampling" ? i : firstSampling;
        firstBind = device.calls()[i].name == "setUniformTexture" ? i : firstBind;
    }
    EXPECT_LT(firstSampling, firstBind);
}

// A value set outside a pass is held in the effect and reaches the program at beginPass, together
// with file defaults.
TEST_F(EffectRuntimeTest, ValueSetBeforeBeginIsUploadedAtPassBegin) {
    effect_.setFloat("gain", 5.0f);
    // setFloat alone makes no device call.
    EXPECT_EQ(device_.calls().size(), 0u);
    beginTechnique("Opaque");
    // The recorded float prints as 5, with no decimals.
    EXPECT_EQ(uploads("gain"), (std::vector<std::string>{"setUniformFloats gain 5"}));
    // Defaults from the file reach the program too; vec3s travel as vec4s.
    EXPECT_EQ(uploads("light"), (std::vector<std::string>{"setUniformVec4s light 1 2 3 0"}));
    // A parameter the program never reads is not uploaded.
    EXPECT_TRUE(uploads("unusedHere").empty());
}

// During an open pass, set values reach the device only when commitChanges is called, and a commit
// with nothing changed uploads nothing.
TEST_F(EffectRuntimeTest, ValueSetDuringAPassWaitsForCommit) {
    beginTechnique("Opaque");
    const std::size_t mark = device_.calls().size();
    effect_.setFloat("gain", 7.0f);
    effect_.setBool("shadows", true);
    // Neither setter touched the device.
    EXPECT_EQ(device_.calls().size(), mark);
    effect_.commitChanges();
    EXPECT_EQ(uploads("gain", mark), (std::vector<std::string>{"setUniformFloats gain 7"}));
    // A bool parameter travels as setUniformInt with 1 for true.
    EXPECT_EQ(uploads("shadows", mark), (std::vector<std::string>{"setUniformInt shadows 1"}));
    // Nothing changed since: a second commit uploads nothing.
    const std::size_t afterCommit = device_.calls().size();
    // Only values changed since the last commit are uploaded, so this commit adds no calls.
    effect_.commitChanges();
    EXPECT_EQ(device_.calls().size(), afterCommit);
}

// Values are kept per effect, not per program: gain set while Blended is active (Blended's program
// does not read it) is uploaded when Opaque's pass begins.
TEST_F(EffectRuntimeTest, ValueSetUnderOneTechniqueIsSeenByTheNext) {
    beginTechnique("Blended");
    effect_.setFloat("gain", 3.0f);
    effect_.commitChanges();  // Blended does not read gain
    effect_.endPass();
    effect_.end();
    const std::size_t mark = device_.calls().size();
    beginTechnique("Opaque");
    // Counting from the mark ignores the Blended part of the run.
    EXPECT_EQ(uploads("gain", mark), (std::vector<std::string>{"setUniformFloats gain 3"}));
}

// Unknown names and setters of the wrong kind for a parameter (a texture into a float, a float
// into a sampler) leave the device untouched, even after a commit.
TEST_F(EffectRuntimeTest, UnknownNamesAndWrongKindsAreIgnored) {
    beginTechnique("Opaque");
    const std::size_t mark = device_.calls().size();
    effect_.setFloat("nothing", 1.0f);
    effect_.setMatrix("nothing", nullptr);
    // gain is a float, so a texture handle for it is dropped.
    effect_.setTexture("gain", TextureHandle{3, 1});
    effect_.setFloat("DiffuseTexture", 2.0f);
    effect_.commitChanges();
    // No upload at all follows the commit, so none of the four calls marked anything dirty.
    EXPECT_EQ(device_.calls().size(), mark);
    EXPECT_FALSE(effect_.hasParameter("nothing"));
}

// Array and vector values are stored with each element padded to four floats, like vec4 uniforms.
TEST_F(EffectRuntimeTest, ArraysArePackedByTheirDeclaredType) {
    const float offsets[] = {1, 2, 3, 4, 5, 6, 7, 8};  // two beyond the array
    // offsets is vec2[3]. The 8 inputs fill three elements two floats at a time (1 2, 3 4, 5 6),
    // each padded with two zeros to 12 floats, and 7 and 8 are dropped.
    effect_.setFloatArray("offsets", offsets, 8);
    EXPECT_EQ(effect_.getFloats("offsets"),
              (std::vector<float>{1, 2, 0, 0, 3, 4, 0, 0, 5, 6, 0, 0}));
    const float two[] = {9, 9};
    // light is a vec3 stored as four floats. Writing two changes x and y only, so the stored value
    // goes from 1 2 3 0 to 9 9 3 0.
    effect_.setFloatArray("light", two, 2);  // the third component keeps its value
    EXPECT_EQ(effect_.getFloats("light"), (std::vector<float>{9, 9, 3, 0}));
    // resetParameter puts back the default from the file, {1, 2, 3}, padded with the zero.
    effect_.resetParameter("light");
    EXPECT_EQ(effect_.getFloats("light"), (std::vector<float>{1, 2, 3, 0}));
}

// DiffuseTexture is the only sampler in kTwoTechniques and gets texture unit 0. The upload names
// the unit and then the handle as #index.generation.
TEST_F(EffectRuntimeTest, SamplersKeepOneUnitEach) {
    effect_.setTexture("DiffuseTexture", TextureHandle{4, 2});
    beginTechnique("Opaque");
    EXPECT_EQ(uploads("DiffuseTexture"),
              (std::vector<std::string>{"setUniformTexture DiffuseTexture 0 #4.2"}));
}

// When one technique's program fails to build, loading fails with a single issue for it. That
// technique begins nothing and makes no device calls, and other techniques still work.
TEST(EffectTest, TechniqueWhoseProgramFailedBeginsNothing) {
    CLogCapture log;
    // Fails to build the programs of the technique "Opaque".
    class FailingDevice : public CRecordingRenderDevice {
    public:
        // Calls the base class so the call is still recorded, then returns a null handle for any
        // program whose debug name contains "Opaque".
        ShaderProgramHandle createShaderProgram(const ShaderProgramDesc& desc) override {
            CRecordingRenderDevice::createShaderProgram(desc);
            return desc.debugName.find("Opaque") != std::string::npos ? ShaderProgramHandle{}
                                                                      : ShaderProgramHandle{1, 1};
        }
    } failing;
    ASSERT_TRUE(failing.create(DeviceDesc{}));
    CEffect effect;
    // loadText returns false when any program fails, yet still loads the rest of the effect.
    EXPECT_FALSE(effect.loadText(kTwoTechniques, "two.fx", &failing));
    ASSERT_EQ(effect.getIssues().size(), 1u);
    EXPECT_NE(effect.getIssues()[0].text.find("Opaque"), std::string::npos);
    EXPECT_EQ(effect.getIssues()[0].line, 16);

    failing.clearCalls();
    ASSERT_TRUE(effect.setTechnique(effect.getTechniqueByName("Opaque")));
    // setTechnique accepts the technique, but begin reports zero passes.
    EXPECT_EQ(effect.begin(), 0);
    EXPECT_FALSE(effect.beginPass(0));
    effect.commitChanges();
    // Neither begin, beginPass nor commitChanges touched the device for the failed technique.
    EXPECT_EQ(failing.calls().size(), 0u);
    // The other technique still works.
    ASSERT_TRUE(effect.setTechnique(effect.getTechniqueByName("Blended")));
    EXPECT_EQ(effect.begin(), 1);
    EXPECT_TRUE(effect.beginPass(0));
}

// A junk line inside a pass is one fault, said once at its line: what the
// recovery then stumbles on in that line is not said again, and the state
// or stage on the next line is neither lost nor blamed.
TEST(EffectTest, AJunkLineInAPassIsOneProblemAndCostsNothingAfterIt) {
    struct Row {
        const char* fault;
        const char* junk;
        // When true, the AlphaBlendEnable line is left out, so the junk sits right before the
        // vertex block.
        bool beforeStage;  // the junk stands right before the vertex stage
    };
    const Row rows[] = {
        {"junk characters said once each", "@@@ junk", false},
        {"a junk word ate the next state", "junk", false},
        {"a junk word and a brace said twice", "xyz {", false},
        {"a quote said as a character and a word", "\"x\"", false},
        {"a GLSL line among the states", "vec3 x = 1;", false},
        {"a junk word ate the vertex stage", "junk", true},
        {"junk characters ate the vertex stage", "@@ ##", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        const std::string junk = std::string("        ") + row.junk + "\n";
        const std::string text = std::string(
                                     "technique T {\n"               // 1
                                     "    pass p0 {\n"               // 2
                                     "        ZEnable = true;\n") +  // 3
                                 junk +                              // 4
                                 (row.beforeStage ? "" : "        AlphaBlendEnable = true;\n") +
                                 "        vertex <<<\n"
                                 "void main() { gl_Position = vec4(0.0); }\n"
                                 "        >>>\n"
                                 "        fragment <<<\n"
                                 "out vec4 r;\n"
                                 "void main() { r = vec4(1.0); }\n"
                                 "        >>>\n"
                                 "    }\n"
                                 "}\n";
        CEffect effect;
        EXPECT_FALSE(effect.loadText(text, "junk.fx", nullptr));
        std::string said;
        for (const LoadIssue& issue : effect.getIssues()) {
            said += std::to_string(issue.line) + ": " + issue.text + "\n";
        }
        // The collected text of all issues is printed if there is more than one.
        ASSERT_EQ(effect.getIssues().size(), 1u) << said;
        EXPECT_EQ(effect.getIssues()[0].line, 4) << effect.getIssues()[0].text;
        const int t = effect.getTechniqueByName("T");
        EXPECT_TRUE(effect.isTechniqueUsable(t));
        // The pass must keep ZEnable and, when present, the AlphaBlendEnable after the junk, both
        // as 1, and must stay usable despite the load failing.
        std::vector<std::pair<RenderState, std::uint32_t>> states = {{RenderState::ZEnable, 1}};
        if (!row.beforeStage) {
            states.emplace_back(RenderState::AlphaBlendEnable, 1);
        }
        EXPECT_EQ(effect.getPassStates(t, 0), states);
    }
}

TEST(EffectTest, ParsingGoesOnAfterAProblem) {
    const char* text =
        "param float3 a;\n"
        "param float b = 1;\n"
        "technique T {\n pass {\n  ZFunc = Sometimes;\n"
        "  vertex <<<\nvoid main() { gl_Position = vec4(b); }\n>>>\n"
        "  fragment <<<\nout vec4 r;\nvoid main() { r = vec4(1.0); }\n>>>\n }\n}\n"
        "technique U { pass { vertex <<<\n>>> fragment <<<\n>>> } }\n";
    CLogCapture log;
    CEffect effect;
    EXPECT_FALSE(effect.loadText(text, "two_faults.fx", nullptr));
    // Exactly two issues, so each fault is reported once and recovery adds none.
    ASSERT_EQ(effect.getIssues().size(), 2u);
    EXPECT_EQ(effect.getIssues()[0].line, 1);
    EXPECT_EQ(effect.getIssues()[1].line, 5);
    EXPECT_TRUE(effect.hasParameter("b"));
    // U is the second technique, index 1, so T is kept in spite of its bad state.
    EXPECT_EQ(effect.getTechniqueByName("U"), 1);
}

// Lines pulled in by #include get #line markers for their place in the effect file, so compiler
// messages point into the file.
TEST(EffectTest, IncludedLinesKeepTheirFileLineNumbers) {
    const char* text =
        "common shared <<<\n"                         // 1
        "float twice(float x) { return 2.0 * x; }\n"  // 2
        ">>>\n"                                       // 3
        "technique T {\n"                             // 4
        " pass {\n"                                   // 5
        "  vertex <<<\n"                              // 6
        "#include shared\n"                           // 7
        "void main() {}\n"                            // 8
        ">>>\n"
        "  fragment <<<\nvoid main() {}\n>>>\n }\n}\n";
    CEffect effect;
    ASSERT_TRUE(effect.loadText(text, "lines.fx", nullptr));
    const std::string& vs = effect.getVertexSource(0, 0);
    EXPECT_NE(vs.find("#line 7\n#line 2\nfloat twice"), std::string::npos) << vs;
    EXPECT_NE(vs.find("#line 8\nvoid main() {}"), std::string::npos) << vs;
}

// --- the shipped effect ---

std::string shippedEffectPath() {
    // The source directory macro is defined by the build.
    return std::string(DROVANTA_SOURCE_DIR) + "/data/shaders/render_cartoon.fx";
}

// Every parameter name the game sets on the shipped effect; each must be declared in it.
const char* const kGameParameters[] = {
    "view_proj",
    "current_time",
    "world_light_pos",
    "world_eye_position",
    "light_view_proj",
    "ZMapTexture",
    "WarpTexture",
    "ShadowFadeTexture",
    "world",
    "world_view_proj",
    "bones",
    "compute_shadow",
    "DiffuseTexture",
    "SpecularTexture",
    "NormalTexture",
    "DiffuseTexture2",
    "SpecularTexture2",
    "NormalTexture2",
    "LightmapTexture",
    "SuciedadTexture",
    "MaskTexture",
    "rim_multiplier",
    "alpha_multiplier",
    "RTMainTexture",
    "RT2AddTexture",
    "tinte",
    "SkyTexture",
    "aspect",
    "angle",
    "alpha_top",
    "SpriteTexture",
    "centro",
    "tintado",
    "particle_data",
    "camera_left",
    "camera_up",
    "SampleWeights",
    "SampleOffsets",
    "GaussianBlurTexture",
    "GlowTexture",
    "GodRayTexture",
    "ScreenLightPos",
    "Density",
    "Weight",
    "Decay",
    "Exposure",
    "RadialTexture",
    "target",
    "strength",
    "TexelSize",
    "ScratchTexture",
    "NoiseTexture",
    "Speed1",
    "Speed2",
    "ScratchIntensity",
    "IS",
};

// What the game feeds each technique, which its shaders must read.
struct TechniqueInputs {
    // Name looked up with getTechniqueByName.
    const char* technique;
    // Parameters that pass 0 of the technique must actually read.
    std::vector<const char*> params;
};

// Per technique, the inputs whose absence would mean the game's values are silently lost.
const TechniqueInputs kTechniqueInputs[] = {
    {"RenderObjeto",
     {"world", "world_view_proj", "DiffuseTexture", "SpecularTexture", "NormalTexture",
      "world_light_pos", "world_eye_position", "rim_multiplier", "alpha_multiplier"}},
    {"RenderPersonaje", {"bones", "view_proj", "DiffuseTexture", "rim_multiplier"}},
    {"RenderLaser", {"world_view_proj", "DiffuseTexture"}},
    {"RenderEscenario",
     {"world", "world_view_proj", "DiffuseTexture", "LightmapTexture", "SuciedadTexture",
      "compute_shadow", "ZMapTexture", "light_view_proj", "ShadowFadeTexture"}},
    {"RenderTerreno",
     {"DiffuseTexture", "DiffuseTexture2", "SpecularTexture", "SpecularTexture2", "MaskTexture",
      "LightmapTexture", "compute_shadow", "ZMapTexture", "NormalTexture", "NormalTexture2"}},
    {"RenderTerrenoLlano",
     {"DiffuseTexture", "DiffuseTexture2", "SpecularTexture", "SpecularTexture2", "MaskTexture",
      "LightmapTexture", "compute_shadow", "ZMapTexture", "NormalTexture", "NormalTexture2"}},
    {"RenderEscenarioTransparente",
     {"LightmapTexture", "SuciedadTexture", "compute_shadow", "alpha_multiplier"}},
    {"RenderPersonajeTransparente", {"bones", "view_proj", "alpha_multiplier"}},
    {"RenderObjetoTransparente", {"world_view_proj", "alpha_multiplier"}},
    {"RenderWater", {"LightmapTexture", "current_time", "DiffuseTexture"}},
    {"ComputeZObjetoTech", {"world_view_proj"}},
    {"ComputeZPersonajeTech", {"bones", "view_proj"}},
    {"AcumTech", {"RTMainTexture", "RT2AddTexture"}},
    {"FinalFBTech", {"RTMainTexture", "tinte"}},
    {"SkyBoxTech", {"world_view_proj", "SkyTexture"}},
    {"ParticlesTech",
     {"particle_data", "camera_left", "camera_up", "current_time", "view_proj", "DiffuseTexture"}},
    {"SpriteTech",
     {"aspect", "angle", "alpha_top", "SpriteTexture", "MaskTexture", "centro", "tintado"}},
    {"RenderGrass", {"DiffuseTexture", "view_proj", "current_time"}},
    {"GaussianBlur", {"SampleWeights", "SampleOffsets", "GaussianBlurTexture"}},
    {"GaussianBlurNarrow", {"SampleWeights", "SampleOffsets", "GaussianBlurTexture"}},
    {"Glow", {"GlowTexture"}},
    {"GodRay", {"GodRayTexture", "ScreenLightPos", "Density", "Weight", "Decay", "Exposure"}},
    {"RadialBlur", {"RadialTexture", "target", "strength", "TexelSize"}},
    {"ScratchMovie",
     {"ScratchTexture", "NoiseTexture", "Speed1", "Speed2", "ScratchIntensity", "IS"}},
};

// Parses the shipped effect without a device, then checks that the declared parameters and each
// technique's pass 0 reads match the two tables above.
TEST(EffectTest, ShippedEffectParsesAndHasWhatTheGameUses) {
    CEffect effect;
    // On failure the first issue's text is printed.
    ASSERT_TRUE(effect.loadFile(shippedEffectPath(), nullptr))
        << (effect.getIssues().empty() ? "" : effect.getIssues()[0].text);
    for (const char* name : kGameParameters) {
        EXPECT_TRUE(effect.hasParameter(name)) << name;
    }
    for (const TechniqueInputs& inputs : kTechniqueInputs) {
        const int technique = effect.getTechniqueByName(inputs.technique);
        EXPECT_GE(technique, 0) << inputs.technique;
        for (const char* param : inputs.params) {
            // passUsesParameter reports whether pass 0's shaders read the named parameter.
            EXPECT_TRUE(effect.passUsesParameter(technique, 0, param))
                << inputs.technique << " ignores " << param;
        }
    }
    // The skinning palette holds 80 bones of three rows and the particle
    // batch 20 particles.
    EXPECT_EQ(effect.getFloats("bones").size(), 80u * 3u * 4u);
    // Each particle takes eight floats, so 20 particles give 160.
    EXPECT_EQ(effect.getFloats("particle_data").size(), 20u * 8u);
}

// The one test that builds every program on the real device.
// A GLSL mistake on the real compiler is kept with the effect file's name
// and the line of the mistake in that file, not in the generated GLSL; the
// effect says nothing itself (its owner says it, once).
TEST(EffectTest, GlslCompileErrorKeepsTheEffectFileLineForItsOwnerToSay) {
    // Opens a hidden 16 by 16 GL context whose device compiles real GLSL.
    renderfixtures::HeadlessGL gl;
    ASSERT_TRUE(gl.open(16, 16));
    CGLRenderDevice& device = gl.device();
    const char* text = R"(param float gain = 1.0;
technique Broken {
    pass p0 {
        ZEnable = false;
        vertex <<<
layout(location = 0) in vec3 inPosition;
void main() { gl_Position = vec4(inPosition, gain); }
        >>>
        fragment <<<
out vec4 result;
void main() { result = vec4(no_such_name); }
        >>>
    }
}
)";
    // Standard error is captured to prove the effect itself prints nothing for the failure.
    testing::internal::CaptureStderr();
    CEffect effect;
    EXPECT_FALSE(effect.loadText(text, "broken.fx", &device));
    const std::string err = testing::internal::GetCapturedStderr();
    // The issue must be kept in getIssues only; nothing is written to standard error.
    EXPECT_EQ(err, "");
    ASSERT_EQ(effect.getIssues().size(), 1u);
    const LoadIssue& issue = effect.getIssues()[0];
    EXPECT_EQ(issue.file, "broken.fx");
    // The undeclared name sits on line 11 of the effect file.
    EXPECT_EQ(issue.line, 11);
    EXPECT_NE(issue.text.find("no_such_name"), std::string::npos) << issue.text;
    // The issue names the technique in single quotes.
    EXPECT_NE(issue.text.find("'Broken'"), std::string::npos) << issue.text;
    EXPECT_FALSE(effect.isTechniqueUsable(effect.getTechniqueByName("Broken")));
    // The effect is released before the device, whose programs it holds.
    effect.release();
    device.release();
}

// The core profile has no alpha test: the effect compiles it into the
// fragment stage. Drawn for real, the 8-bit alpha decides.
TEST(EffectTest, AlphaTestDiscardsWhatFailsTheReference) {
    // Draws a full-screen triangle with each of two techniques and checks whether the centre pixel
    // turned red.
    renderfixtures::HeadlessGL gl;
    ASSERT_TRUE(gl.open(16, 16));
    CGLRenderDevice& device = gl.device();
    // The common vertex stage builds the triangle (-1,-1), (3,-1), (-1,3) from gl_VertexID, so no
    // vertex buffer is needed and the 16 by 16 target is fully covered.
    const char* text = R"(param float alpha;
common fullscreen <<<
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    gl_Position = vec4(p, 0.5, 1.0);
}
>>>
technique Greater {
    pass {
        ZEnable = false;
        CullMode = None;
        AlphaTestEnable = true;
        AlphaRef = 128;
        AlphaFunc = Greater;
        vertex <<<
#include fullscreen
        >>>
        fragment <<<
out vec4 colour;
void main() { colour = vec4(1.0, 0.0, 0.0, alpha); }
        >>>
    }
}
technique Off {
    pass {
        ZEnable = false;
        CullMode = None;
        AlphaRef = 128;
        AlphaFunc = Greater;
        vertex <<<
#include fullscreen
        >>>
        fragment <<<
out vec4 colour;
void main() { colour = vec4(1.0, 0.0, 0.0, alpha); }
        >>>
    }
}
)";
    CEffect effect;
    ASSERT_TRUE(effect.loadText(text, "alpha.fx", &device));
    struct Row {
        const char* fault;
        const char* technique;
        float alpha;
        bool drawn;
    };
    // With Greater and reference 128, only alpha 129/255 leaves red 255 at the centre; alpha
    // exactly 128/255 or 0.1 leaves it at 0. Off sets AlphaRef and AlphaFunc without
    // AlphaTestEnable, so 0.1 still draws.
    const Row kRows[] = {
        {"an alpha above the reference is discarded", "Greater", 129.0f / 255.0f, true},
        {"an alpha equal to the reference passes a strict test", "Greater", 128.0f / 255.0f, false},
        {"a low alpha is drawn", "Greater", 0.1f, false},
        {"a pass without the test discards", "Off", 0.1f, true},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.fault);
        ASSERT_TRUE(device.beginScene());
        // The red byte of this clear colour reads back as 0, so 0 means nothing was drawn.
        device.clear(kClearTarget, 0xFF0000FF, 1.0f, 0);
        effect.setFloat("alpha", row.alpha);
        ASSERT_TRUE(effect.setTechnique(effect.getTechniqueByName(row.technique)));
        ASSERT_EQ(effect.begin(), 1);
        ASSERT_TRUE(effect.beginPass(0));
        // Three vertices for the triangle built in the vertex stage.
        device.draw(PrimitiveType::Triangles, 0, 3);
        effect.endPass();
        effect.end();
        device.endScene();
        std::vector<std::uint8_t> rgba;
        int w = 0;
        int h = 0;
        ASSERT_TRUE(device.readPixels(RenderTargetHandle{}, rgba, w, h));
        // Offset (8 * 16 + 8) * 4 is the red byte of pixel (8, 8) in the 16-wide RGBA read-back.
        EXPECT_EQ(rgba[(8 * 16 + 8) * 4], row.drawn ? 255 : 0);
    }
    effect.release();
    device.release();
}

// Builds every program of the shipped effect on real GL, then renders sprite, final and cartoon
// passes and checks the pixels.
TEST(EffectTest, ShippedEffectBuildsOnTheGLDevice) {
    renderfixtures::HeadlessGL gl;
    ASSERT_TRUE(gl.open(64, 32));
    CGLRenderDevice& device = gl.device();
    CEffect effect;
    const bool ok = effect.loadFile(shippedEffectPath(), &device);
    for (const LoadIssue& issue : effect.getIssues()) {
        ADD_FAILURE() << issue.file << ":" << issue.line << ": " << issue.text;
    }
    EXPECT_TRUE(ok);
    // Every technique must begin with one pass and begin pass 0 on the real device.
    for (int t = 0; t < effect.getTechniqueCount(); ++t) {
        SCOPED_TRACE(effect.getTechniqueName(t));
        ASSERT_TRUE(effect.setTechnique(t));
        EXPECT_EQ(effect.begin(), 1);
        EXPECT_TRUE(effect.beginPass(0));
        effect.endPass();
        effect.end();
    }

    // A red sprite over the top half of a grey render target, then the final
    // pass halves red through the tint: checks the sprite placement, the
    // render-target orientation and vectors reaching their uniforms.
    const float quads[] = {
        -1, 1, 0.5f, 0, 0, 1, 1, 0.5f, 1, 0, -1, -1, 0.5f, 0, 1, 1, -1, 0.5f, 1, 1,  // screen
        -1, 1, 0.5f, 0, 0, 1, 1, 0.5f, 1, 0, -1, 0,  0.5f, 0, 1, 1, 0,  0.5f, 1, 1,  // top half
    };
    // quads holds eight vertices of five floats (position xyz, texcoord uv): four covering the
    // screen, then four covering the top half, from y 1 down to 0.
    VertexBufferDesc vbDesc;
    vbDesc.sizeBytes = sizeof quads;
    vbDesc.initialData = quads;
    const VertexBufferHandle vb = device.createVertexBuffer(vbDesc);
    VertexLayoutDesc layoutDesc;
    layoutDesc.elements = {{VertexSemantic::Position, VertexType::Float3, 0},
                           {VertexSemantic::TexCoord0, VertexType::Float2, 12}};
    // Three position floats and two texcoord floats make 20 bytes; the texcoord starts at byte 12.
    layoutDesc.stride = 20;
    const VertexLayoutHandle layout = device.createVertexLayout(layoutDesc);
    const TextureHandle white = device.createTexture(TextureDesc{});
    const std::uint8_t texel[4] = {255, 255, 255, 255};
    ASSERT_TRUE(device.uploadTexture(white, 0, 0, texel, 4));
    RenderTargetDesc rtDesc;
    rtDesc.width = 16;
    rtDesc.height = 16;
    rtDesc.depthBuffer = false;
    const RenderTargetHandle target = device.createRenderTarget(rtDesc);

    ASSERT_TRUE(device.beginScene());
    device.setRenderTarget(target);
    device.clear(kClearTarget, 0xFF404040, 1.0f, 0);
    device.setVertexBuffer(vb, layout);
    // The one-texel white texture serves as both sprite and mask, so the sprite shows pure
    // tintado.
    effect.setTexture("SpriteTexture", white);
    effect.setTexture("MaskTexture", white);
    // A full threshold shows even the white mask's texels.
    effect.setFloat("alpha_top", 1.0f);
    const float red[] = {1, 0, 0, 1};
    effect.setFloatArray("tintado", red, 4);
    const float centre[] = {0.0f, 0.5f};
    effect.setFloatArray("centro", centre, 2);
    ASSERT_TRUE(effect.setTechnique(effect.getTechniqueByName("SpriteTech")));
    ASSERT_EQ(effect.begin(), 1);
    ASSERT_TRUE(effect.beginPass(0));
    // Starts at vertex 4, drawing the top-half strip into the grey target.
    device.draw(PrimitiveType::TriangleStrip, 4, 4);
    effect.endPass();
    effect.end();

    // A null handle selects the default framebuffer for the final pass.
    device.setRenderTarget(RenderTargetHandle{});
    device.clear(kClearTarget, 0xFF000000, 1.0f, 0);
    ASSERT_TRUE(effect.setTechnique(effect.getTechniqueByName("FinalFBTech")));
    ASSERT_EQ(effect.begin(), 1);
    ASSERT_TRUE(effect.beginPass(0));
    effect.setTexture("RTMainTexture", device.getRenderTargetTexture(target));
    const float tint[] = {0.5f, 1.0f, 1.0f};
    effect.setFloatArray("tinte", tint, 3);
    // These parameters were set inside an open pass, so they reach the program only through this
    // commit.
    effect.commitChanges();
    device.draw(PrimitiveType::TriangleStrip, 0, 4);
    effect.endPass();
    effect.end();
    device.endScene();

    std::vector<std::uint8_t> rgba;
    int w = 0;
    int h = 0;
    ASSERT_TRUE(device.readPixels(RenderTargetHandle{}, rgba, w, h));
    // Index of pixel (x, y) in the w-wide RGBA read-back, returning red, green and blue.
    const auto at = [&](int x, int y) {
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                               static_cast<std::size_t>(x)) *
                              4;
        return std::vector<int>{rgba[i], rgba[i + 1], rgba[i + 2]};
    };
    const std::vector<int> top = at(32, 4);
    const std::vector<int> bottom = at(32, 28);
    // Top half: red 255 from the sprite times the tint's 0.5 gives about 128, with green and blue
    // 0.
    EXPECT_NEAR(top[0], 128, 2);
    EXPECT_EQ(top[1], 0);
    EXPECT_EQ(top[2], 0);
    // Bottom half: the grey clear reads as 64 per channel, and the tint halves red to about 32.
    EXPECT_NEAR(bottom[0], 32, 2);
    EXPECT_NEAR(bottom[1], 64, 2);
    EXPECT_NEAR(bottom[2], 64, 2);

    // The cartoon material: a face turned to the light is brighter than one
    // turned away, which still shows its ambient and rim light.
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Light and eye both sit at z = 100, in front of the face.
    const float lightAndEye[] = {0.0f, 0.0f, 100.0f};
    effect.setMatrix("world", identity);
    effect.setMatrix("world_view_proj", identity);
    effect.setFloatArray("world_light_pos", lightAndEye, 3);
    effect.setFloatArray("world_eye_position", lightAndEye, 3);
    effect.setTexture("DiffuseTexture", white);
    // Draws one full-screen quad with normal (0, 0, nz) through RenderObjeto and returns the red
    // byte of the centre pixel, or 0 if read-back gave nothing.
    const auto litRed = [&](float nz) {
        const float face[] = {-1, 1,  0.5f, 0, 0, nz, 0, 0, 1, 1,  0.5f, 0, 0, nz, 1, 0,
                              -1, -1, 0.5f, 0, 0, nz, 0, 1, 1, -1, 0.5f, 0, 0, nz, 1, 1};
        VertexBufferDesc desc;
        desc.sizeBytes = sizeof face;
        desc.initialData = face;
        const VertexBufferHandle buffer = device.createVertexBuffer(desc);
        VertexLayoutDesc faceLayout;
        faceLayout.elements = {{VertexSemantic::Position, VertexType::Float3, 0},
                               {VertexSemantic::Normal, VertexType::Float3, 12},
                               {VertexSemantic::TexCoord0, VertexType::Float2, 24}};
        // Position, normal and texcoord make 3 + 3 + 2 floats, 32 bytes, with the normal at byte
        // 12 and the texcoord at 24.
        faceLayout.stride = 32;
        const VertexLayoutHandle faceLayoutHandle = device.createVertexLayout(faceLayout);
        device.beginScene();
        // Depth is cleared too, so each call starts from an empty depth buffer.
        device.clear(kClearTarget | kClearDepth, 0xFF000000, 1.0f, 0);
        device.setVertexBuffer(buffer, faceLayoutHandle);
        effect.setTechnique(effect.getTechniqueByName("RenderObjeto"));
        effect.begin();
        effect.beginPass(0);
        device.draw(PrimitiveType::TriangleStrip, 0, 4);
        effect.endPass();
        effect.end();
        device.endScene();
        std::vector<std::uint8_t> pixels;
        int pw = 0;
        int ph = 0;
        device.readPixels(RenderTargetHandle{}, pixels, pw, ph);
        device.destroyVertexBuffer(buffer);
        device.destroyVertexLayout(faceLayoutHandle);
        // (16 * 64 + 32) * 4 is the red byte of pixel (32, 16), the centre of the 64 by 32 back
        // buffer.
        return pixels.empty() ? 0 : static_cast<int>(pixels[(16 * 64 + 32) * 4]);
    };
    const int towards = litRed(1.0f);
    const int away = litRed(-1.0f);
    // The face turned away keeps red above 40, and the face turned towards the light is more than
    // 40 brighter than that.
    EXPECT_GT(away, 40);
    EXPECT_GT(towards, away + 40);

    effect.release();
    device.release();
}

}  // namespace
