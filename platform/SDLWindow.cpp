#include "platform/SDLWindow.h"

#include "base/Log.h"
#include "platform/SDLInputSource.h"
#include "platform/WindowPlacement.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <dlfcn.h>
#include <link.h>

namespace {

// The display's area without its panels; all 0 when SDL cannot tell.
ScreenRect usableBounds(int display) {
    SDL_Rect bounds{};
    if (SDL_GetDisplayUsableBounds(display, &bounds) != 0 &&
        SDL_GetDisplayBounds(display, &bounds) != 0) {
        return {};
    }
    return {bounds.x, bounds.y, bounds.w, bounds.h};
}

}  // namespace

CSDLWindow::~CSDLWindow() {
    close();
}

bool CSDLWindow::open(const WindowDesc& desc) {
    close();
    quit_ = false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        lastError_ = std::string("cannot start the video system: ") + SDL_GetError();
        return false;
    }
    videoInit_ = true;
    // The window's framebuffer is never multisampled: the device draws into
    // an off-screen back buffer, and the antialiasing level multisamples only
    // the scene's render targets, which the device resolves before their
    // texture is read.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
    if (desc.fullScreen) {
        flags |= SDL_WINDOW_FULLSCREEN;
    }
    // A window as large as a small display, or larger, would hang off its
    // edge at the asked corner: it goes inside the display instead.
    ScreenRect place{desc.x, desc.y, desc.width, desc.height};
    if (!desc.fullScreen) {
        place = placeWindow(place, WindowFrame{}, usableBounds(0));
    }
    window_ =
        SDL_CreateWindow(desc.title.c_str(), place.x, place.y, desc.width, desc.height, flags);
    if (window_ == nullptr) {
        lastError_ = std::string("cannot open the window: ") + SDL_GetError();
        close();
        return false;
    }
    // The frame is known once the window exists (where the window manager
    // says it at all): the title bar stays on the display too.
    WindowFrame frame;
    if (!desc.fullScreen && SDL_GetWindowBordersSize(window_, &frame.top, &frame.left,
                                                     &frame.bottom, &frame.right) == 0) {
        const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
        const ScreenRect framed = placeWindow(place, frame, usableBounds(display));
        if (framed.x != place.x || framed.y != place.y) {
            SDL_SetWindowPosition(window_, framed.x, framed.y);
        }
    }
    pinGLDriverLibraries();
    if (desc.hideCursor) {
        SDL_ShowCursor(SDL_DISABLE);
    }
    return true;
}

void CSDLWindow::close() {
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    if (videoInit_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        videoInit_ = false;
    }
}

bool CSDLWindow::pumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        switch (event.type) {
            case SDL_QUIT:  // also SIGINT and SIGTERM
                quit_ = true;
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                    quit_ = true;
                }
                // The input source forgets held keys when the focus goes.
                if (input_ != nullptr) {
                    input_->handleEvent(event);
                }
                break;
            default:
                if (input_ != nullptr) {
                    input_->handleEvent(event);
                }
                break;
        }
    }
    if (input_ != nullptr) {
        input_->endEvents();
    }
    return !quit_;
}

int CSDLWindow::clientWidth() const {
    int w = 0;
    if (window_ != nullptr) {
        SDL_GetWindowSize(window_, &w, nullptr);
    }
    return w;
}

int CSDLWindow::clientHeight() const {
    int h = 0;
    if (window_ != nullptr) {
        SDL_GetWindowSize(window_, nullptr, &h);
    }
    return h;
}

void pinGLDriverLibraries() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            const char* name = info->dlpi_name;
            static const char* const kDriverParts[] = {"_dri.so", "libgallium", "mesa", "libLLVM"};
            for (const char* part : kDriverParts) {
                if (name != nullptr && std::strstr(name, part) != nullptr) {
                    dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
                    break;
                }
            }
            return 0;
        },
        nullptr);
}
