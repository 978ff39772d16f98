/*
 * Draws node trees into a memory surface with SDL's software renderer and writes pictures out as
 * PNG. The surface is created first, the renderer draws into it, and the render context draws
 * through that renderer, so teardown runs in the opposite order. Both render() overloads repeat a
 * frame for as long as the context asks, then present; pixel() and savePng() read the surface, so
 * they show the result of the last render(). The Screenshot helpers that take a node or a Director
 * wrap one such target per call, while saveRendererPng() copies pixels out of a renderer it is
 * given and does not own.
 */
#include "engine/backends/OffscreenRenderer.h"

#include <SDL.h>

#include "engine/Director.h"
#include "engine/ImageLibrary.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace engine {

std::unique_ptr<OffscreenRenderer> OffscreenRenderer::create(int width, int height) {
    if (width <= 0 || height <= 0) {
        logf("render: bad offscreen size %dx%d", width, height);
        return nullptr;
    }
    std::unique_ptr<OffscreenRenderer> r(new OffscreenRenderer());
    // Stored in `r` at once, so a later early return frees it through the destructor.
    r->surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!r->surface_) {
        logf("render: cannot make a %dx%d picture (%s)", width, height, SDL_GetError());
        return nullptr;
    }
    r->renderer_ = SDL_CreateSoftwareRenderer(r->surface_);
    if (!r->renderer_) {
        logf("render: no software renderer (%s)", SDL_GetError());
        return nullptr;
    }
    r->context_ = std::make_unique<SdlRenderContext>(r->renderer_);
    r->width_ = width;
    r->height_ = height;
    return r;
}

// Also runs for a target that create() gave up on halfway, hence the null checks. The surface goes
// last because the renderer draws into it.
OffscreenRenderer::~OffscreenRenderer() {
    context_.reset();  // its SDL_Textures go before the renderer
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

// One call may visit the tree several times, since a frame is redrawn from beginFrame() on while
// drawFrameAgain() is true.
void OffscreenRenderer::render(Node& root, const Size& design) {
    do {
        context_->beginFrame(design);
        root.visit(context_.get(), DrawState{});
        context_->endFrame();
    } while (context_->drawFrameAgain());
    SDL_RenderPresent(renderer_);  // the software renderer draws into the surface here
}

void OffscreenRenderer::render(Director& director) {
    // As the frame loop draws: the running scene, then the notification node above it, fitted
    // as the Director's policy says.
    context_->setResolutionPolicy(director.getResolutionPolicy());
    // Later draws cover earlier ones, so the focus navigator's drawing ends up on top of both
    // nodes.
    do {
        context_->beginFrame(director.getWinSize());
        if (Scene* scene = director.getRunningScene()) scene->visit(context_.get(), DrawState{});
        if (Node* top = director.getNotificationNode()) top->visit(context_.get(), DrawState{});
        director.getFocusNavigator()->draw(*context_);
        context_->endFrame();
    } while (context_->drawFrameAgain());
    SDL_RenderPresent(renderer_);
}

Color4B OffscreenRenderer::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color4B(0, 0, 0, 0);
    // `pitch` is the row length in bytes and may include padding, so it is used instead of width *
    // 4. With a pitch of 400, pixel (3, 2) starts at byte 2 * 400 + 3 * 4 = 812.
    const auto* row = static_cast<const uint8_t*>(surface_->pixels) + static_cast<std::ptrdiff_t>(y) * surface_->pitch;
    Uint32 value;
    // ARGB8888 is defined on the whole 32-bit value, so copying it as a Uint32 lets SDL_GetRGBA
    // pick the channels properly on either byte order.
    SDL_memcpy(&value, row + x * 4, 4);
    Color4B c;
    SDL_GetRGBA(value, surface_->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

bool OffscreenRenderer::savePng(const std::string& path) const {
    if (std::string why; !ImageLibrary::savePng(surface_, path, why)) {
        logf("render: cannot write '%s' (%s)", path.c_str(), why.c_str());
        return false;
    }
    return true;
}

namespace Screenshot {

bool renderToPng(Node& root, const Size& design, int width, int height, const std::string& path) {
    auto target = OffscreenRenderer::create(width, height);
    if (!target) return false;
    target->render(root, design);
    return target->savePng(path);
}

bool renderToPng(Director& director, int width, int height, const std::string& path) {
    auto target = OffscreenRenderer::create(width, height);
    if (!target) return false;
    target->render(director);
    return target->savePng(path);
}

bool saveRendererPng(SDL_Renderer* renderer, const std::string& path) {
    int w = 0, h = 0;
    if (!renderer || SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) {
        logf("render: nothing to take a screenshot of (%s)", SDL_GetError());
        return false;
    }
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!shot) {
        logf("render: cannot make a %dx%d picture (%s)", w, h, SDL_GetError());
        return false;
    }
    // SDL converts from the renderer's own format to the one named here, which has to match that
    // of `shot`.
    bool ok = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0;
    if (!ok) logf("render: cannot read the frame back (%s)", SDL_GetError());
    // A failed read skips the PNG, and both failures fall through to the single SDL_FreeSurface
    // below.
    if (std::string why; ok && !ImageLibrary::savePng(shot, path, why)) {
        logf("render: cannot write '%s' (%s)", path.c_str(), why.c_str());
        ok = false;
    }
    SDL_FreeSurface(shot);
    return ok;
}

}  // namespace Screenshot

}  // namespace engine
