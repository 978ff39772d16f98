#include "engine/backends/SdlWindow.h"

#include <SDL.h>

#include <SDL_image.h>

#include "engine/AppInfo.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/backends/OffscreenRenderer.h"

namespace engine {

namespace {
// With no display SDL falls back to drivers that show nothing; they count only when asked for.
// Needs SDL's video subsystem started.
bool currentDriverShowsWindows(std::string* error) {
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* wanted = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
        !(wanted && SDL_strcasecmp(wanted, driver) == 0)) {
        if (error) *error = std::string("SDL found only its ") + driver + " video driver";
        return false;
    }
    return true;
}
}  // namespace

bool SdlWindow::hasDisplay(std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = std::string("SDL video: ") + SDL_GetError();
        return false;
    }
    const bool shows = currentDriverShowsWindows(error);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return shows;
}

std::unique_ptr<SdlWindow> SdlWindow::open(const Config& config, std::string* error) {
    auto fail = [&](const char* what) {
        if (error) *error = std::string(what) + ": " + SDL_GetError();
        return nullptr;
    };
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (!config.appId.empty()) {
        // The window class the desktop matches with the menu entry (StartupWMClass, Wayland's app
        // id). SDL 2.26 reads it from the environment when its video starts; a class the user set
        // there is kept.
        SDL_setenv("SDL_VIDEO_X11_WMCLASS", config.appId.c_str(), 0);
        SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", config.appId.c_str(), 0);
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("SDL video");
    w->videoStarted_ = true;
    if (!currentDriverShowsWindows(error)) return nullptr;

    // Colour, depth and stencil the picture is asked for when the renderer draws with OpenGL.
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    int width = config.width, height = config.height;
    if (width <= 0 || height <= 0) {
        SDL_Rect usable{0, 0, 1920, 1080};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0)
            usable = SDL_Rect{0, 0, 1920, 1080};
        Size s = defaultWindowSize(usable.w, usable.h, config.design);
        width = static_cast<int>(s.width);
        height = static_cast<int>(s.height);
    }
    const std::string title = config.title.empty() ? appInfo().displayName : config.title;
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    w->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!w->window_) return fail("window");
    if (!config.iconFile.empty()) {
        const std::string path = FileUtils::getInstance().fullPathForFilename(config.iconFile);
        if (SDL_Surface* icon = path.empty() ? nullptr : IMG_Load(path.c_str())) {
            SDL_SetWindowIcon(w->window_, icon);
            SDL_FreeSurface(icon);
        } else {
            logf("window: no icon %s", config.iconFile.c_str());
        }
    }
    // SDL's first working renderer, accelerated ones first (SDL_RENDER_DRIVER may name one).
    w->renderer_ = SDL_CreateRenderer(w->window_, -1, 0);
    if (!w->renderer_) return fail("renderer");
    w->context_ = std::make_unique<SdlRenderContext>(w->renderer_);
    return w;
}

SdlWindow::~SdlWindow() {
    context_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Size SdlWindow::windowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return Size(static_cast<float>(w), static_cast<float>(h));
}

Size SdlWindow::outputSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return Size(static_cast<float>(w), static_cast<float>(h));
}

void SdlWindow::present() { SDL_RenderPresent(renderer_); }

bool SdlWindow::setFullscreen(bool fullscreen) {
    if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        logf("window: fullscreen %s refused (%s)", fullscreen ? "on" : "off", SDL_GetError());
        return false;
    }
    return true;
}

bool SdlWindow::isFullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }

bool SdlWindow::saveScreenshot(const std::string& path) const { return Screenshot::saveRendererPng(renderer_, path); }

std::string SdlWindow::rendererName() const {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) != 0 || !info.name) return "";
    return info.name;
}

}  // namespace engine
