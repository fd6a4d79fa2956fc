// The script host's view of the running game over the real global objects.

#include "game/GameLogicWorld.h"

#include "game/Globals.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// "setCameraBoss_far" reads the player's own boss-camera flag and, while it
// is on, has the player switch its camera: the player's flag and the modes
// it asks for must be what the script sees and sets.
TEST(GameLogicWorldTest, BossCameraIsThePlayersOwn) {
    const TPlayerServices saved = g_player.getServices();
    const bool savedFar = g_player.bossCameraFar;
    std::vector<int> modes;
    TPlayerServices services = saved;
    services.setCameraMode = [&modes](int mode) { modes.push_back(mode); };
    g_player.setServices(services);

    CGameLogicWorld world;
    g_player.bossCameraFar = false;
    EXPECT_FALSE(world.isPlayerBossCameraOn());
    world.switchPlayerBossCamera(false);
    EXPECT_TRUE(g_player.bossCameraFar);
    EXPECT_TRUE(world.isPlayerBossCameraOn());
    world.switchPlayerBossCamera(false);
    EXPECT_FALSE(world.isPlayerBossCameraOn());
    world.switchPlayerBossCamera(true);
    EXPECT_TRUE(world.isPlayerBossCameraOn()) << "the forced far view leaves the flag on";
    EXPECT_EQ(modes, (std::vector<int>{6, 8, 7}));

    g_player.setServices(saved);
    g_player.bossCameraFar = savedFar;
}

}  // namespace
