// Feeds arbitrary bytes to the effect parser (building its programs on the
// recording device and beginning every technique with every parameter set)
// and to the technique list and render settings readers of CShader.

#include "base/Log.h"
#include "platform/Effect.h"
#include "platform/RecordingRenderDevice.h"
#include "render/Shader.h"
#include "tests/fuzz/QuietLog.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quietLog();
    const std::string text(reinterpret_cast<const char*>(data), size);

    CRecordingRenderDevice device;
    device.create(DeviceDesc{});
    {
        CEffect effect;
        effect.loadText(text, "fuzz.fx", &device);
        const std::vector<float> many(2048, 1.0f);
        for (int t = 0; t < effect.getTechniqueCount(); ++t) {
            effect.setTechnique(t);
            const int passes = effect.begin();
            for (int p = 0; p < passes; ++p) {
                effect.beginPass(p);
                for (const char* name : {"a", "b", "x", "bones", "world", "tex"}) {
                    effect.setFloatArray(name, many.data(), static_cast<int>(many.size()));
                    effect.setTexture(name, TextureHandle{1, 1});
                    effect.resetParameter(name);
                }
                effect.commitChanges();
                effect.endPass();
            }
            effect.end();
        }
    }

    CShader shader("fuzz");
    shader.loadTechniquesText(text, "fuzz.xml");
    shader.loadParamsText(text, "render.xml");
    for (std::size_t i = 0; i <= shader.getTechniqueNames().size(); ++i) {
        shader.beginTechniqueWithDefaults(static_cast<unsigned>(i));
    }
    shader.restoreAllDefaults();
    return 0;
}
