#pragma once

// Test doubles for the front end: services that record what the menus ask
// for and take scripted input, and a context over a texture manager that
// reads either the generated menu art or nothing at all. The player is the
// real one, driven by its fields.

#include "base/Config.h"
#include "base/DebugText.h"
#include "characters/EntityPlayer.h"
#include "frontend/FrontendServices.h"
#include "platform/RecordingRenderDevice.h"
#include "render/SpriteRenderer.h"
#include "render/TextureManager.h"
#include "world/Efecto.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CRecordingFrontendServices : public IFrontendServices {
public:
    bool isPressed(int action) const override { return pressed.count(action) != 0; }
    void playSound(const std::string& name, bool restart) override {
        sounds.push_back(name);
        log.push_back("sound " + name + (restart ? " restart" : ""));
    }
    void fadeMusicVolume(float volume, float seconds) override {
        log.push_back("fade music " + std::to_string(volume) + " " + std::to_string(seconds));
    }
    void setMusicVolume(float volume) override {
        log.push_back("music volume " + std::to_string(volume));
    }
    void playSongNow(const std::string& name) override { log.push_back("song " + name); }
    void showCartelInHoldOut(const std::string& name, float, float) override {
        log.push_back("sign " + name);
    }
    void clearCarteles() override { log.push_back("clear signs"); }
    void callScriptFunction(const std::string& name) override { log.push_back("script " + name); }
    void activatePlayer() override { log.push_back("activate player"); }
    void releaseLevelTextures() override { log.push_back("release textures"); }
    void requestQuit() override { quit = true; }
    bool isQuitRequested() const override { return quit; }

    void selectFirstMenuCow() override { cow = 0; }
    void selectNextMenuCow() override {
        if (cow != -1 && cow < 3) {
            ++cow;
        }
    }
    void selectPreviousMenuCow() override {
        if (cow >= 1) {
            --cow;
        }
    }
    void setSelectedMenuCowLit(bool lit) override {
        log.push_back(std::string("cow lit ") + (lit ? "1" : "0"));
    }
    bool getSelectedMenuCow(Vec3& position, float& yaw) const override {
        if (cow < 0) {
            return false;
        }
        position = Vec3(10.0f * static_cast<float>(cow), 0.0f, 0.0f);
        yaw = 0.0f;
        return true;
    }
    void setMenuBarrelLit(bool lit) override {
        log.push_back(std::string("barrel lit ") + (lit ? "1" : "0"));
    }
    bool getMenuBarrelPosition(Vec3& position) const override {
        position = Vec3(-5.0f, 0.0f, 2.0f);
        return true;
    }
    void removeMenuBarrel() override { log.push_back("remove barrel"); }
    void hideMenuBoards() override { log.push_back("hide boards"); }
    std::unique_ptr<TEfecto> createEffect(const std::string& name) override {
        effects.push_back(name);
        return std::make_unique<TEfecto>();
    }

    void restoreCheckpoint(int number) override {
        log.push_back("restore checkpoint " + std::to_string(number));
        if (onRestore) {
            onRestore();
        }
    }
    std::function<void()> onRestore;  // what the level's restore function does
    void setHudVisible(bool on) override {
        log.push_back(std::string("hud visible ") + (on ? "1" : "0"));
    }
    void playSong(const std::string& name, float fadeSeconds, bool restart) override {
        log.push_back("song " + name + " " + std::to_string(fadeSeconds) +
                      (restart ? " restart" : ""));
    }
    void enableInput() override { log.push_back("enable input"); }
    void setScratchedFilm(bool on) override { log.push_back(std::string("film ") + (on ? "1" : "0")); }

    bool logged(const std::string& entry) const {
        return std::find(log.begin(), log.end(), entry) != log.end();
    }

    std::set<int> pressed;
    std::vector<std::string> sounds;
    std::vector<std::string> log;
    std::vector<std::string> effects;
    bool quit = false;
    int cow = -1;
};

// A screen the settings can run the game at, with its display class's
// texture folder.
struct TScreenCase {
    int width;
    int height;
    const char* folder;
};

// Every size the settings can end with: the resolution table's, which the
// settings hold every written size to. The layout tests take each of them.
inline std::vector<TScreenCase> everySettingsSize() {
    std::vector<TScreenCase> sizes;
    for (int index = 0; index < CConfig::kModeCount; ++index) {
        TScreenCase size{0, 0, nullptr};
        resolutionSize(index, size.width, size.height);
        ScreenMode screen;
        CConfig config(&screen);
        config.setResolution(size.width, size.height);
        size.folder = config.getTextureFolder();
        sizes.push_back(size);
    }
    return sizes;
}

// A context whose textures come from the generated data (or, with an empty
// folder, from nowhere), on a screen of the given size.
class CFrontendFixture {
public:
    explicit CFrontendFixture(int width = 1024, int height = 768, bool withArt = true,
                              const std::string& configPath = "unused-config.xml")
        : config(&screen, configPath) {
        device.create(DeviceDesc{});
        textures.setDevice(&device);
        textures.setFolder(withArt ? std::string(DROVANTA_SOURCE_DIR) + "/data/textures/"
                                   : std::string(DROVANTA_SOURCE_DIR) + "/no-such-folder/");
        config.setResolution(width, height);
        screen.width = width;
        screen.height = height;
        textures.setResolutionFolder(config.getResolutionIndex());
        config.setMaxAntialias(4);
        context.services = &services;
        context.textures = &textures;
        context.sprites = &sprites;
        context.config = &config;
        context.debugText = &debugText;
        context.player = &player;
        // A player standing at full life (the HUD only reads him).
        player.maxLife = 100;
        player.life = 100;
        player.setAnimState(kPlayerIdle);
    }
    ~CFrontendFixture() { textures.releaseAll(); }

    ScreenMode screen;
    CConfig config;
    CRecordingRenderDevice device;
    CTextureManager textures;
    CSpriteRenderer sprites;
    CDebugText debugText;
    CRecordingFrontendServices services;
    TEntityPlayer player;
    TFrontendContext context;
};
