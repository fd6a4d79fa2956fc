// The front end's services over the game's own actor manager: what the menu
// scene's cows and barrel do when the menu moves its selection.

#include "characters/BarrilMenu.h"
#include "characters/Clementina.h"
#include "game/GameFrontendServices.h"
#include "game/Globals.h"
#include "tests/characters/ActorFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

namespace {

// The four menu cows and the barrel in the game's actor manager, each with
// one render item, so a highlight shows as parameters on it.
class GameFrontendServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_actorManager.killAll();
        g_actorManager.destroyMenuBarrel();
        g_actorManager.setServices(recordingActorServices(record_));
        g_actorManager.setCowParams(TCowParams(), cowTable());
        for (unsigned i = 0; i < 4; ++i) {
            g_actorManager.createMenuCows(Vec3(3.0f * static_cast<float>(i), 0.0f, 0.0f), 0.0f, 1,
                                          i);
            cows_[i] = static_cast<TClementina_menu*>(g_actorManager.getCow(1, i));
            ASSERT_NE(cows_[i], nullptr);
            cows_[i]->renderProxy.setItems({TRenderItem{}});
        }
        g_actorManager.createMenuBarrel(Vec3(4.5f, 0.0f, 2.0f), 0.0f);
        barrel_ = g_actorManager.getMenuBarrel();
        ASSERT_NE(barrel_, nullptr);
        barrel_->renderProxy.setItems({TRenderItem{}});
    }
    void TearDown() override {
        g_actorManager.killAll();
        g_actorManager.update(0.0f);
        g_actorManager.destroyMenuBarrel();
        g_actorManager.setServices(TActorServices());
    }

    static bool lit(const IObject3D& actor) {
        const std::vector<IShaderParam*>& params = actor.renderProxy.items.front().params;
        return std::find(params.begin(), params.end(), &actor.rimMultiplier) != params.end();
    }
    // "c0".."c3" for a selected cow, "b" for the selected barrel; a capital
    // letter where the actor is lit.
    std::string shown() const {
        std::string text;
        for (int i = 0; i < 4; ++i) {
            if (cows_[i]->isSelected() || lit(*cows_[i])) {
                text += std::string(lit(*cows_[i]) ? "C" : "c") +
                        (cows_[i]->isSelected() ? "" : "!") + std::to_string(i) + " ";
            }
        }
        if (barrel_->isSelected() || lit(*barrel_)) {
            text += std::string(lit(*barrel_) ? "B" : "b") + (barrel_->isSelected() ? "" : "!");
        }
        return text;
    }

    ActorRecord record_;
    std::array<TClementina_menu*, 4> cows_{};
    barril_menu* barrel_ = nullptr;
};

// The calls the menu makes for each move along the entries: onto the barrel
// the selected cow is let go and the barrel taken, and back again the same
// cow; on to a cow past the barrel the next one.
TEST_F(GameFrontendServicesTest, OnlyTheSelectedMenuActorPlaysItsSelectionAndIsLit) {
    IFrontendServices& s = *gameFrontendContext().services;
    s.selectFirstMenuCow();
    EXPECT_EQ(shown(), "C0 ") << "the first entry";
    s.selectNextMenuCow();
    EXPECT_EQ(shown(), "C1 ") << "the second entry; the first cow's light stayed";
    s.setSelectedMenuCowLit(false);
    s.setMenuBarrelLit(true);
    EXPECT_EQ(shown(), "B") << "on the barrel the cow kept its selection or its light";
    s.setMenuBarrelLit(false);
    s.setSelectedMenuCowLit(true);
    EXPECT_EQ(shown(), "C1 ") << "back from the barrel";
    s.setSelectedMenuCowLit(false);
    s.setMenuBarrelLit(true);
    s.setMenuBarrelLit(false);
    s.selectNextMenuCow();
    EXPECT_EQ(shown(), "C2 ") << "past the barrel";
    s.selectNextMenuCow();
    s.selectPreviousMenuCow();
    EXPECT_EQ(shown(), "C2 ") << "back one cow";
}

}  // namespace
