#include "engine/backends/SdlRenderContext.h"

#include <cmath>
#include <numbers>
#include <unordered_set>

#include "engine/Log.h"
#include "engine/Texture.h"

namespace engine {

namespace {

// The GPU copy of one engine Texture, kept in Texture::backendData.
struct GpuCopy;

}  // namespace

// Every GpuCopy a context made and that is still alive, so that the context can destroy their
// SDL_Textures before its renderer goes, and a copy outliving its context knows not to.
struct SdlRenderContext::Registry {
    SDL_Renderer* renderer = nullptr;
    std::unordered_set<GpuCopy*> live;
};

namespace {

struct GpuCopy {
    SDL_Texture* texture = nullptr;
    uint64_t version = 0;
    std::weak_ptr<SdlRenderContext::Registry> registry;

    ~GpuCopy() {
        if (auto r = registry.lock()) {
            r->live.erase(this);
            if (texture) SDL_DestroyTexture(texture);
        }
    }
};

bool isWhole(float v) { return std::fabs(v - std::round(v)) < 1e-4f; }

// True when the quad (corners in order around it) is a rectangle with sides along the axes, in
// whatever orientation: then a plain copy (turned by a multiple of 90 degrees) draws it exactly.
bool isAxisAlignedRect(const SDL_FPoint q[4]) {
    const float e1x = q[1].x - q[0].x, e1y = q[1].y - q[0].y;
    const float e2x = q[3].x - q[0].x, e2y = q[3].y - q[0].y;
    const float eps = 1e-3f;
    return (std::fabs(e1y) < eps && std::fabs(e2x) < eps) || (std::fabs(e1x) < eps && std::fabs(e2y) < eps);
}

}  // namespace

SdlRenderContext::SdlRenderContext(SDL_Renderer* renderer)
    : renderer_(renderer), registry_(std::make_shared<Registry>()) {
    registry_->renderer = renderer;
}

SdlRenderContext::~SdlRenderContext() {
    for (GpuCopy* copy : registry_->live) {
        if (copy->texture) SDL_DestroyTexture(copy->texture);
        copy->texture = nullptr;
    }
    registry_->live.clear();
}

SDL_Texture* SdlRenderContext::textureFor(const Texture& texture) {
    auto* copy = static_cast<GpuCopy*>(texture.backendData.get());
    bool ours = copy && copy->registry.lock() == registry_;
    if (ours && copy->texture && copy->version == texture.getVersion()) return copy->texture;
    if (!texture.getSurface()) return nullptr;

    SDL_Texture* made = SDL_CreateTextureFromSurface(renderer_, texture.getSurface());
    if (!made) {
        logf("render: cannot upload a %dx%d picture (%s)", texture.getPixelsWide(), texture.getPixelsHigh(),
             SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(made, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(made, SDL_ScaleModeLinear);
    ++stats_.texturesMade;
    if (ours) {
        if (copy->texture) SDL_DestroyTexture(copy->texture);
    } else {
        auto fresh = std::make_shared<GpuCopy>();
        fresh->registry = registry_;
        registry_->live.insert(fresh.get());
        copy = fresh.get();
        texture.backendData = fresh;  // drops another context's copy, if any
    }
    copy->texture = made;
    copy->version = texture.getVersion();
    return made;
}

void SdlRenderContext::beginFrame(const Size& designSize) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    viewport_.design = designSize;
    viewport_.output = Size(static_cast<float>(w), static_cast<float>(h));
    viewport_.fit = fit_;
    stats_ = FrameStats{};
    clips_.clear();
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, clearColor_.r, clearColor_.g, clearColor_.b, clearColor_.a);
    SDL_RenderClear(renderer_);
    const PixelRect area = viewport_.area();
    hasBaseClip_ = area.x > 0 || area.y > 0 || area.w < w || area.h < h;
    baseClip_ = SDL_Rect{area.x, area.y, area.w, area.h};
    applyClip();
}

void SdlRenderContext::endFrame() {
    flush();
    clips_.clear();
    hasBaseClip_ = false;
    SDL_RenderSetClipRect(renderer_, nullptr);
    lastStats_ = stats_;
}

void SdlRenderContext::flush() {
    if (!batchOpen_) return;
    if (!indices_.empty()) {
        SDL_RenderGeometry(renderer_, batchTexture_, vertices_.data(), static_cast<int>(vertices_.size()),
                           indices_.data(), static_cast<int>(indices_.size()));
        ++stats_.geometryCalls;
        stats_.geometryQuads += static_cast<int>(indices_.size() / 6);
    }
    vertices_.clear();
    indices_.clear();
    batchOpen_ = false;
    batchTexture_ = nullptr;
}

void SdlRenderContext::appendQuad(SDL_Texture* texture, const SDL_FPoint corners[4], const SDL_FPoint uv[4],
                                  const SDL_Color& color) {
    if (batchOpen_ && batchTexture_ != texture) flush();
    batchOpen_ = true;
    batchTexture_ = texture;
    const int base = static_cast<int>(vertices_.size());
    for (int i = 0; i < 4; ++i) vertices_.push_back(SDL_Vertex{corners[i], color, uv[i]});
    const int quad[6] = {0, 1, 2, 0, 2, 3};
    for (int i : quad) indices_.push_back(base + i);
}

void SdlRenderContext::drawTexture(const Texture& texture, const Rect& source, bool sourceRotated, const Rect& dest,
                                   const AffineTransform& nodeToWorld, const Color3B& tint, uint8_t opacity) {
    if (opacity == 0 || dest.size.width <= 0 || dest.size.height <= 0) return;
    SDL_Texture* tex = textureFor(texture);
    if (!tex) return;

    // The quad's corners on the output: top left, top right, bottom right, bottom left.
    const Vec2 world[4] = {
        nodeToWorld.apply(Vec2(dest.getMinX(), dest.getMaxY())),
        nodeToWorld.apply(Vec2(dest.getMaxX(), dest.getMaxY())),
        nodeToWorld.apply(Vec2(dest.getMaxX(), dest.getMinY())),
        nodeToWorld.apply(Vec2(dest.getMinX(), dest.getMinY())),
    };
    SDL_FPoint out[4];
    for (int i = 0; i < 4; ++i) {
        Vec2 p = viewport_.toOutput(world[i]);
        out[i] = SDL_FPoint{p.x, p.y};
    }

    // The texel each corner shows. A region stored turned 90 degrees clockwise occupies
    // source.height x source.width texels, and the picture's top left is the region's top right.
    const float x0 = source.origin.x, y0 = source.origin.y;
    const float x1 = x0 + (sourceRotated ? source.size.height : source.size.width);
    const float y1 = y0 + (sourceRotated ? source.size.width : source.size.height);
    SDL_FPoint texel[4];
    if (!sourceRotated) {
        texel[0] = {x0, y0}, texel[1] = {x1, y0}, texel[2] = {x1, y1}, texel[3] = {x0, y1};
    } else {
        texel[0] = {x1, y0}, texel[1] = {x1, y1}, texel[2] = {x0, y1}, texel[3] = {x0, y0};
    }

    const bool wholeSource = isWhole(x0) && isWhole(y0) && isWhole(x1) && isWhole(y1);
    if (wholeSource && isAxisAlignedRect(out)) {
        // Which corners show the region's top left, top right and bottom left texels.
        int tl = 0, tr = 0, bl = 0;
        for (int i = 0; i < 4; ++i) {
            if (texel[i].x == x0 && texel[i].y == y0) tl = i;
            if (texel[i].x == x1 && texel[i].y == y0) tr = i;
            if (texel[i].x == x0 && texel[i].y == y1) bl = i;
        }
        const SDL_FPoint top{out[tr].x - out[tl].x, out[tr].y - out[tl].y};
        const SDL_FPoint left{out[bl].x - out[tl].x, out[bl].y - out[tl].y};
        const float w = std::hypot(top.x, top.y), h = std::hypot(left.x, left.y);
        const float cx = (out[0].x + out[2].x) / 2, cy = (out[0].y + out[2].y) / 2;
        // Screen y points down, so a positive angle turns clockwise, as SDL_RenderCopyEx expects.
        const double angle = std::round(std::atan2(top.y, top.x) * 180.0 / std::numbers::pi);
        const bool mirrored = top.x * left.y - top.y * left.x < 0;
        flush();
        SDL_Rect src{static_cast<int>(std::lround(x0)), static_cast<int>(std::lround(y0)),
                     static_cast<int>(std::lround(x1 - x0)), static_cast<int>(std::lround(y1 - y0))};
        SDL_FRect dst{cx - w / 2, cy - h / 2, w, h};
        SDL_SetTextureColorMod(tex, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(tex, opacity);
        if (angle == 0 && !mirrored) {
            SDL_RenderCopyF(renderer_, tex, &src, &dst);
        } else {
            SDL_RenderCopyExF(renderer_, tex, &src, &dst, angle, nullptr, mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
        }
        ++stats_.copies;
        return;
    }

    const float tw = static_cast<float>(texture.getPixelsWide());
    const float th = static_cast<float>(texture.getPixelsHigh());
    SDL_FPoint uv[4];
    for (int i = 0; i < 4; ++i) uv[i] = SDL_FPoint{texel[i].x / tw, texel[i].y / th};
    appendQuad(tex, out, uv, SDL_Color{tint.r, tint.g, tint.b, opacity});
}

void SdlRenderContext::fillRect(const Rect& rect, const AffineTransform& nodeToWorld, const Color4B& color) {
    if (color.a == 0 || rect.size.width <= 0 || rect.size.height <= 0) return;
    const Vec2 world[4] = {
        nodeToWorld.apply(Vec2(rect.getMinX(), rect.getMaxY())),
        nodeToWorld.apply(Vec2(rect.getMaxX(), rect.getMaxY())),
        nodeToWorld.apply(Vec2(rect.getMaxX(), rect.getMinY())),
        nodeToWorld.apply(Vec2(rect.getMinX(), rect.getMinY())),
    };
    SDL_FPoint out[4];
    for (int i = 0; i < 4; ++i) {
        Vec2 p = viewport_.toOutput(world[i]);
        out[i] = SDL_FPoint{p.x, p.y};
    }
    if (isAxisAlignedRect(out)) {
        flush();
        const float left = std::min(out[0].x, out[2].x), top = std::min(out[0].y, out[2].y);
        SDL_FRect r{left, top, std::fabs(out[2].x - out[0].x), std::fabs(out[2].y - out[0].y)};
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
        SDL_RenderFillRectF(renderer_, &r);
        ++stats_.fills;
        return;
    }
    const SDL_FPoint none[4] = {};
    appendQuad(nullptr, out, none, SDL_Color{color.r, color.g, color.b, color.a});
}

void SdlRenderContext::pushClip(const Rect& worldRect) {
    flush();
    PixelRect p = toPixelRect(viewport_, worldRect);
    SDL_Rect r{p.x, p.y, p.w, p.h};
    if (!clips_.empty()) {
        SDL_Rect both{};
        if (!SDL_IntersectRect(&clips_.back(), &r, &both)) both = SDL_Rect{0, 0, 0, 0};
        r = both;
    }
    clips_.push_back(r);
    applyClip();
}

void SdlRenderContext::popClip() {
    if (clips_.empty()) return;
    flush();
    clips_.pop_back();
    applyClip();
}

void SdlRenderContext::applyClip() {
    if (clips_.empty()) {
        SDL_RenderSetClipRect(renderer_, hasBaseClip_ ? &baseClip_ : nullptr);
        return;
    }
    SDL_Rect r = clips_.back();
    if (r.w == 0 || r.h == 0) r = SDL_Rect{-1, -1, 1, 1};  // an empty clip: draw nowhere on the output
    SDL_RenderSetClipRect(renderer_, &r);
}

}  // namespace engine
