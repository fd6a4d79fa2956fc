#pragma once

#include "platform/IWindow.h"

struct SDL_Window;
class CSDLInputSource;

// The game window over SDL, made for an OpenGL 3.3 core context (which the
// GL device creates on it). Runs headless on SDL's offscreen driver.
class CSDLWindow : public IWindow {
public:
    CSDLWindow() = default;
    ~CSDLWindow() override;
    CSDLWindow(const CSDLWindow&) = delete;
    CSDLWindow& operator=(const CSDLWindow&) = delete;

    // Key and pad events go there; may be null.
    void setInputSink(CSDLInputSource* input) { input_ = input; }
    SDL_Window* handle() const { return window_; }

    bool open(const WindowDesc& desc) override;
    void close() override;
    bool isOpen() const override { return window_ != nullptr; }
    const std::string& lastError() const override { return lastError_; }
    bool pumpEvents() override;
    bool quitRequested() const override { return quit_; }
    int clientWidth() const override;
    int clientHeight() const override;

private:
    SDL_Window* window_ = nullptr;
    CSDLInputSource* input_ = nullptr;
    std::string lastError_;
    bool videoInit_ = false;
    bool quit_ = false;
};

// Keeps the GL driver libraries that are loaded now mapped until the process
// ends. Mesa's driver is unloaded with memory still held, and a leak checker
// at exit then cannot tell whose it was.
void pinGLDriverLibraries();
