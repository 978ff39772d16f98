#include "engine/backends/SdlWindow.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <cctype>
#include <cstdlib>

#include "engine/AppInfo.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Texture.h"
#include "engine/backends/OffscreenRenderer.h"

namespace engine {

namespace {

// Gives the window the picture file at `path` as its icon (SDL keeps a copy); false when it does
// not decode. A plain PNG (the game's icon) is decoded straight by libpng (Texture::decodeInto),
// so the image library is not opened for it; any other picture goes through the texture's own
// decoding.
bool setIconFromFile(SDL_Window* window, const std::string& path) {
    std::string why;
    RefPtr<Texture> picture = path.empty() ? nullptr : Texture::createDeferred(path, kMaxPictureSide, &why);
    if (!picture) return false;
    if (SDL_Surface* rows = SDL_CreateRGBSurfaceWithFormat(0, picture->getPixelsWide(), picture->getPixelsHigh(), 32,
                                                           SDL_PIXELFORMAT_RGBA32)) {
        bool opaque = false;
        const bool straight = picture->decodeInto(static_cast<uint8_t*>(rows->pixels), rows->pitch, opaque);
        if (straight) SDL_SetWindowIcon(window, rows);
        SDL_FreeSurface(rows);
        if (straight) return true;
    }
    SDL_Surface* decoded = picture->getSurface();  // the texture's own
    if (!decoded) return false;
    SDL_SetWindowIcon(window, decoded);
    return true;
}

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
// Index of SDL's render driver named `name`, or -1.
int renderDriverIndex(const char* name) {
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info{};
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && info.name && SDL_strcasecmp(info.name, name) == 0) return i;
    }
    return -1;
}

// True when Mesa is told to draw OpenGL on the CPU.
bool mesaForcedToSoftware() {
    const char* always = std::getenv("LIBGL_ALWAYS_SOFTWARE");
    if (always && *always && std::string(always) != "0" && std::string(always) != "false") return true;
    const char* gallium = std::getenv("GALLIUM_DRIVER");
    return gallium && (SDL_strcasecmp(gallium, "llvmpipe") == 0 || SDL_strcasecmp(gallium, "softpipe") == 0);
}

// True when the window is on an X display that offers no direct rendering (neither DRI3 nor
// DRI2): OpenGL there can only be drawn on the CPU. The X library is the one SDL loaded.
bool xDisplayWithoutDirectRendering(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return false;
    void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!x11) return false;
    using QueryExtension = int (*)(void*, const char*, int*, int*, int*);
    auto query = reinterpret_cast<QueryExtension>(dlsym(x11, "XQueryExtension"));
    bool without = false;
    if (query) {
        int opcode = 0, event = 0, error = 0;
        void* display = wm.info.x11.display;
        without = !query(display, "DRI3", &opcode, &event, &error) && !query(display, "DRI2", &opcode, &event, &error);
    }
    dlclose(x11);
    return without;
#else
    (void)window;  // an SDL without X11: no X display to ask
    return false;
#endif
}

// OpenGL's GL_RENDERER text for the renderer's current context; empty when there is none.
std::string glRendererText() {
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* text = getString ? getString(0x1F01 /* GL_RENDERER */) : nullptr;
    return text ? reinterpret_cast<const char*>(text) : "";
}

}  // namespace

bool SdlWindow::isSoftwareRasteriser(const std::string& glRenderer) {
    std::string lower;
    for (char c : glRenderer) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* name : {"llvmpipe", "softpipe", "swiftshader", "software rasterizer", "swrast"}) {
        if (lower.find(name) != std::string::npos) return true;
    }
    return false;
}

namespace {
int keptVideo = 0;  // video starts hasDisplay kept
}  // namespace

bool SdlWindow::hasDisplay(std::string* error, bool keepVideo) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = std::string("SDL video: ") + SDL_GetError();
        return false;
    }
    const bool shows = currentDriverShowsWindows(error);
    if (shows && keepVideo) {
        ++keptVideo;
    } else {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    return shows;
}

void SdlWindow::releaseKeptVideo() {
    for (; keptVideo > 0; --keptVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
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
        if (!setIconFromFile(w->window_, path)) logf("window: no icon %s", config.iconFile.c_str());
    }
    if (!w->createRenderer(config.renderer)) return fail("renderer");
    logLine("renderer: " + w->choice_);
    w->context_ = std::make_unique<SdlRenderContext>(w->renderer_);
    return w;
}

bool SdlWindow::createRenderer(const std::string& asked) {
    // Without OpenGL behind it, SDL's window surface for the software renderer is plain shared
    // memory; a choice the user made for it stays.
    auto useSoftware = [&](const std::string& why) {
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
        renderer_ = SDL_CreateRenderer(window_, renderDriverIndex("software"), SDL_RENDERER_SOFTWARE);
        choice_ = "software (" + why + ")";
        return renderer_ != nullptr;
    };
    if (!asked.empty()) {
        if (SDL_strcasecmp(asked.c_str(), "software") == 0) return useSoftware("asked for");
        const int index = renderDriverIndex(asked.c_str());
        if (index < 0) logf("renderer: SDL has no render driver \"%s\"; choosing one", asked.c_str());
        if (index >= 0) {
            renderer_ = SDL_CreateRenderer(window_, index, 0);
            choice_ = rendererName() + " (asked for)";
            if (renderer_) return true;
            logf("renderer: %s cannot start here (%s); choosing one", asked.c_str(), SDL_GetError());
        }
    } else if (const char* env = SDL_getenv("SDL_RENDER_DRIVER"); env && *env) {
        // SDL follows the variable itself.
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
        choice_ = rendererName() + " (SDL_RENDER_DRIVER)";
        return renderer_ != nullptr;
    }
    if (mesaForcedToSoftware()) return useSoftware("Mesa is set to draw OpenGL on the CPU");
    if (xDisplayWithoutDirectRendering(window_)) {
        return useSoftware("the X display has no direct rendering: OpenGL would be drawn on the CPU");
    }
    // SDL's first working renderer, accelerated ones first.
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) return false;
    const std::string name = rendererName();
    if (name.rfind("opengl", 0) == 0) {
        const std::string gl = glRendererText();
        if (isSoftwareRasteriser(gl)) {
            SDL_DestroyRenderer(renderer_);
            renderer_ = nullptr;
            if (useSoftware("OpenGL here is " + gl + ", drawn on the CPU")) return true;
            renderer_ = SDL_CreateRenderer(window_, -1, 0);  // back to what SDL gives
            choice_ = rendererName() + " (the software renderer did not start)";
            return renderer_ != nullptr;
        }
        choice_ = name + " (" + (gl.empty() ? std::string("OpenGL") : gl) + ")";
    } else {
        choice_ = name;
    }
    return true;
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
