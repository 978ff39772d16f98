// Drawing without a display: SDL's software renderer on a picture in memory, and screenshots.
//
// An OffscreenRenderer draws a node tree (or the Director's running scene) into a width x height
// picture through the same SdlRenderContext a window uses, so what it shows is what a window of
// that size would show. No video subsystem and no window are needed. The picture can be read
// pixel by pixel or written to a PNG file; Screenshot does the same for a window's renderer by
// reading its pixels back (SDL_RenderReadPixels).
//
// Lifetime: the renderer owns its surface, SDL renderer and render context; textures drawn through
// it get GPU copies that die with it. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Geometry.h"
#include "engine/backends/SdlRenderContext.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

class Director;
class Node;

class OffscreenRenderer {
public:
    // A width x height target; null (logged) when a side is not positive or SDL refuses.
    static std::unique_ptr<OffscreenRenderer> create(int width, int height);
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    // Clears the picture and draws `root` and its visible subtree, the design area `design`
    // fitted by the context's fit (stretched over the whole picture unless changed).
    void render(Node& root, const Size& design = Size(750, 1334));
    // Draws the running scene of `director` and then its notification node, with its design size
    // fitted as its resolution policy says (the context keeps that fit; just the clear colour
    // when neither is there). Runs no frame: timers, actions and input are left alone.
    void render(Director& director);

    int width() const { return width_; }
    int height() const { return height_; }
    // The pixel at (x, y), origin at the top left; transparent black outside the picture.
    Color4B pixel(int x, int y) const;
    // Writes the picture to `path` as PNG; false (logged) when that fails.
    bool savePng(const std::string& path) const;
    // The context drawing goes through (e.g. to install it in the Director or change the clear colour).
    SdlRenderContext& context() { return *context_; }
    // The picture (SDL_PIXELFORMAT_ARGB8888).
    SDL_Surface* surface() const { return surface_; }

private:
    OffscreenRenderer() = default;

    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlRenderContext> context_;
    int width_ = 0;
    int height_ = 0;
};

// Screenshots to PNG files, for people and for tests.
namespace Screenshot {

// Draws `root` into a width x height picture and writes it to `path`.
bool renderToPng(Node& root, const Size& design, int width, int height, const std::string& path);
// Draws the Director's running scene into a width x height picture and writes it to `path`.
bool renderToPng(Director& director, int width, int height, const std::string& path);
// Writes what `renderer` has drawn so far (read back before it is presented) to `path`.
bool saveRendererPng(SDL_Renderer* renderer, const std::string& path);

}  // namespace Screenshot

}  // namespace engine
