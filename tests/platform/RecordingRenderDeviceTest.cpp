/*
 * Checks that CRecordingRenderDevice keeps the device's rules: a stale handle fails after its slot
 * is reused, uploads must fit the level size, empty or malformed descriptors are refused, and
 * destroying the bound render target sends drawing back to the back buffer. Tests call create()
 * first, since before it even a back-buffer read fails. Scripted create failures, liveResources
 * and the count of logged calls let tests check errors and release.
 */
#include "platform/RecordingRenderDevice.h"

#include <gtest/gtest.h>

TEST(RecordingRenderDeviceTest, StaleHandleIsRejectedAfterSlotReuse) {
    CRecordingRenderDevice device;
    ASSERT_TRUE(device.create(DeviceDesc{}));
    TextureDesc desc;
    desc.width = 4;
    desc.height = 4;
    TextureHandle first = device.createTexture(desc);
    device.destroyTexture(first);
    TextureHandle second = device.createTexture(desc);
    // The freed slot is reused, so the index matches, yet the handles compare unequal; the old
    // handle must then fail every lookup and upload.
    EXPECT_EQ(first.index, second.index);
    EXPECT_NE(first, second);
    TextureDesc out;
    EXPECT_FALSE(device.getTextureDesc(first, out));
    EXPECT_TRUE(device.getTextureDesc(second, out));
    EXPECT_FALSE(device.uploadTexture(first, 0, 0, nullptr, 64));
}

TEST(RecordingRenderDeviceTest, UploadChecksLevelSize) {
    struct Row {
        const char* fault;
        TextureKind kind;
        PixelFormat format;
        int face;
        int mip;
        std::size_t bytes;
        bool ok;
    };
    // Textures are 8x8 with 4 mips, so levels are 8, 4, 2 and 1 pixels wide. RGBA8 takes 4 bytes a
    // pixel, so mip 1 is 4 * 4 * 4 = 64. DXT levels round up to 4x4 blocks of 8 bytes (DXT1) or 16
    // (DXT5): DXT1 mip 3 is one block of 8, DXT5 mip 0 is 2 * 2 blocks, 64 bytes. A cube has faces
    // 0 to 5, a 2D texture face 0 only.
    const Row kRows[] = {
        {"whole RGBA level", TextureKind::Texture2D, PixelFormat::RGBA8, 0, 0, 8 * 8 * 4, true},
        {"mip 1 is a quarter", TextureKind::Texture2D, PixelFormat::RGBA8, 0, 1, 4 * 4 * 4, true},
        {"DXT1 small mip rounds up to a block", TextureKind::Texture2D, PixelFormat::DXT1, 0, 3, 8,
         true},
        {"DXT5 uses 16-byte blocks", TextureKind::Texture2D, PixelFormat::DXT5, 0, 0, 4 * 16, true},
        {"short data", TextureKind::Texture2D, PixelFormat::RGBA8, 0, 0, 100, false},
        {"face on a 2D texture", TextureKind::Texture2D, PixelFormat::RGBA8, 1, 0, 256, false},
        {"cube face 5", TextureKind::Cube, PixelFormat::BGRA8, 5, 0, 8 * 8 * 4, true},
        {"cube face 6", TextureKind::Cube, PixelFormat::BGRA8, 6, 0, 8 * 8 * 4, false},
        {"mip past the chain", TextureKind::Texture2D, PixelFormat::RGBA8, 0, 4, 4, false},
    };
    CRecordingRenderDevice device;
    ASSERT_TRUE(device.create(DeviceDesc{}));
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.fault);
        TextureDesc desc;
        desc.kind = row.kind;
        desc.format = row.format;
        desc.width = 8;
        desc.height = 8;
        desc.mipLevels = 4;
        TextureHandle texture = device.createTexture(desc);
        // The data pointer is null in every row, so the rows differ only in descriptor, face, mip
        // and byte count.
        EXPECT_EQ(device.uploadTexture(texture, row.face, row.mip, nullptr, row.bytes), row.ok);
    }
}

TEST(RecordingRenderDeviceTest, ScriptedCreateFailureAndRelease) {
    CRecordingRenderDevice device;
    // The next single create fails and leaves lastError set; the create after it succeeds.
    device.failNextCreates(1);
    EXPECT_FALSE(device.create(DeviceDesc{}));
    EXPECT_FALSE(device.lastError().empty());
    EXPECT_TRUE(device.create(DeviceDesc{}));
    device.createVertexBuffer(VertexBufferDesc{64, BufferUsage::Static, nullptr});
    device.createRenderTarget(RenderTargetDesc{});
    EXPECT_EQ(device.liveResources(), 3u);  // the target's colour texture counts
    // The second release must do nothing more: liveResources stays 0 and the log holds one
    // release.
    device.release();
    device.release();
    EXPECT_EQ(device.liveResources(), 0u);
    EXPECT_EQ(device.count("release"), 1);
}

TEST(RecordingRenderDeviceTest, ReadBackOfBackBufferAndTargets) {
    CRecordingRenderDevice device;
    std::vector<std::uint8_t> pixels;
    int w = 0;
    int h = 0;
    // Before create there is no back buffer, so even the default handle fails.
    EXPECT_FALSE(device.readPixels(RenderTargetHandle{}, pixels, w, h));
    DeviceDesc desc;
    desc.width = 32;
    desc.height = 16;
    ASSERT_TRUE(device.create(desc));
    // A default RenderTargetHandle reads the back buffer: 32x16 pixels at 4 bytes each.
    ASSERT_TRUE(device.readPixels(RenderTargetHandle{}, pixels, w, h));
    EXPECT_EQ(pixels.size(), 32u * 16u * 4u);
    RenderTargetHandle target = device.createRenderTarget(RenderTargetDesc{});
    device.destroyRenderTarget(target);
    EXPECT_FALSE(device.readPixels(target, pixels, w, h));
}

// As on the real device: drawing goes on into the back buffer, with its
// viewport, once the target it was going to is destroyed.
TEST(RecordingRenderDeviceTest, DestroyingTheCurrentTargetFallsBackToTheBackBuffer) {
    CRecordingRenderDevice device;
    DeviceDesc dd;
    dd.width = 640;
    dd.height = 480;
    ASSERT_TRUE(device.create(dd));
    RenderTargetDesc rd;
    rd.width = 64;
    rd.height = 32;
    RenderTargetHandle target = device.createRenderTarget(rd);
    device.setRenderTarget(target);
    ASSERT_EQ(device.getViewport().width, 64);
    // Destroying the bound target restores the 640x480 back-buffer viewport.
    device.destroyRenderTarget(target);
    EXPECT_EQ(device.getViewport().width, 640);
    EXPECT_EQ(device.getViewport().height, 480);
}

// What the real device refuses, the recording one refuses too, so a test
// on it never passes with a resource the game could not have.
TEST(RecordingRenderDeviceTest, RefusesWhatTheRealDeviceRefuses) {
    CRecordingRenderDevice device;
    ASSERT_TRUE(device.create(DeviceDesc{}));
    TextureDesc noWidth;
    noWidth.width = 0;
    TextureDesc noMips;
    noMips.mipLevels = 0;
    RenderTargetDesc flatTarget;
    flatTarget.height = 0;
    IndexBufferDesc oddIndices;
    oddIndices.sizeBytes = 6;
    oddIndices.indexBytes = 3;
    struct Row {
        const char* fault;
        bool valid;
    };
    // Each create runs while the array is built, in row order; each must return an invalid handle
    // and leave nothing live.
    const Row kRows[] = {
        {"vertex buffer of no bytes", device.createVertexBuffer(VertexBufferDesc{}).valid()},
        {"index buffer of no bytes", device.createIndexBuffer(IndexBufferDesc{}).valid()},
        {"indices of 3 bytes", device.createIndexBuffer(oddIndices).valid()},
        {"texture of no width", device.createTexture(noWidth).valid()},
        {"texture of no mip levels", device.createTexture(noMips).valid()},
        {"render target of no height", device.createRenderTarget(flatTarget).valid()},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.fault);
        EXPECT_FALSE(row.valid);
    }
    EXPECT_EQ(device.liveResources(), 0u);

    RenderTargetHandle target = device.createRenderTarget(RenderTargetDesc{});
    TextureHandle colour = device.getRenderTargetTexture(target);
    // Destroying a target's colour texture directly is ignored; the texture only goes away with
    // its target.
    device.destroyTexture(colour);
    TextureDesc out;
    EXPECT_TRUE(device.getTextureDesc(colour, out)) << "a target's texture goes with the target";
    device.destroyRenderTarget(target);
    EXPECT_FALSE(device.getTextureDesc(colour, out));
}
