/*
 * Exercises CShader end to end against a recording device: reading effect text, a technique list
 * that maps names to ids, and render.xml defaults and settings, then what reaches the program when
 * techniques begin and items draw. The ShaderTest fixture loads kEffect, kTechniques and
 * kRenderXml once per test with a sink attached, and tests read the recorded setUniform calls back
 * through uploads() after clearCalls. Override tests need beginTechniqueWithDefaults before
 * drawItem, since defaults are what an item without overrides falls back to. Later suites cover
 * loss reports for required techniques, the shipped data, the effect cache and the bone palette
 * layout.
 */
#include "base/Log.h"
#include "base/XMLWriter.h"
#include "platform/Effect.h"
#include "platform/RecordingRenderDevice.h"
#include "render/EffectCache.h"
#include "render/IRenderSettingsSink.h"
#include "render/Shader.h"
#include "render/ShaderParam.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Five parameters with effect-file defaults, plus a common block pulled into both vertex stages by
// #include body; Uno and Dos have one pass each, which is why the cache test expects two programs.
const char* kEffect = R"(
param float rim_multiplier = 0.5;
param float alpha_multiplier = 1.0;
param float pulse = 0.25;
param vec4 light_color;
param vec3 ambient_cube[6];
common body <<<
void main() {
    gl_Position = vec4(rim_multiplier, alpha_multiplier, pulse, 1.0) + light_color +
                  ambient_cube[0];
}
>>>
technique Uno { pass { vertex <<<
#include body
>>> fragment <<<
out vec4 r; void main() { r = vec4(1.0); }
>>> } }
technique Dos { pass { vertex <<<
#include body
>>> fragment <<<
out vec4 r; void main() { r = vec4(1.0); }
>>> } }
)";

// Dos comes first in the document, but techId decides the slot, so names come out as Uno then Dos.
const char* kTechniques =
    "<t>\n<Technique name='Dos' techId='1'/>\n<Technique name='Uno' techId='0'/>\n</t>\n";

// render.xml replaces rim_multiplier's 0.5 with 0 and leaves pulse alone, while light, zprepass
// and glow go to the settings sink rather than to effect parameters.
const char* kRenderXml = R"(<render>
<Param type="float" name="rim_multiplier" value="0"/>
<Param type="float" name="alpha_multiplier" value="1"/>
<light posicion="1 2 3"/>
<zprepass value="true"/>
<glow difuminado="2.5"/>
</render>
)";

// Keeps every call in order rather than only the last value, so tests can check how many times a
// setting was pushed as well as what it was.
struct RecordingSink : IRenderSettingsSink {
    void setLightPosition(const Vec3& position) override { light.push_back(position); }
    void setZPrepass(bool enabled) override { zprepass.push_back(enabled); }
    void setGlowBlur(float amount) override { glow.push_back(amount); }
    std::vector<Vec3> light;
    std::vector<bool> zprepass;
    std::vector<float> glow;
};

class ShaderTest : public testing::Test {
protected:
    // The sink must be attached before loadFromText, or the settings read during this load never
    // reach sink_; a failed load prints the first issue's text.
    void SetUp() override {
        ASSERT_TRUE(device_.create(DeviceDesc{}));
        shader_.setSettingsSink(&sink_);
        ASSERT_TRUE(shader_.loadFromText(&device_, kEffect, kTechniques, kRenderXml))
            << (shader_.getIssues().empty() ? "" : shader_.getIssues()[0].text);
    }

    // Uploads of one uniform recorded since the last clearCalls.
    std::vector<std::string> uploads(const std::string& uniform) const {
        // Only calls recorded since the last clearCalls are seen, so a test clears just before the
        // step it measures.
        std::vector<std::string> found;
        for (const RecordedDeviceCall& call : device_.calls()) {
            // Both checks are starts-with tests; the space after the uniform name keeps "pulse"
            // from also matching a longer name that begins with it.
            if (call.name.rfind("setUniform", 0) == 0 && call.args.rfind(uniform + " ", 0) == 0) {
                // What is left after the name and the space is the value as the device printed it,
                // e.g. "0.8" or "0.25".
                found.push_back(call.args.substr(uniform.size() + 1));
            }
        }
        return found;
    }

    // One item's draw as the passes make it: overrides, commit.
    void drawItem(const std::vector<IShaderParam*>& params) {
        // Uploads happen at commitChanges, so an override applied here and an equal one on the
        // next item can still produce a single upload.
        shader_.applyObjectParams(params);
        shader_.commitChanges();
    }

    // Members are destroyed in reverse order, so shader_ goes before sink_ and device_, which it
    // points at.
    CLogCapture log_;
    CRecordingRenderDevice device_;
    RecordingSink sink_;
    CShader shader_{"test"};
};

TEST_F(ShaderTest, TechniqueIdsPlaceNamesWhateverTheDocumentOrder) {
    // Names follow techId order, not the order of the elements in kTechniques.
    EXPECT_EQ(shader_.getTechniqueNames(), (std::vector<std::string>{"Uno", "Dos"}));
    EXPECT_EQ(shader_.getTechniqueIndex("Dos"), 1u);
    // An unknown name gives the count of techniques, here 2, one past the last valid index.
    EXPECT_EQ(shader_.getTechniqueIndex("Tres"), 2u);
    device_.clearCalls();
    // Beginning that out-of-range index must do nothing: no program is bound and no technique
    // counts as begun.
    shader_.beginTechnique(shader_.getTechniqueIndex("Tres"));
    EXPECT_FALSE(shader_.isTechniqueBegun());
    EXPECT_EQ(device_.count("useProgram"), 0);
}

// One malformed technique list: a label, the XML, the line of the first issue, a phrase its text
// must hold, and the names left afterwards.
struct BadList {
    const char* fault;
    const char* xml;
    int line;
    const char* mentions;
    std::vector<std::string> names;
};

// The name vector has one slot per <Technique> element, and a bad id never writes outside it: an
// id of 2 in a two-entry list leaves slot 1 empty, and a repeated id 0 lets the later Dos take
// slot 0 and leaves slot 1 empty.
TEST(ShaderTechniqueListTest, BadIdsAreReportedAndNeverWrittenOutOfBounds) {
    const BadList kCases[] = {
        {"id past the end",
         "<t>\n<Technique name='Uno' techId='0'/>\n<Technique name='Dos' "
         "techId='2'/>\n</t>",
         3,
         "outside 0..1",
         {"Uno", ""}},
        {"negative id", "<t>\n\n<Technique name='Uno' techId='-1'/>\n</t>", 3, "outside", {""}},
        {"id missing", "<t>\n<Technique name='Uno'/>\n</t>", 2, "999999", {""}},
        {"id given twice",
         "<t>\n<Technique name='Uno' techId='0'/>\n<Technique name='Dos' "
         "techId='0'/>\n</t>",
         3,
         "already given to 'Uno'",
         {"Dos", ""}},
    };
    for (const BadList& c : kCases) {
        SCOPED_TRACE(c.fault);
        CLogCapture log;
        CShader shader("test");
        // The issue carries the file name passed in here, and the same phrase must also be logged
        // as a warning.
        EXPECT_FALSE(shader.loadTechniquesText(c.xml, "list.xml"));
        const std::vector<LoadIssue> issues = shader.getIssues();
        ASSERT_FALSE(issues.empty());
        EXPECT_EQ(issues[0].file, "list.xml");
        EXPECT_EQ(issues[0].line, c.line);
        EXPECT_NE(issues[0].text.find(c.mentions), std::string::npos) << issues[0].text;
        EXPECT_EQ(shader.getTechniqueNames(), c.names);
        EXPECT_TRUE(log.contains(c.mentions, LogLevel::Warning)) << "no log line";
    }
}

TEST_F(ShaderTest, LaterParamOfTheSameNameWins) {
    // Two Params named pulse; the value from the later element is the one the effect gets.
    ASSERT_TRUE(shader_.loadParamsText(
        "<render>\n<Param type='float' name='pulse' value='1'/>\n"
        "<Param type='float' name='pulse' value='2'/>\n"
        "<light posicion='0 0 0'/><zprepass value='0'/><glow difuminado='1'/></render>",
        "render.xml"));
    // Defaults are pushed to the effect when a technique begins with them, and getFloats reads
    // back what the effect holds.
    shader_.beginTechniqueWithDefaults(0);
    EXPECT_EQ(shader_.getEffect()->getFloats("pulse"), std::vector<float>{2.0f});
}

struct BadParam {
    const char* fault;
    const char* element;
    const char* mentions;
};

// Each case puts its bad element on the third line of the text, after <render> and <light>, and
// exactly one issue is expected. This shows that the other elements raise nothing and that each
// load replaces the previous load's issues on the shared shader_.
TEST_F(ShaderTest, BadParamsAreReportedWithTheirLine) {
    const BadParam kCases[] = {
        {"unknown type word", "<Param type='double' name='pulse' value='1'/>", "double"},
        {"short ambient map", "<Param type='ambient_map' name='ambient_cube' value='255 0 51'/>",
         "expected the numbers of type ambient_map, found '255 0 51'"},
        {"short colour", "<Param type='color' name='light_color' value='255 255'/>",
         "expected the numbers of type color, found '255 255'"},
        {"colour with a word", "<Param type='color' name='light_color' value='255 red 0 255'/>",
         "found '255 red 0 255'"},
        {"float with a unit", "<Param type='float' name='pulse' value='2px'/>", "found '2px'"},
        {"name the effect lacks", "<Param type='float' name='nada' value='1'/>", "no such"},
    };
    for (const BadParam& c : kCases) {
        SCOPED_TRACE(c.fault);
        // The light, zprepass and glow elements are present so that the bad Param is the only
        // fault in the text.
        const std::string xml = std::string("<render>\n<light posicion='0 0 0'/>\n") + c.element +
                                "\n<zprepass value='0'/><glow difuminado='1'/></render>";
        CLogCapture log;
        EXPECT_FALSE(shader_.loadParamsText(xml, "render.xml"));
        EXPECT_TRUE(log.contains(c.mentions, LogLevel::Warning)) << "no log line";
        const std::vector<LoadIssue> issues = shader_.getIssues();
        ASSERT_EQ(issues.size(), 1u);
        EXPECT_EQ(issues[0].line, 3);
        EXPECT_NE(issues[0].text.find(c.mentions), std::string::npos) << issues[0].text;
    }
}

TEST_F(ShaderTest, ShortAmbientMapKeepsItsNumbersAndZeroesTheRest) {
    // The load's failure is ignored here: the short value is reported as an issue but its numbers
    // are still kept.
    shader_.loadParamsText(
        "<render><Param type='ambient_map' name='ambient_cube' value='255 0 51'/></render>",
        "render.xml");
    shader_.beginTechniqueWithDefaults(0);
    // The six-entry array reads back as 24 floats; the three given numbers fill the first three
    // places, scaled by 1/255 (255 becomes 1.0, 51 becomes 0.2), and everything after them is
    // zero.
    std::vector<float> expected(24, 0.0f);
    expected[0] = 1.0f;
    expected[2] = 0.2f;
    EXPECT_EQ(shader_.getEffect()->getFloats("ambient_cube"), expected);
}

TEST_F(ShaderTest, RenderSettingsReachTheSinkAndMissingOnesAreReset) {
    // These values come from SetUp's load of kRenderXml: one light position, zprepass true, glow
    // 2.5.
    ASSERT_EQ(sink_.light.size(), 1u);
    EXPECT_EQ(sink_.light[0], Vec3(1, 2, 3));
    EXPECT_EQ(sink_.zprepass, std::vector<bool>{true});
    EXPECT_EQ(sink_.glow, std::vector<float>{2.5f});

    // An empty <render/> reports one issue for each of the three missing elements.
    EXPECT_FALSE(shader_.loadParamsText("<render/>", "render.xml"));
    EXPECT_EQ(shader_.getIssues().size(), 3u);
    EXPECT_EQ(sink_.light.size(), 1u);  // no default position: left where it was
    // zprepass and glow are pushed again with their reset values, while the light position has no
    // reset and so gets no call.
    EXPECT_EQ(sink_.zprepass, (std::vector<bool>{true, false}));
    EXPECT_EQ(sink_.glow, (std::vector<float>{2.5f, 3.1f}));
}

TEST_F(ShaderTest, DefaultsReachTheProgramWhenATechniqueBeginsWithThem) {
    // Clearing first means that only the uploads made by this begin are counted, so each value
    // must appear exactly once.
    device_.clearCalls();
    shader_.beginTechniqueWithDefaults(shader_.getTechniqueIndex("Dos"));
    ASSERT_TRUE(shader_.isTechniqueBegun());
    // render.xml's 0 replaces the effect file's 0.5; pulse keeps the file's value.
    EXPECT_EQ(uploads("rim_multiplier"), std::vector<std::string>{"0"});
    EXPECT_EQ(uploads("pulse"), std::vector<std::string>{"0.25"});
}

TEST_F(ShaderTest, OverrideFallsBackToTheDefaultOnTheNextItemWithoutParams) {
    shader_.beginTechniqueWithDefaults(0);
    // A per-item override for rim_multiplier, whose render.xml default is 0.
    TShaderParamFLOAT rim("rim_multiplier", 0.8f);
    device_.clearCalls();
    drawItem({&rim});
    // An item with no parameters must upload the default again instead of inheriting the previous
    // item's 0.8.
    drawItem({});
    EXPECT_EQ(uploads("rim_multiplier"), (std::vector<std::string>{"0.8", "0"}));
}

TEST_F(ShaderTest, EqualConsecutiveOverridesCallTheEffectOnce) {
    shader_.beginTechniqueWithDefaults(0);
    // Here the first and second overrides are separate objects with equal values, so only the
    // value can tell the shader that nothing changed.
    device_.clearCalls();
    {
        // The first item's parameter is gone before the second draws.
        auto first = std::make_unique<TShaderParamFLOAT>("rim_multiplier", 0.8f);
        // The first parameter is freed at the end of this scope, so the shader cannot rely on
        // reading that object again when the next item is compared.
        drawItem({first.get()});
    }
    TShaderParamFLOAT second("rim_multiplier", 0.8f);
    drawItem({&second});
    drawItem({&second});
    // Three items carry the same 0.8, yet only one upload is recorded.
    EXPECT_EQ(uploads("rim_multiplier"), std::vector<std::string>{"0.8"});
}

TEST_F(ShaderTest, NameOverriddenEarlierButNotNowReturnsToItsDefault) {
    shader_.beginTechniqueWithDefaults(0);
    TShaderParamFLOAT rim("rim_multiplier", 0.8f);
    TShaderParamFLOAT alpha("alpha_multiplier", 0.3f);
    device_.clearCalls();
    drawItem({&rim, &alpha});
    // The second item drops rim but keeps alpha: rim returns to its default 0, and alpha,
    // unchanged at 0.3, is not uploaded again.
    drawItem({&alpha});
    EXPECT_EQ(uploads("rim_multiplier"), (std::vector<std::string>{"0.8", "0"}));
    EXPECT_EQ(uploads("alpha_multiplier"), std::vector<std::string>{"0.3"});
}

TEST_F(ShaderTest, OverrideWithoutRenderXmlDefaultReturnsToTheEffectsOwnValue) {
    shader_.beginTechniqueWithDefaults(0);
    TShaderParamFLOAT pulse("pulse", 4.0f);
    device_.clearCalls();
    drawItem({&pulse});
    drawItem({});
    // pulse has no render.xml entry, so after the override it returns to the effect file's own
    // 0.25.
    EXPECT_EQ(uploads("pulse"), (std::vector<std::string>{"4", "0.25"}));
}

TEST_F(ShaderTest, OverrideLeftAtALevelLoadDoesNotOutliveIt) {
    shader_.beginTechniqueWithDefaults(0);
    TShaderParamFLOAT pulse("pulse", 4.0f);
    drawItem({&pulse});
    // Reloading the parameters while the pulse override is still remembered must drop that
    // override.
    ASSERT_TRUE(shader_.loadParamsText(kRenderXml, "render.xml"));
    device_.clearCalls();
    shader_.beginTechniqueWithDefaults(0);
    drawItem({});
    // Only the begin after the reload uploads pulse, and with 0.25; the item without params finds
    // nothing left over to reset.
    EXPECT_EQ(uploads("pulse"), std::vector<std::string>{"0.25"});
}

TEST(ShaderParamTest, EqualsComparesValueAndClass) {
    TShaderParamFLOAT a("x", 1.0f);
    TShaderParamFLOAT b("x", 1.0f);
    TShaderParamFLOAT nan("x", std::nanf(""));
    TShaderParamVECTOR3 v("x");
    EXPECT_TRUE(a.equals(b));
    // Float comparison makes NaN unequal to itself, so a NaN parameter never counts as equal to
    // anything.
    EXPECT_FALSE(nan.equals(nan));
    // Same name and class-sensitive comparison: a float and a vector3 differ whichever side calls
    // equals.
    EXPECT_FALSE(a.equals(v));
    EXPECT_FALSE(v.equals(a));
}

TEST(ShaderParamTest, WrittenParamsReadBackEqual) {
    TShaderParamFLOAT f("rim_multiplier", 0.375f);
    TShaderParamColor c("light_color");
    // The colour and ambient-map values are whole multiples of 1/255, matching the 0-255 numbers
    // those types use in render.xml, so the written text can read back exactly; the float and
    // vector values are exactly representable in binary.
    c.value = Vec4(1.0f, 51.0f / 255.0f, 0.0f, 128.0f / 255.0f);
    TShaderParamVECTOR3 v("sun");
    v.value = Vec3(-1.5f, 2.25f, 1000.0f);
    TShaderParamAMBIENTMAP a("ambient_cube");
    for (int i = 0; i < TShaderParamAMBIENTMAP::kCount; ++i) {
        a.values[i] = static_cast<float>(i * 10) / 255.0f;
    }
    const IShaderParam* const kParams[] = {&f, &c, &v, &a};
    ZormXMLWriter writer;
    writer.openBlock("render");
    for (const IShaderParam* p : kParams) {
        p->writeXml(writer);
    }
    writer.closeBlock();
    CLogCapture log;
    CShader shader("test");
    // The written text has no light, zprepass or glow elements, so the load reports issues and its
    // result is ignored; the log capture keeps those warnings out of the test output.
    shader.loadParamsText(writer.getText(), "written.xml");
    for (const IShaderParam* p : kParams) {
        SCOPED_TRACE(p->typeWord());
        // getDefault looks the parameter up by name among the values just read.
        const IShaderParam* read = shader.getDefault(p->name);
        ASSERT_NE(read, nullptr);
        EXPECT_TRUE(read->equals(*p)) << writer.getText();
    }
}

// --- techniques the game cannot draw without ---

// Three techniques, each on its own lines; the list names all three.
const char* kThreeTechniques =
    "param float gain = 1.0;\n"                                                // 1
    "technique Uno {\n"                                                        // 2
    "    pass {\n"                                                             // 3
    "        vertex <<<\nvoid main() { gl_Position = vec4(gain); }\n>>>\n"     // 4-6
    "        fragment <<<\nout vec4 r; void main() { r = vec4(1.0); }\n>>>\n"  // 7-9
    "    }\n"                                                                  // 10
    "}\n"                                                                      // 11
    "technique Dos {\n"                                                        // 12
    "    pass {\n"                                                             // 13
    "        vertex <<<\nvoid main() { gl_Position = vec4(gain); }\n>>>\n"     // 14-16
    "        fragment <<<\nout vec4 r; void main() { r = vec4(1.0); }\n>>>\n"  // 17-19
    "    }\n"                                                                  // 20
    "}\n"                                                                      // 21
    "technique Tres {\n"                                                       // 22
    "    pass {\n"                                                             // 23
    "        vertex <<<\nvoid main() { gl_Position = vec4(gain); }\n>>>\n"     // 24-26
    "        fragment <<<\nout vec4 r; void main() { r = vec4(1.0); }\n>>>\n"  // 27-29
    "    }\n"                                                                  // 30
    "}\n";                                                                     // 31

// Ids follow document order here, so Dos sits on the third line of the list and Tres on the
// fourth.
const char* kThreeList =
    "<t>\n<Technique name='Uno' techId='0'/>\n<Technique name='Dos' techId='1'/>\n"
    "<Technique name='Tres' techId='2'/>\n</t>\n";

// Holds all three settings elements and no Param, so render.xml adds no issue or log line to the
// loss tests.
const char* kQuietRenderXml =
    "<render><light posicion='0 0 0'/><zprepass value='0'/><glow difuminado='1'/></render>";

// Builds every program but those whose name holds `failing`.
class FailingDevice : public CRecordingRenderDevice {
public:
    // An empty failing string means that every program builds.
    explicit FailingDevice(std::string failing) : failing_(std::move(failing)) {}
    ShaderProgramHandle createShaderProgram(const ShaderProgramDesc& desc) override {
        // The base class still records the creation, so call counts stay the same and only the
        // returned handle is emptied for the matching program.
        const ShaderProgramHandle handle = CRecordingRenderDevice::createShaderProgram(desc);
        return !failing_.empty() && desc.debugName.find(failing_) != std::string::npos
                   ? ShaderProgramHandle{}
                   : handle;
    }

private:
    std::string failing_;
};

// Replaces only the first occurrence of from.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    // A pattern that is not found fails the test and returns the text unchanged, so a mistyped
    // pattern cannot silently test the untouched effect.
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// An effect that loses a technique the game draws with is one fault, said
// by whoever stops the game: the load logs nothing, and the loss names the
// file and line where it starts and every technique lost, those a cut file
// never reaches included.
TEST(ShaderLossTest, ALostTechniqueIsOneFaultNamingWhereAndEveryTechniqueLost) {
    // Keeps the effect up to the start of Uno's fragment body, so the file ends just after
    // "fragment <<<" on its seventh line, inside an open block, and no later technique is ever
    // reached.
    const std::string cut = std::string(kThreeTechniques)
                                .substr(0, std::string(kThreeTechniques)
                                               .find("out vec4 r; void main() { r = vec4(1.0); "
                                                     "}\n>>>\n    }\n}\ntechnique Dos"));
    // One way to lose techniques: the effect and list texts, the program name that fails to build,
    // and where the loss must point, what it must say and which techniques it must name.
    struct Row {
        const char* fault;
        std::string effect;
        std::string list;
        const char* failingProgram;
        std::string file;
        int line;
        const char* mentions;
        std::vector<std::string> lost;
    };
    const Row rows[] = {
        {"a file cut inside a block names only the technique it cuts",
         cut,
         kThreeList,
         "",
         "test.fx",
         7,
         "the file ends inside it",
         {"Uno", "Dos", "Tres"}},
        {"a GLSL error is said as the technique's own",
         kThreeTechniques,
         kThreeList,
         ":Dos/",
         "test.fx",
         13,
         "'Dos'",
         {"Dos"}},
        {"a brace closes a pass before its stages",
         replaced(kThreeTechniques, "technique Tres {\n    pass {\n",
                  "technique Tres {\n    pass {\n    }\n"),
         kThreeList,
         "",
         "test.fx",
         23,
         "'Tres'",
         {"Tres"}},
        {"the effect lacks a technique the list names",
         replaced(kThreeTechniques, "technique Dos", "technique Cuatro"),
         kThreeList,
         "",
         "test.xml",
         3,
         "'Dos'",
         {"Dos"}},
        {"a cut list was said by its reader and again as the loss",
         kThreeTechniques,
         std::string(kThreeList).substr(0, std::string(kThreeList).find("'Dos'") - 15),
         "",
         "test.xml",
         3,
         "XML Parser error",
         {"Dos", "Tres"}},
        {"the list lacks a technique the game draws with",
         kThreeTechniques,
         replaced(kThreeList, "<Technique name='Tres' techId='2'/>\n", ""),
         "",
         "./data/shaders/Params/test.xml",
         0,
         "names no 'Tres'",
         {"Tres"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        FailingDevice device(row.failingProgram);
        ASSERT_TRUE(device.create(DeviceDesc{}));
        CShader shader("test");
        // Required techniques must be set before the load, since they decide whether a problem
        // counts as a loss or is only logged.
        shader.setRequiredTechniques({"Uno", "Dos", "Tres"});
        CLogCapture log;
        EXPECT_FALSE(shader.loadFromText(&device, row.effect, row.list, kQuietRenderXml));
        flushLog();
        const LoadIssue* loss = shader.getLoss();
        ASSERT_NE(loss, nullptr);
        EXPECT_EQ(loss->file, row.file);
        EXPECT_EQ(loss->line, row.line) << loss->text;
        EXPECT_NE(loss->text.find(row.mentions), std::string::npos) << loss->text;
        // The count is written as "N of the 3 techniques", e.g. "2 of the 3 techniques" for the
        // cut list.
        EXPECT_NE(loss->text.find(std::to_string(row.lost.size()) + " of the 3 techniques"),
                  std::string::npos)
            << loss->text;
        for (const char* name : {"Uno", "Dos", "Tres"}) {
            const bool lost = std::find(row.lost.begin(), row.lost.end(), name) != row.lost.end();
            // The first check requires the "lost: " marker to exist; the second requires the
            // quoted name to appear after it, and the pair must be true for a lost technique and
            // false for any other.
            EXPECT_EQ(loss->text.find(std::string("lost: ")) < loss->text.size() &&
                          loss->text.find("'" + std::string(name) + "'",
                                          loss->text.find("lost: ")) != std::string::npos,
                      lost)
                << name << " in " << loss->text;
        }
        // lostTechniques gives the same names in the order they were asked for.
        EXPECT_EQ(shader.lostTechniques({"Uno", "Dos", "Tres"}), row.lost);
        // Nothing is said but the loss, by whoever stops the game.
        EXPECT_EQ(log.count(LogLevel::Warning) + log.count(LogLevel::Error), 0);
    }
}

// What costs no technique the game draws with is said as ever, each
// problem once, and loses nothing.
TEST(ShaderLossTest, AProblemThatCostsNoTechniqueIsSaidOnceAndLosesNothing) {
    CRecordingRenderDevice device;
    ASSERT_TRUE(device.create(DeviceDesc{}));
    CShader shader("test");
    shader.setRequiredTechniques({"Uno", "Dos", "Tres"});
    CLogCapture log;
    // A junk line inside Dos's pass is reported as an unexpected character, yet Dos still loads,
    // so no technique is lost.
    EXPECT_FALSE(shader.loadFromText(&device,
                                     replaced(kThreeTechniques, "technique Dos {\n    pass {\n",
                                              "technique Dos {\n    pass {\n        @@@ junk\n"),
                                     kThreeList, kQuietRenderXml));
    flushLog();
    EXPECT_EQ(shader.getLoss(), nullptr);
    EXPECT_TRUE(shader.lostTechniques({"Uno", "Dos", "Tres"}).empty());
    ASSERT_EQ(log.count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.contains("test.fx:14: unexpected character '@'", LogLevel::Warning));
    // A list whose fault costs nothing is said by its reader, once, as ever.
    CShader listed("test");
    listed.setRequiredTechniques({"Uno", "Dos", "Tres"});
    CLogCapture list;
    // Trailing "<x" after a complete list is a parse fault, but all three techniques were already
    // read, so the reader's single warning is the only report.
    EXPECT_FALSE(listed.loadFromText(&device, kThreeTechniques, std::string(kThreeList) + "<x",
                                     kQuietRenderXml));
    flushLog();
    EXPECT_EQ(listed.getLoss(), nullptr);
    ASSERT_EQ(list.count(LogLevel::Warning), 1);
    EXPECT_TRUE(list.contains("techniques not read draw nothing", LogLevel::Warning));
    // Without techniques to keep, a lost one is said as ever too.
    CShader unchecked("test");
    CLogCapture again;
    // No required techniques are set, so the missing Dos is logged as a plain warning at the
    // list's third line and no loss is produced.
    EXPECT_FALSE(unchecked.loadFromText(
        &device, replaced(kThreeTechniques, "technique Dos", "technique Cuatro"), kThreeList,
        kQuietRenderXml));
    flushLog();
    EXPECT_EQ(unchecked.getLoss(), nullptr);
    EXPECT_TRUE(again.contains("test.xml:3: <Technique> 'Dos'", LogLevel::Warning));
}

// --- the shipped data ---

TEST(ShaderDataTest, ShippedEffectListAndLevelSettingsLoadCleanly) {
    CRecordingRenderDevice device;
    ASSERT_TRUE(device.create(DeviceDesc{}));
    // DROVANTA_SOURCE_DIR points the test at the data directory in the source tree; the second
    // argument is where the effect and its Params list are found.
    CShader shader("render_cartoon", std::string(DROVANTA_SOURCE_DIR) + "/data/shaders/");
    RecordingSink sink;
    shader.setSettingsSink(&sink);
    CLogCapture log;
    // The level directory supplies render.xml, and each issue becomes its own test failure showing
    // file:line.
    const bool ok = shader.load(device, std::string(DROVANTA_SOURCE_DIR) + "/data/nivel_0/");
    for (const LoadIssue& issue : shader.getIssues()) {
        ADD_FAILURE() << issue.file << ":" << issue.line << ": " << issue.text;
    }
    EXPECT_TRUE(ok);
    // The light position must reach the sink exactly once from the shipped render.xml.
    EXPECT_EQ(sink.light.size(), 1u);
    ASSERT_NE(shader.getDefault("rim_multiplier"), nullptr);
    ASSERT_NE(shader.getDefault("alpha_multiplier"), nullptr);

    // The passes select items by ranges of these ids.
    const auto id = [&](const char* name) { return shader.getTechniqueIndex(name); };
    const unsigned count = static_cast<unsigned>(shader.getTechniqueNames().size());
    for (const char* name :
         {"RenderObjeto", "RenderPersonaje", "RenderLaser", "RenderEscenario", "RenderTerreno",
          "RenderEscenarioTransparente", "RenderPersonajeTransparente", "RenderObjetoTransparente",
          "RenderWater"}) {
        EXPECT_LT(id(name), count) << name;
    }
    // The opaque object and character ids sit below the laser and scenery ids, which are at most
    // the terrain id.
    EXPECT_LT(std::max(id("RenderObjeto"), id("RenderPersonaje")),
              std::min(id("RenderLaser"), id("RenderEscenario")));
    EXPECT_LE(std::max(id("RenderLaser"), id("RenderEscenario")), id("RenderTerreno"));
    // Transparent ids come after terrain; object transparency must be exactly one past character
    // transparency, which is after scenery transparency, and water comes after all of them.
    EXPECT_LT(id("RenderTerreno"), id("RenderEscenarioTransparente"));
    EXPECT_EQ(id("RenderObjetoTransparente"), id("RenderPersonajeTransparente") + 1);
    EXPECT_GT(id("RenderPersonajeTransparente"), id("RenderEscenarioTransparente"));
    EXPECT_GT(id("RenderWater"), id("RenderObjetoTransparente"));
}

// Builds the layout the cache reads: the effect and its technique list under shaders/, with the
// list in Params/, and render.xml in the level directory passed as configure's third argument.
TEST(EffectCacheTest, LoadsEachNameOnce) {
    TempDir dir;
    std::filesystem::create_directories(dir.file("shaders/Params"));
    std::ofstream(dir.file("shaders/fx.fx")) << kEffect;
    std::ofstream(dir.file("shaders/Params/fx.xml")) << kTechniques;
    std::ofstream(dir.file("render.xml")) << kRenderXml;
    CRecordingRenderDevice device;
    ASSERT_TRUE(device.create(DeviceDesc{}));
    CEffectCache cache;
    cache.configure(&device, dir.file("shaders/"), dir.file(""));
    CShader* first = cache.get("fx");
    const int programs = device.count("createShaderProgram");
    // Two programs from the first get, one per technique of kEffect.
    EXPECT_EQ(programs, 2);
    // A second get for the same name returns the same object and builds nothing more.
    EXPECT_EQ(cache.get("fx"), first);
    EXPECT_EQ(device.count("createShaderProgram"), programs);
    EXPECT_EQ(first->getTechniqueIndex("Dos"), 1u);
    cache.clear();
    EXPECT_EQ(cache.size(), 0u);
}


// The skinning palette travels as three rows per bone: each row dotted with
// (point, 1) must give that coordinate of the bone's transform of the point,
// so the shader's sum of weighted rows skins as the matrices do.
TEST(ShaderBonePaletteTest, RowsTransformPointsAsTheBonesMatricesDo) {
    // bones holds six vec4 rows, which is room for two bones at three rows each.
    const char* effectText = R"(
param vec4 bones[6];
technique Skin { pass { vertex <<<
void main() { gl_Position = bones[0] + bones[5]; }
>>> fragment <<<
out vec4 r; void main() { r = vec4(1.0); }
>>> } }
)";
    CRecordingRenderDevice device;
    ASSERT_TRUE(device.create(DeviceDesc{}));
    CShader shader("skin");
    // The empty render.xml only warns about its missing elements.
    shader.loadFromText(&device, effectText, "<t>\n<Technique name='Skin' techId='0'/>\n</t>\n",
                        "<render/>");
    ASSERT_NE(shader.getEffect(), nullptr);
    const Matrix bones[3] = {
        matrixMultiply(matrixRotationY(0.7f), matrixTranslation(1.0f, 2.0f, 3.0f)),
        matrixMultiply(matrixScaling(2.0f, 0.5f, 1.0f), matrixRotationX(-1.1f)),
        matrixTranslation(100.0f, 100.0f, 100.0f),  // past the array's end
    };
    // Three matrices are passed, but only the first two fit; the third must not be written past
    // the array.
    shader.setBonePalette(bones, 3, "bones");
    const std::vector<float> rows = shader.getEffect()->getFloats("bones");
    // Six vec4 entries read back as 24 floats.
    ASSERT_EQ(rows.size(), 24u);
    const Vec3 points[] = {Vec3(0.0f), Vec3(1.0f, 0.0f, 0.0f), Vec3(-2.0f, 5.0f, 0.5f)};
    for (int b = 0; b < 2; ++b) {
        for (const Vec3& p : points) {
            const Vec3 expected = transformCoord(p, bones[b]);
            for (int k = 0; k < 3; ++k) {
                // Bone b's row k starts at float (b*3+k)*4, e.g. bone 1, row 2 starts at 20.
                const float* row = &rows[static_cast<std::size_t>((b * 3 + k) * 4)];
                // Dotting the row with (p, 1) must give coordinate k of transformCoord, so the
                // translation sits in the row's fourth element.
                const float got = row[0] * p.x + row[1] * p.y + row[2] * p.z + row[3];
                EXPECT_NEAR(got, expected[k], 1e-4f) << "bone " << b << " row " << k;
            }
        }
    }
}

}  // namespace
