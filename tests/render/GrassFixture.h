#pragma once

// What a grass manager is built from, over the recording device: the level-0
// effect, the textures and meshes, and one patch per group id (patch i draws
// "grass<i>.mesh" with the fake mask). Tests and fuzz targets build their own
// CGrassManager from these, e.g. grass.build(f.patches, "", f.effect,
// f.textures, f.meshes); the fixture must outlive it.

#include "platform/RecordingRenderDevice.h"
#include "render/GrassManager.h"
#include "render/MeshManager.h"
#include "render/Shader.h"
#include "render/TextureManager.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace renderfixtures {

struct GrassFixture {
    // dataFolder holds textures/, shaders/ and nivel_0/ and ends in '/'.
    GrassFixture(const std::string& dataFolder, const std::vector<int>& groupIds)
        : effect("render_cartoon", dataFolder + "shaders/") {
        deviceCreated = device.create(DeviceDesc{});
        textures.setDevice(&device);
        textures.setFolder(dataFolder + "textures/");
        effectLoaded = effect.load(device, dataFolder + "nivel_0/");
        patches.resize(groupIds.size());
        for (std::size_t i = 0; i < groupIds.size(); ++i) {
            patches[i].idGrupo = groupIds[i];
            patches[i].mesh = "grass" + std::to_string(i) + ".mesh";
            patches[i].textura = "tile_fake_mask.tga";
        }
    }

    // Success, or which of the device and the effect failed.
    ::testing::AssertionResult ready() const {
        if (!deviceCreated) {
            return ::testing::AssertionFailure() << "the recording device was not created";
        }
        if (!effectLoaded) {
            return ::testing::AssertionFailure() << "the nivel_0 effect did not load";
        }
        return ::testing::AssertionSuccess();
    }

    CRecordingRenderDevice device;
    CTextureManager textures;
    CShader effect;
    CMeshManager meshes{&device};
    std::vector<TGrassPatchData> patches;
    bool deviceCreated = false;
    bool effectLoaded = false;
};

}  // namespace renderfixtures
