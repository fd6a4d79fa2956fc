/*
 * Tests that the debug scene loads a prop mesh and a one-bone cal3d character from a data folder
 * and renders both on a real OpenGL device. A second test checks that the scene still initialises
 * and renders when the folder holds neither. writeFixtureData writes meshes/props/post.mesh,
 * skeletors/dummy.csf and meshes/dummy.cmf into a temporary directory. CDebugScene::init then
 * receives the folder, the prop's path and the character's name. render draws into the back
 * buffer, and the test reads it back and sorts the pixels by colour.
 */
#include "platform/GLRenderDevice.h"
#include "platform/SDLWindow.h"
#include "render/DebugScene.h"
#include "tests/TempDir.h"
#include "tests/render/SkinFixtures.h"
#include "tools/meshio/MeshWriter.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// A data folder with a prop (an upright quad facing the camera's start
// view) and a one-bone character (a taller quad), written by the tests.
void writeFixtureData(const TempDir& dir) {
    std::filesystem::create_directories(dir.file("meshes/props"));
    std::filesystem::create_directories(dir.file("skeletors"));
    auto corner = [](float x, float y) {
        CARTOON_VERTEX_CH1 v{};
        v.x = x;
        v.y = y;
        // Every corner of the prop faces -z.
        v.nz = -1.0f;
        return v;
    };
    // The corners run from (-0.5, 0) to (0.5, 1.5) and form the triangles 0-1-2 and 0-2-3.
    std::vector<CARTOON_VERTEX_CH1> quad = {corner(-0.5f, 0), corner(0.5f, 0), corner(0.5f, 1.5f),
                                            corner(-0.5f, 1.5f)};
    ASSERT_TRUE(
        writeMeshFile(dir.file("meshes/props/post.mesh"), makeMeshData(quad, {0, 1, 2, 0, 2, 3})));

    cal3d::RefPtr<CalCoreSkeleton> skeleton = new CalCoreSkeleton;
    auto* root = new CalCoreBone("root");
    root->setCoreSkeleton(skeleton.get());
    root->setParentId(-1);
    skeleton->addCoreBone(root);
    // The single bone, id 0, has no parent and is registered as the skeleton's only root.
    skeleton->getVectorRootCoreBoneId().push_back(0);
    skeleton->calculateState();
    ASSERT_TRUE(CalSaver::saveCoreSkeleton(dir.file("skeletors/dummy.csf"), skeleton.get()));

    // The body quad spans -0.4 to 0.4 and rises to 1.8, taller than the prop's 1.5. Every vertex
    // has bone 0 with weight 1.0.
    std::vector<FixtureVertex> body = {{-0.4f, 0, 0, 0, 0, {{0, 1.0f}}, 0, 0, -1},
                                       {0.4f, 0, 0, 1, 0, {{0, 1.0f}}, 0, 0, -1},
                                       {0.4f, 1.8f, 0, 1, 1, {{0, 1.0f}}, 0, 0, -1},
                                       {-0.4f, 1.8f, 0, 0, 1, {{0, 1.0f}}, 0, 0, -1}};
    cal3d::RefPtr<CalCoreMesh> mesh = new CalCoreMesh;
    mesh->addCoreSubmesh(makeSubmesh(body, {0, 1, 2, 0, 2, 3}));
    ASSERT_TRUE(CalSaver::saveCoreMesh(dir.file("meshes/dummy.cmf"), mesh.get()));
}

}  // namespace

TEST(DebugSceneTest, DrawsThePropAndTheCharacter) {
    TempDir dir;
    writeFixtureData(dir);
    CSDLWindow window;
    WindowDesc wd;
    wd.width = 64;
    wd.height = 64;
    ASSERT_TRUE(window.open(wd)) << window.lastError();
    CGLRenderDevice device(window);
    DeviceDesc dd;
    dd.width = 64;
    dd.height = 64;
    ASSERT_TRUE(device.create(dd)) << device.lastError();

    CDebugScene scene;
    CDebugScene::Desc desc;
    // dir.file("") gives the temporary directory itself as the data folder.
    desc.dataFolder = dir.file("");
    desc.prop = "props/post.mesh";
    desc.character = "dummy";
    ASSERT_TRUE(scene.init(device, desc));
    EXPECT_TRUE(scene.hasProp());
    EXPECT_TRUE(scene.hasCharacter());

    device.clear(kClearTarget | kClearDepth, 0xFF000000, 1.0f, 0);
    scene.render(0.0f);
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(device.readPixels(RenderTargetHandle{}, rgba, w, h));
    int prop = 0, character = 0;
    // Steps through RGBA pixels. The test i + 3 < size keeps all four reads inside the buffer.
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        int r = rgba[i], b = rgba[i + 2];
        // A pixel whose red exceeds its blue by more than 25 counts as the brown prop. Otherwise,
        // red above 60 with red within 30 of blue counts as the grey character. Black matches
        // neither.
        if (r > b + 25) {
            ++prop;  // brown
        } else if (r > 60 && r - b < 30) {
            ++character;  // pale grey
        }
    }
    // Each piece must cover more than 20 of the 4096 pixels to count as drawn.
    EXPECT_GT(prop, 20);
    EXPECT_GT(character, 20);
    scene.release();
}

TEST(DebugSceneTest, MissingDataLeavesThePiecesOut) {
    TempDir dir;
    CSDLWindow window;
    WindowDesc wd;
    wd.width = 16;
    wd.height = 16;
    ASSERT_TRUE(window.open(wd)) << window.lastError();
    CGLRenderDevice device(window);
    DeviceDesc dd;
    dd.width = 16;
    dd.height = 16;
    ASSERT_TRUE(device.create(dd)) << device.lastError();
    CDebugScene scene;
    CDebugScene::Desc desc;
    // The folder is empty and desc names no prop or character, so neither piece can load.
    desc.dataFolder = dir.file("");
    // Missing data does not make init fail; the scene only reports both pieces as absent.
    ASSERT_TRUE(scene.init(device, desc));
    EXPECT_FALSE(scene.hasProp());
    EXPECT_FALSE(scene.hasCharacter());
    scene.render(1.0f / 60);  // draws nothing, fails nothing
}
