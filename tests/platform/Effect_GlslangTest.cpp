// Every program the shipped effect builds must compile on the reference GLSL
// compiler as GLSL 330 core, not only on the driver we happen to test on:
// Mesa accepts things stricter drivers refuse.

#include "platform/Effect.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct Compiled {
    bool ok = false;
    std::string output;
};

// Runs glslangValidator on the source as the given stage ("vert", "frag").
Compiled compile(const TempDir& dir, const std::string& name, const std::string& stage,
                 const std::string& source) {
    // Each call writes a file named from name and stage into dir, so every technique, pass and
    // stage needs its own name or an earlier file is overwritten.
    const std::string path = dir.write(name + "." + stage, source);
    // -S names the stage explicitly instead of leaving it to the file extension, and 2>&1 sends
    // the validator's errors into the same pipe so they end up in output.
    const std::string command = "glslangValidator -S " + stage + " '" + path + "' 2>&1";
    Compiled result;
    FILE* pipe = popen(command.c_str(), "r");
    // If the process cannot be started, ok stays false and output carries the reason, which the
    // caller prints beside the failed expectation.
    if (pipe == nullptr) {
        result.output = "cannot run glslangValidator";
        return result;
    }
    std::array<char, 512> buffer{};
    // fgets reads at most 511 characters per call, so a longer line arrives in pieces that are
    // appended in order.
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) {
        result.output += buffer.data();
    }
    // pclose returns the child's exit status, so any nonzero exit counts as a failed compile,
    // including a shell that could not find the validator.
    result.ok = pclose(pipe) == 0;
    return result;
}

// Runs through the shell; status zero means the tool started and answered --version.
bool validatorPresent() {
    return std::system("glslangValidator --version >/dev/null 2>&1") == 0;
}

}  // namespace

// Checks the harness itself: a valid shader must pass and one using an undeclared name must fail,
// so the main test cannot pass on a validator that accepts everything.
TEST(EffectGlslangTest, ValidatorRejectsABrokenShader) {
    ASSERT_TRUE(validatorPresent()) << "glslangValidator is missing (tools/install_deps.sh)";
    TempDir dir;
    EXPECT_TRUE(compile(dir, "good", "vert",
                        "#version 330 core\nvoid main() { gl_Position = vec4(0.0); }\n")
                    .ok);
    EXPECT_FALSE(compile(dir, "bad", "vert",
                         "#version 330 core\nvoid main() { gl_Position = undeclared; }\n")
                     .ok);
}

TEST(EffectGlslangTest, EveryTechniqueOfTheShippedEffectCompilesAsGlsl330Core) {
    ASSERT_TRUE(validatorPresent()) << "glslangValidator is missing (tools/install_deps.sh)";
    CEffect effect;
    ASSERT_TRUE(effect.loadFile(std::string(DROVANTA_SOURCE_DIR) + "/data/shaders/render_cartoon.fx",
                                nullptr));
    ASSERT_GT(effect.getTechniqueCount(), 0);
    TempDir dir;
    int programs = 0;
    for (int t = 0; t < effect.getTechniqueCount(); ++t) {
        const std::string& technique = effect.getTechniqueName(t);
        // A technique's passes are read until getVertexSource returns an empty string, which marks
        // the end of its pass list.
        for (int pass = 0; !effect.getVertexSource(t, pass).empty(); ++pass) {
            const std::string name = technique + "_" + std::to_string(pass);
            SCOPED_TRACE(name);
            const std::string& vertex = effect.getVertexSource(t, pass);
            const std::string& fragment = effect.getFragmentSource(t, pass);
            // rfind with position 0 can only match at the start, so a result of 0 means the source
            // begins with the directive.
            EXPECT_EQ(vertex.rfind("#version 330 core", 0), 0u);
            EXPECT_EQ(fragment.rfind("#version 330 core", 0), 0u);
            const Compiled vs = compile(dir, name, "vert", vertex);
            EXPECT_TRUE(vs.ok) << vs.output;
            const Compiled fs = compile(dir, name, "frag", fragment);
            EXPECT_TRUE(fs.ok) << fs.output;
            ++programs;
        }
    }
    // programs > count - 1 is programs >= count: at least as many programs were compiled as there
    // are techniques.
    EXPECT_GT(programs, effect.getTechniqueCount() - 1) << "a technique has no pass";
}
