// A level load in the running game, as a level script asks for one during
// play: the player's render items and trackers are made anew from the
// catalogue, his body stays, and the frames after the load draw and update
// him with nothing of the old ones left (the sanitized build runs it too).
//
// It runs the whole game in this process, so it is disabled in the shared
// test binary and run alone by its own ctest entry.

#include "frontend/IMenuAbstract.h"
#include "game/App.h"
#include "game/Globals.h"
#include "render/ShaderParam.h"
#include "world/IEntity3D.h"
#include "world/Inventario.h"
#include "world/Tracker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr float kStep = 1.0f / 30.0f;

// RETURN on the main menu and through the new-game page, one press per
// poll, updating without drawing as the driver does, until play starts.
bool startGameFromMenu(CApp& app) {
    const int returnKey = g_input.keyForAction(menu_action::kReturn);
    bool down = false;
    for (int update = 0; update < 60 * 30 && g_game.state != kStatePlaying; ++update) {
        const bool press = g_menuManager.state != CMenuManager::kNewGame && !down;
        if (press != down) {
            app.injectKey(returnKey, press);
            down = press;
        }
        if (!app.pumpEvents() || g_game.state != kStateMenu) {
            break;
        }
        g_game.frameUpdate(kStep);
        g_renderer.sprites.reset();
        g_timer.clear();
    }
    return g_game.state == kStatePlaying;
}

std::vector<TRenderItem*> rendererItems(std::uint32_t id) {
    std::vector<TRenderItem*> items;
    g_renderer.getRenderItems(id, items);
    return items;
}

bool carries(const TRenderItem& item, const IShaderParam* param) {
    return std::find(item.params.begin(), item.params.end(), param) != item.params.end();
}

}  // namespace

TEST(LevelReloadTest, DISABLED_LevelLoadRebuildsThePlayersItemsAndTrackersFromTheCatalogue) {
    // Marks the old items; it outlives every item that may point at it.
    static TShaderParamFLOAT marker("rim_multiplier", 0.0f);
    CApp app;
    ASSERT_TRUE(app.startUp());
    ASSERT_TRUE(app.runLoadFrame());
    app.renderFrame();
    ASSERT_TRUE(startGameFromMenu(app));
    for (int frame = 0; frame < 3; ++frame) {
        app.runFrame(kStep);
    }

    const TEntidadData* record = g_game.inventario.get("feng_niu", "");
    ASSERT_NE(record, nullptr);
    ASSERT_FALSE(record->trackers.empty());
    ASSERT_TRUE(g_player.active);
    const std::vector<std::uint32_t> oldTrackers = g_player.meshTrackers;
    ASSERT_EQ(oldTrackers.size(), record->trackers.size());
    const std::uint32_t oldRenderId = g_player.renderProxy.renderId;
    const CObjeto_colision_LOD* body = g_player.bodyCollision.get();
    const std::size_t boneBoxes = g_game.collisionWorld.getBoneObjects().size();
    g_player.addRenderParams({&marker});
    for (const TRenderItem* item : rendererItems(oldRenderId)) {
        ASSERT_TRUE(carries(*item, &marker));
    }

    // What the level script's cargarNuevaFase does; the load runs at the
    // frame's fixed point.
    ASSERT_TRUE(g_game.logic.runScriptText("cargarNuevaFase(0)", "test"));
    app.runFrame(kStep);
    ASSERT_EQ(g_game.state, kStatePlaying);

    EXPECT_TRUE(g_player.active);
    EXPECT_EQ(g_player.bodyCollision.get(), body) << "the body was made again";
    EXPECT_TRUE(rendererItems(oldRenderId).empty()) << "the old items are still drawn";
    const std::vector<TRenderItem*> items = rendererItems(g_player.renderProxy.renderId);
    EXPECT_FALSE(items.empty());
    EXPECT_EQ(items.size(), g_player.renderProxy.items.size());
    for (const TRenderItem* item : items) {
        EXPECT_FALSE(carries(*item, &marker)) << "the old items were kept, not rebuilt";
        EXPECT_EQ(item->owner, &g_player);
    }

    ASSERT_EQ(g_player.meshTrackers.size(), record->trackers.size());
    for (std::size_t t = 0; t < g_player.meshTrackers.size(); ++t) {
        SCOPED_TRACE(record->trackers[t].anclaje);
        const std::uint32_t handle = g_player.meshTrackers[t];
        EXPECT_EQ(std::count(oldTrackers.begin(), oldTrackers.end(), handle), 0)
            << "the old tracker was kept";
        EXPECT_EQ(g_entityManager.trackers.find(oldTrackers[t]), nullptr)
            << "the old tracker is still running";
        const TTracker* tracker = g_entityManager.trackers.find(handle);
        ASSERT_NE(tracker, nullptr);
        const auto* item = dynamic_cast<const IEntity3D*>(tracker->attached.get());
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->active);
        // The item is one of the entry's candidates.
        bool candidate = false;
        for (const TEntidadRef& ref : record->trackers[t].refs) {
            const TEntidadData* picked = g_game.inventario.get(ref.name, ref.grupo);
            candidate = candidate || (picked != nullptr && picked->mesh == item->name);
        }
        EXPECT_TRUE(candidate) << item->name;
        EXPECT_FALSE(rendererItems(item->renderProxy.renderId).empty());
    }
    EXPECT_EQ(g_game.collisionWorld.getBoneObjects().size(), boneBoxes)
        << "the old sword's box is still in the collision world";

    // Play goes on over the new ones.
    for (int frame = 0; frame < 10; ++frame) {
        app.runFrame(kStep);
    }
    EXPECT_TRUE(g_player.active);
    app.shutDown();
}
