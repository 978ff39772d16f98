// The desktop window: SDL video, one resizable window, its renderer and the render context.
//
// The window's default size keeps the design aspect and fits the display (0.74 of the usable
// display height; defaultWindowSize in DesignViewport.h); a size given in the config wins. How
// the design area is fitted to the window is the render context's (SdlRenderContext::setFit),
// filtered linearly. The window may start in fullscreen (the desktop's size, no mode change) and
// be switched in and out of it. It carries the application's icon (a picture file found through
// FileUtils) and its id as the window class, so the desktop matches it with the menu entry.
//
// The renderer: the one named in the config (tarrow --renderer NAME) when given, else the one
// the environment variable SDL_RENDER_DRIVER names, else SDL's first working one (OpenGL where
// there is a driver) unless OpenGL here would only be a software rasteriser (llvmpipe, softpipe,
// SwiftShader...): then SDL's own software renderer, which draws these 2D pictures faster and
// in far less memory, and without the OpenGL-backed window surface SDL would otherwise make for
// it. A software rasteriser is known without loading OpenGL when the X display offers no direct
// rendering (no DRI2 or DRI3, as on a virtual display) or Mesa is told to use one; otherwise from
// the name the OpenGL driver gives once SDL's renderer is made. rendererChoice() says which way
// the choice went; it is logged.
//
// Lifetime: open() initialises SDL's video subsystem; the destructor destroys the render context
// (and with it every GPU copy of a texture), the renderer and the window, and quits the video
// subsystem again. One window per process. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/Geometry.h"
#include "engine/backends/DesignViewport.h"
#include "engine/backends/SdlRenderContext.h"

struct SDL_Window;
struct SDL_Renderer;

namespace engine {

class SdlWindow {
public:
    struct Config {
        std::string title;  // empty: the application's display name (AppInfo)
        int width = 0;      // window size in screen pixels; 0 (either side): fit the display
        int height = 0;
        Size design{750, 1334};   // the design area whose aspect the default size keeps
        bool fullscreen = false;  // start in fullscreen (the size above is the size out of it)
        std::string appId;        // the desktop's application id, the window class (empty: SDL's)
        std::string iconFile;     // the window's icon, a picture file by resource name (empty: none)
        std::string renderer;     // an SDL render driver by name ("software", "opengl"...); empty: choose
    };

    // Opens the window; null when there is no display to open it on or SDL refuses, with SDL's
    // reason in `error` (when given). SDL's "dummy" and "offscreen" video drivers, which show
    // nothing, are used only when SDL_VIDEODRIVER names them (tests); otherwise they mean no display.
    static std::unique_ptr<SdlWindow> open(const Config& config, std::string* error);
    // True when a window could be shown (a display is there); otherwise false with the reason in
    // `error`. Starts SDL's video subsystem to find out; opens nothing. With `keepVideo` and a
    // display, video stays started (so the window opened next does not start it a second time:
    // connecting to the display and its input method is a good part of start-up) until
    // releaseKeptVideo(); otherwise it is stopped again.
    static bool hasDisplay(std::string* error, bool keepVideo = false);
    // Stops the video subsystem hasDisplay kept started (nothing when it kept none).
    static void releaseKeptVideo();
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    SDL_Window* window() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }
    SdlRenderContext& renderContext() { return *context_; }
    // The window's size in screen pixels (the units of mouse positions).
    Size windowSize() const;
    // The renderer's output size in pixels (larger than windowSize on high-density screens).
    Size outputSize() const;
    // The mapping of `design` onto the window by `fit`, for converting mouse positions.
    DesignViewport inputViewport(const Size& design, DesignViewport::Fit fit) const {
        return DesignViewport{design, windowSize(), fit};
    }
    // Switches fullscreen (the desktop's size) on or off; false when SDL refused.
    bool setFullscreen(bool fullscreen);
    bool isFullscreen() const;
    // Shows what was drawn since the last present.
    void present();
    // Writes what has been drawn of the current frame (before present) to `path` as PNG.
    bool saveScreenshot(const std::string& path) const;
    // Name of SDL's renderer in use ("opengl", "software", ...).
    std::string rendererName() const;
    // How the renderer was chosen, one line: the driver, and why.
    const std::string& rendererChoice() const { return choice_; }
    // True when `glRenderer` (OpenGL's GL_RENDERER text) names a rasteriser that draws on the CPU.
    static bool isSoftwareRasteriser(const std::string& glRenderer);

private:
    SdlWindow() = default;
    // Makes renderer_ as described above; false when none could be made.
    bool createRenderer(const std::string& asked);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlRenderContext> context_;
    std::string choice_;
    bool videoStarted_ = false;
};

}  // namespace engine
