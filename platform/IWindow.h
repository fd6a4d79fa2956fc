#pragma once

#include <string>

struct WindowDesc {
    std::string title = "Drovanta";
    int x = 100;  // client area position on the desktop
    int y = 25;
    int width = 1024;  // client area size
    int height = 768;
    bool fullScreen = false;
    bool hideCursor = true;
};

// The game's one window. Closing it (or a termination signal) ends the game:
// pumpEvents then reports it once and keeps reporting it.
class IWindow {
public:
    virtual ~IWindow() = default;

    virtual bool open(const WindowDesc& desc) = 0;
    // Safe to call twice, and after a failed open.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual const std::string& lastError() const = 0;
    // Handles every pending event (keys go to the input source); false once
    // the window was closed or the process was asked to stop.
    virtual bool pumpEvents() = 0;
    virtual bool quitRequested() const = 0;
    virtual int clientWidth() const = 0;
    virtual int clientHeight() const = 0;
};
