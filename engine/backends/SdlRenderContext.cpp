#include "engine/backends/SdlRenderContext.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_set>
#include <vector>

#include "engine/Log.h"
#include "engine/Texture.h"

namespace engine {

// Every GpuCopy a context made and that is still alive, so that the context can destroy their
// SDL_Textures before its renderer goes, and a copy outliving its context knows not to.
struct SdlRenderContext::Registry {
    SDL_Renderer* renderer = nullptr;
    std::unordered_set<GpuCopy*> live;
};

// One context's copy of one engine Texture, kept in the texture's backendData (a CopySet).
struct SdlRenderContext::GpuCopy {
    // The whole picture (null while only a stretched copy of the whole of it is needed).
    SDL_Texture* texture = nullptr;
    // Regions of the picture stretched once to the size they are drawn at, for the software
    // renderer: a background over the window, the board, the pieces.
    struct Stretch {
        SDL_Rect source{};
        int w = 0, h = 0;
        SDL_Texture* texture = nullptr;  // null once the region's size kept changing
        int changes = 0;                 // how often its size changed once stretched
        int seenW = 0, seenH = 0;        // the size it was last drawn at without being stretched
        uint64_t seenFrame = 0;          // the frame it was last drawn at that size
        int held = 0;                    // frames it has been drawn in at that size since it changed
        int sizes = 0;                   // sizes it has been drawn at
    };
    std::vector<Stretch> stretches;
    bool opaque = false;  // every pixel opaque: drawn without blending at full opacity
    bool opaqueKnown = false;
    uint64_t version = 0;
    // The frame the picture was last drawn in, and whether its textures are let go of when it has
    // not been drawn for a while (a region of a picture file, made again from the file).
    uint64_t lastDrawn = 0;
    bool releasable = false;
    uint64_t leftOutIn = 0;  // the frame that last left it out to be made
    std::weak_ptr<SdlRenderContext::Registry> registry;

    Stretch* stretchOf(const SDL_Rect& source) {
        for (Stretch& st : stretches) {
            if (SDL_RectEquals(&st.source, &source)) return &st;
        }
        return nullptr;
    }
    void destroyTextures() {
        if (texture) SDL_DestroyTexture(texture);
        texture = nullptr;
        for (Stretch& st : stretches) {
            if (st.texture) SDL_DestroyTexture(st.texture);
        }
        stretches.clear();
    }
    ~GpuCopy() {
        if (auto r = registry.lock()) {
            r->live.erase(this);
            destroyTextures();
        }
    }
};

// What a Texture's backendData holds: the copy of each context that drew it.
struct SdlRenderContext::CopySet {
    std::vector<std::shared_ptr<GpuCopy>> copies;
};

namespace {

// Size changes of one region after which it is no longer kept stretched.
constexpr int kMaxStretches = 3;
// Regions of one picture kept stretched at most.
constexpr std::size_t kMaxStretchedRegions = 64;
// Frames of an atlas up to this large (in bytes of pixels) are made with the first frames of
// their file that are drawn, whether drawn yet or not.
constexpr int64_t kComeAlongBytes = 64 * 1024;
// A region of a picture file this large (in bytes of pixels) keeps only its stretched copy: its
// own full-size copy is let go of and decoded again should it ever be drawn at another size. A
// smaller one (a piece that pulses now and then) keeps both.
constexpr int kLetGoOfFullSizeBytes = 128 * 1024;
// Frames a region that has been drawn at more than two sizes is drawn in at one size before it is
// stretched to it.
constexpr int kFramesHeldAfterChanging = 8;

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
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SdlRenderContext::~SdlRenderContext() {
    for (GpuCopy* copy : registry_->live) copy->destroyTextures();
    registry_->live.clear();
}

SdlRenderContext::GpuCopy* SdlRenderContext::copyFor(const Texture& texture) {
    // The texture's slot holds one copy for each context that drew it, so that two contexts
    // drawing the same picture in turn (a window and an offscreen shot) each keep theirs.
    auto* set = static_cast<CopySet*>(texture.backendData.get());
    if (!set) {
        auto fresh = std::make_shared<CopySet>();
        set = fresh.get();
        texture.backendData = std::move(fresh);
    }
    GpuCopy* copy = nullptr;
    for (auto it = set->copies.begin(); it != set->copies.end();) {
        const auto owner = (*it)->registry.lock();
        if (!owner) {
            it = set->copies.erase(it);  // its context is gone
            continue;
        }
        if (owner == registry_) copy = it->get();
        ++it;
    }
    if (!copy) {
        auto fresh = std::make_shared<GpuCopy>();
        fresh->registry = registry_;
        registry_->live.insert(fresh.get());
        copy = fresh.get();
        set->copies.push_back(std::move(fresh));
    }
    if (copy->version != texture.getVersion()) {
        copy->destroyTextures();
        copy->opaqueKnown = false;
        copy->version = texture.getVersion();
    }
    return copy;
}

SDL_Texture* SdlRenderContext::upload(const Texture& texture, SDL_Surface* pixels) {
    (void)texture;
    SDL_Texture* made = nullptr;
    if (software_) {
        // Streaming, so that its pixels can be read again to stretch a region of it; on the
        // software renderer a streaming texture is the same surface a static one would be.
        made = SDL_CreateTexture(renderer_, pixels->format->format, SDL_TEXTUREACCESS_STREAMING, pixels->w, pixels->h);
        if (made && SDL_UpdateTexture(made, nullptr, pixels->pixels, pixels->pitch) != 0) {
            SDL_DestroyTexture(made);
            made = nullptr;
        }
    }
    if (!made) made = SDL_CreateTextureFromSurface(renderer_, pixels);
    if (!made) {
        logf("render: cannot upload a %dx%d picture (%s)", pixels->w, pixels->h, SDL_GetError());
        return nullptr;
    }
    madeReady(made);
    return made;
}

void SdlRenderContext::madeReady(SDL_Texture* made) {
    SDL_SetTextureBlendMode(made, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(made, SDL_ScaleModeLinear);
    ++stats_.texturesMade;
}

SDL_Texture* SdlRenderContext::lockedForWriting(int w, int h, uint8_t*& pixels, int& pitch) {
    SDL_Texture* made = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, w, h);
    void* rows = nullptr;
    if (made && SDL_LockTexture(made, nullptr, &rows, &pitch) == 0) {
        pixels = static_cast<uint8_t*>(rows);
        return made;
    }
    if (made) SDL_DestroyTexture(made);
    return nullptr;
}

SDL_Texture* SdlRenderContext::uploadStraight(const Texture& texture, GpuCopy* copy) {
    // On the software renderer a streaming texture's pixels are the texture itself (on another
    // renderer they would be a second buffer): there the file is decoded right into them.
    if (!software_ || !releaseUploaded_ || texture.hasPixelsInMemory() || !texture.canDecodeAgain()) return nullptr;
    uint8_t* pixels = nullptr;
    int pitch = 0;
    SDL_Texture* made = lockedForWriting(texture.getPixelsWide(), texture.getPixelsHigh(), pixels, pitch);
    if (!made) return nullptr;
    bool opaque = false;
    const bool decoded = texture.decodeInto(pixels, pitch, opaque);
    SDL_UnlockTexture(made);
    if (!decoded) {
        SDL_DestroyTexture(made);  // decoded the ordinary way instead (which logs a bad file)
        return nullptr;
    }
    madeReady(made);
    copy->opaque = opaque;
    copy->opaqueKnown = true;
    return made;
}

bool SdlRenderContext::knowOpacity(const Texture& texture, GpuCopy* copy) {
    if (!copy->opaqueKnown) {
        // Uploading it straight from the file finds out too, without a decoded copy.
        if (!copy->texture && (copy->texture = uploadStraight(texture, copy))) return true;
        if (!texture.getSurface()) return false;
        copy->opaque = texture.isOpaque();
        copy->opaqueKnown = true;
    }
    return true;
}

SDL_Texture* SdlRenderContext::textureFor(const Texture& texture) {
    GpuCopy* copy = copyFor(texture);
    if (copy->texture) return copy->texture;
    if ((copy->texture = uploadStraight(texture, copy))) return copy->texture;
    if (!knowOpacity(texture, copy)) return nullptr;
    SDL_Surface* pixels = texture.getSurface();
    if (!pixels) return nullptr;
    copy->texture = upload(texture, pixels);
    // The renderer holds the picture now; a picture from a file is decoded again if ever needed.
    if (copy->texture && releaseUploaded_) texture.releasePixels();
    return copy->texture;
}

SDL_Texture* SdlRenderContext::stretchedFor(const Texture& texture, GpuCopy* copy, const SDL_Rect& source, int w, int h,
                                            bool atOnce) {
    GpuCopy::Stretch* st = copy->stretchOf(source);
    if (st && st->texture && st->w == w && st->h == h) return st->texture;
    if (st && st->changes >= kMaxStretches) return nullptr;  // its size keeps changing
    // Unless `atOnce`, a size is stretched to only once the region has been drawn at it in a few
    // frames without another size between: a region growing or shrinking (a panel popping in) is drawn the plain way
    // until it has settled.
    if (!st) {
        if (copy->stretches.size() >= kMaxStretchedRegions) return nullptr;
        copy->stretches.push_back(GpuCopy::Stretch{source, 0, 0, nullptr, 0});
        st = &copy->stretches.back();
    } else if (st->texture) {
        SDL_DestroyTexture(st->texture);
        st->texture = nullptr;
        if (++st->changes >= kMaxStretches) return nullptr;
    }
    if (st->seenW != w || st->seenH != h) {
        st->seenW = w, st->seenH = h;
        st->held = 0;
        ++st->sizes;
    }
    // (Frames need not follow each other: a frame of an animation comes back every few frames.)
    if (st->seenFrame != frame_) {
        ++st->held;
        st->seenFrame = frame_;
    }
    // A region seen at many sizes (a piece of a panel that popped in) is left a while longer, so
    // that the slow last steps of its pop-in are not each stretched.
    if (!atOnce && st->held < (st->sizes <= 2 ? 2 : kFramesHeldAfterChanging)) return nullptr;
    const bool wholePicture =
        source.x == 0 && source.y == 0 && source.w == texture.getPixelsWide() && source.h == texture.getPixelsHigh();
    // The pixels to stretch from: the renderer's own copy when there is one (read in place),
    // else the picture decoded.
    SDL_Surface* from = nullptr;
    SDL_Texture* locked = nullptr;
    if (SDL_Texture* whole = copy->texture) {
        void* px = nullptr;
        int pitch = 0;
        Uint32 format = 0;
        int tw = 0, th = 0;
        SDL_QueryTexture(whole, &format, nullptr, &tw, &th);
        if (SDL_LockTexture(whole, nullptr, &px, &pitch) == 0) {
            locked = whole;
            from = SDL_CreateRGBSurfaceWithFormatFrom(px, tw, th, 32, pitch, format);
        }
    }
    SDL_Surface* decoded = nullptr;
    if (!from) {
        decoded = texture.getSurface();
        if (!decoded) {
            if (locked) SDL_UnlockTexture(locked);
            return nullptr;
        }
    }
    SDL_Surface* source32 = from ? from : decoded;
    SDL_Surface* stretched = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, source32->format->format);
    if (stretched) {
        // The same linear stretch SDL's software renderer makes of a scaled copy, done once.
        SDL_Rect region = source;
        if (SDL_SoftStretchLinear(source32, &region, stretched, nullptr) == 0) st->texture = upload(texture, stretched);
        SDL_FreeSurface(stretched);
    }
    if (from) SDL_FreeSurface(from);
    if (locked) SDL_UnlockTexture(locked);
    // Pixels decoded only to be stretched are not kept.
    if (decoded && releaseUploaded_) texture.releasePixels();
    if (!st->texture) return nullptr;
    st->w = w;
    st->h = h;
    // Only the stretched copy is drawn now: the full-size copy of a whole background goes, and so
    // does that of a large region of a file (decoded again should it be drawn at another size).
    const bool large =
        texture.isRegionOfFile() && texture.canDecodeAgain() &&
        static_cast<int64_t>(texture.getPixelsWide()) * texture.getPixelsHigh() * 4 >= kLetGoOfFullSizeBytes;
    if (wholePicture || (large && releaseUploaded_)) {
        if (copy->texture) {
            SDL_DestroyTexture(copy->texture);
            copy->texture = nullptr;
        }
        if (wholePicture && releaseUploaded_) texture.releasePixels();
    }
    return st->texture;
}

bool SdlRenderContext::outsideDrawable(const SDL_FPoint quad[4], bool uprightCopy) const {
    SDL_Rect area{0, 0, static_cast<int>(viewport_.output.width), static_cast<int>(viewport_.output.height)};
    if (!clips_.empty()) {
        area = clips_.back();
    } else if (hasBaseClip_) {
        area = baseClip_;
    }
    if (area.w <= 0 || area.h <= 0) return true;
    float minX = quad[0].x, maxX = quad[0].x, minY = quad[0].y, maxY = quad[0].y;
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, quad[i].x), maxX = std::max(maxX, quad[i].x);
        minY = std::min(minY, quad[i].y), maxY = std::max(maxY, quad[i].y);
    }
    // SDL cuts a copy's corner and size to whole pixels towards zero, so an upright copy starting
    // at or right of the area's right edge (below its bottom) draws nothing there, and one ending
    // a pixel before its left (top) edge neither; a turned copy or triangles get a pixel to spare.
    // (A tenth of a pixel covers how the copy's corner is worked out from the quad's.)
    const float before = 1.1f, after = uprightCopy ? 0.1f : 1.1f;
    // What lies outside the clip's own (unrounded) rectangle, or only touches it, is not drawn
    // either: rounded to whole pixels, the clip may take in a column or row of a neighbour (the
    // edge of the next page of a page view) that lies wholly outside it.
    if (!exactClips_.empty()) {
        const SDL_FRect& c = exactClips_.back();
        constexpr float touch = 1e-3f;
        if (maxX <= c.x + touch || minX >= c.x + c.w - touch || maxY <= c.y + touch || minY >= c.y + c.h - touch) {
            return true;
        }
    }
    return maxX <= static_cast<float>(area.x) - before || maxY <= static_cast<float>(area.y) - before ||
           minX >= static_cast<float>(area.x + area.w) + after || minY >= static_cast<float>(area.y + area.h) + after;
}

void SdlRenderContext::clearIfPending() {
    if (!clearPending_) return;
    clearPending_ = false;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, clearColor_.r, clearColor_.g, clearColor_.b, clearColor_.a);
    SDL_RenderClear(renderer_);
    ++stats_.clears;
}

void SdlRenderContext::beginFrame(const Size& designSize) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    viewport_.design = designSize;
    viewport_.output = Size(static_cast<float>(w), static_cast<float>(h));
    viewport_.fit = fit_;
    // Drawn again, the frame is the same frame: what was made for it still counts in its figures.
    drawingAgain_ = drawAgainNext_;
    drawAgainNext_ = false;
    again_ = false;
    onlyNoting_ = false;
    leftOut_.clear();
    if (drawingAgain_) {
        const FrameStats first = stats_;
        stats_ = FrameStats{};
        stats_.texturesMade = first.texturesMade;
        stats_.texturesReleased = first.texturesReleased;
        stats_.filesDecodedTogether = first.filesDecodedTogether;
        stats_.drawnAgain = true;
    } else {
        stats_ = FrameStats{};
        ++frame_;
    }
    clips_.clear();
    exactClips_.clear();
    SDL_RenderSetClipRect(renderer_, nullptr);
    // The clear waits for the first drawing: an opaque picture over the whole output makes it
    // needless.
    clearPending_ = true;
    const PixelRect area = viewport_.area();
    hasBaseClip_ = area.x > 0 || area.y > 0 || area.w < w || area.h < h;
    baseClip_ = SDL_Rect{area.x, area.y, area.w, area.h};
    applyClip();
}

void SdlRenderContext::endFrame() {
    if (!onlyNoting_) clearIfPending();
    flush();
    if (!leftOut_.empty()) {
        makeLeftOut();
        again_ = true;
    }
    // Regions of picture files not drawn for a while (help pages swiped past) are let go of; one
    // drawn again is made again from its file in the frame it shows in.
    for (GpuCopy* copy : registry_->live) {
        if (!copy->releasable || frame_ - copy->lastDrawn < kFramesBeforeRelease) continue;
        if (!copy->texture && copy->stretches.empty()) continue;
        copy->destroyTextures();
        ++stats_.texturesReleased;
    }
    clips_.clear();
    exactClips_.clear();
    hasBaseClip_ = false;
    SDL_RenderSetClipRect(renderer_, nullptr);
    lastStats_ = stats_;
}

bool SdlRenderContext::drawFrameAgain() {
    if (!again_) return false;
    again_ = false;
    drawAgainNext_ = true;
    return true;
}

bool SdlRenderContext::leaveOut(const Texture& texture, GpuCopy* copy) {
    if (drawingAgain_ || !releaseUploaded_ || copy->texture || !copy->stretches.empty() || !texture.isRegionOfFile() ||
        !texture.canDecodeAgain() || texture.hasPixelsInMemory()) {
        return false;
    }
    if (copy->leftOutIn != frame_) {
        copy->leftOutIn = frame_;
        // Kept alive until it is made at the frame's end (a node could let go of it meanwhile).
        leftOut_.emplace_back(const_cast<Texture*>(&texture));
    }
    onlyNoting_ = true;
    return true;
}

void SdlRenderContext::makeLeftOut() {
    // The small frames of the same files come along, not yet drawn (a die's other faces, a
    // capture's steps): the pass over the file is being made anyway, and each would cost a pass
    // of its own in the frame it first shows in. Large ones wait until they are drawn.
    const std::size_t drawn = leftOut_.size();
    for (std::size_t i = 0; i < drawn; ++i) {
        if (leftOut_[i]->letsGoWhenUndrawn()) continue;  // pages are made one at a time
        for (RefPtr<Texture>& other : leftOut_[i]->otherRegionsOfTheFile()) {
            if (other->letsGoWhenUndrawn() || other->hasPixelsInMemory() || !other->canDecodeAgain() ||
                static_cast<int64_t>(other->getPixelsWide()) * other->getPixelsHigh() * 4 > kComeAlongBytes) {
                continue;
            }
            GpuCopy* copy = copyFor(*other);
            if (copy->texture || !copy->stretches.empty() || copy->leftOutIn == frame_) continue;
            copy->leftOutIn = frame_;
            leftOut_.push_back(std::move(other));
        }
    }
    std::vector<bool> taken(leftOut_.size(), false);
    for (std::size_t i = 0; i < leftOut_.size(); ++i) {
        if (taken[i]) continue;
        // Every left-out picture of this one's file, each with the rows it is decoded into: on
        // the software renderer its texture's own pixels, else a surface uploaded afterwards.
        struct Made {
            Texture* texture;
            SDL_Texture* sdl;
            SDL_Surface* surface;
        };
        std::vector<Made> made;
        std::vector<Texture::DecodeTarget> targets;
        for (std::size_t j = i; j < leftOut_.size(); ++j) {
            if (taken[j] || leftOut_[j]->getPath() != leftOut_[i]->getPath()) continue;
            taken[j] = true;
            Texture* t = leftOut_[j].get();
            const int w = t->getPixelsWide(), h = t->getPixelsHigh();
            Made m{t, nullptr, nullptr};
            Texture::DecodeTarget target;
            target.texture = t;
            if (software_) {
                m.sdl = lockedForWriting(w, h, target.pixels, target.pitch);
            } else if ((m.surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32))) {
                target.pixels = static_cast<uint8_t*>(m.surface->pixels);
                target.pitch = m.surface->pitch;
            }
            // One that cannot be given rows is made the ordinary way when the frame is drawn again.
            if (!target.pixels) continue;
            made.push_back(m);
            targets.push_back(target);
        }
        if (targets.empty()) continue;
        const bool decoded = Texture::decodeTogether(targets);
        if (decoded) ++stats_.filesDecodedTogether;
        for (std::size_t k = 0; k < made.size(); ++k) {
            const Made& m = made[k];
            GpuCopy* copy = copyFor(*m.texture);
            const bool ok = decoded && targets[k].decoded;
            if (m.sdl) {
                SDL_UnlockTexture(m.sdl);
                if (ok) {
                    madeReady(m.sdl);
                    copy->texture = m.sdl;
                } else {
                    SDL_DestroyTexture(m.sdl);
                }
            } else {
                if (ok) copy->texture = upload(*m.texture, m.surface);
                SDL_FreeSurface(m.surface);
            }
            if (ok && copy->texture) {
                copy->opaque = targets[k].opaque;
                copy->opaqueKnown = true;
            }
        }
    }
    leftOut_.clear();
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
    // A quad that would land wholly outside what may be drawn on shows nothing: it is left out
    // before its picture is made ready, so that a picture clipped away (a page of a page view off
    // to the side) is not decoded for nothing.
    const bool upright = !sourceRotated && isWhole(source.getMinX()) && isWhole(source.getMinY()) &&
                         isWhole(source.getMaxX()) && isWhole(source.getMaxY()) && isAxisAlignedRect(out) &&
                         out[1].x > out[0].x && out[3].y > out[0].y;
    if (outsideDrawable(out, upright)) return;
    GpuCopy* copy = copyFor(texture);
    copy->lastDrawn = frame_;
    copy->releasable = texture.isRegionOfFile() && texture.letsGoWhenUndrawn();
    // A picture not made yet is noted and made with the others of its file at the frame's end;
    // from then on the frame only notes such pictures, as it is to be drawn again.
    if (leaveOut(texture, copy) || onlyNoting_) return;
    if (!knowOpacity(texture, copy)) return;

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
        // Where SDL's software renderer puts the copy: the rectangle's corner and size cut to
        // whole pixels.
        const SDL_Rect pixelDst{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w),
                                static_cast<int>(dst.h)};
        const bool plain = angle == 0 && !mirrored;
        const bool solid = shortcuts_ && copy->opaque && opacity == 255;
        // (Under a letterbox's clip nothing covers the bars: the clear stays.)
        const bool covers = plain && solid && clips_.empty() && !hasBaseClip_ && pixelDst.x <= 0 && pixelDst.y <= 0 &&
                            pixelDst.x + pixelDst.w >= static_cast<int>(viewport_.output.width) &&
                            pixelDst.y + pixelDst.h >= static_cast<int>(viewport_.output.height);
        if (covers) {
            clearPending_ = false;  // every pixel is drawn over
        } else {
            clearIfPending();
        }
        // Inside what may be drawn on (the letterbox's area, or the whole output): nothing of the
        // copy is clipped away, so a copy stretched once lands the same.
        const SDL_Rect drawable = hasBaseClip_ ? baseClip_
                                               : SDL_Rect{0, 0, static_cast<int>(viewport_.output.width),
                                                          static_cast<int>(viewport_.output.height)};
        const bool inside = pixelDst.x >= drawable.x && pixelDst.y >= drawable.y &&
                            pixelDst.x + pixelDst.w <= drawable.x + drawable.w &&
                            pixelDst.y + pixelDst.h <= drawable.y + drawable.h;
        const bool wholePicture =
            src.x == 0 && src.y == 0 && src.w == texture.getPixelsWide() && src.h == texture.getPixelsHigh();
        SDL_Texture* stretched = nullptr;
        // Stretched once: an opaque whole picture (a background) at once; a region of a picture
        // (the board, a piece) once drawn in a few frames at the same size, from the renderer's
        // own copy made the first time. (A see-through whole picture, a panel, is not: its
        // stretched copy would be kept beside the full-size one, which its pop-in needs.)
        const bool atOnce = wholePicture && copy->opaque;
        if (software_ && shortcuts_ && plain && inside && clips_.empty() && pixelDst.w > 0 && pixelDst.h > 0 &&
            (pixelDst.w != src.w || pixelDst.h != src.h) && (atOnce || !wholePicture)) {
            stretched = stretchedFor(texture, copy, src, pixelDst.w, pixelDst.h, atOnce);
        }
        SDL_Texture* tex = stretched ? stretched : textureFor(texture);
        if (!tex) return;
        SDL_SetTextureColorMod(tex, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(tex, opacity);
        // An opaque picture at full opacity covers what is below: no blending needed.
        SDL_SetTextureBlendMode(tex, solid ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        if (stretched) {
            SDL_RenderCopy(renderer_, tex, nullptr, &pixelDst);
            ++stats_.stretchedCopies;
        } else if (plain) {
            SDL_RenderCopyF(renderer_, tex, &src, &dst);
        } else {
            SDL_RenderCopyExF(renderer_, tex, &src, &dst, angle, nullptr, mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
        }
        ++stats_.copies;
        return;
    }

    clearIfPending();
    SDL_Texture* tex = textureFor(texture);
    if (!tex) return;
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);

    const float tw = static_cast<float>(texture.getPixelsWide());
    const float th = static_cast<float>(texture.getPixelsHigh());
    SDL_FPoint uv[4];
    for (int i = 0; i < 4; ++i) uv[i] = SDL_FPoint{texel[i].x / tw, texel[i].y / th};
    appendQuad(tex, out, uv, SDL_Color{tint.r, tint.g, tint.b, opacity});
}

void SdlRenderContext::fillRect(const Rect& rect, const AffineTransform& nodeToWorld, const Color4B& color) {
    if (onlyNoting_ || color.a == 0 || rect.size.width <= 0 || rect.size.height <= 0) return;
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
        // An opaque colour replaces what is below: no blending needed; over the whole output (in
        // the whole pixels the software renderer fills) it makes the clear needless too.
        const bool solid = shortcuts_ && color.a == 255;
        const SDL_Rect pixels{static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.w),
                              static_cast<int>(r.h)};
        const bool covers = solid && clips_.empty() && !hasBaseClip_ && pixels.x <= 0 && pixels.y <= 0 &&
                            pixels.x + pixels.w >= static_cast<int>(viewport_.output.width) &&
                            pixels.y + pixels.h >= static_cast<int>(viewport_.output.height);
        if (covers) {
            clearPending_ = false;
        } else {
            clearIfPending();
        }
        SDL_SetRenderDrawBlendMode(renderer_, solid ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
        SDL_RenderFillRectF(renderer_, &r);
        ++stats_.fills;
        return;
    }
    clearIfPending();
    const SDL_FPoint none[4] = {};
    appendQuad(nullptr, out, none, SDL_Color{color.r, color.g, color.b, color.a});
}

void SdlRenderContext::pushClip(const Rect& worldRect) {
    if (!onlyNoting_) clearIfPending();  // the clear ignores clips; it must come first
    flush();
    PixelRect p = toPixelRect(viewport_, worldRect);
    SDL_Rect r{p.x, p.y, p.w, p.h};
    if (!clips_.empty()) {
        SDL_Rect both{};
        if (!SDL_IntersectRect(&clips_.back(), &r, &both)) both = SDL_Rect{0, 0, 0, 0};
        r = both;
    }
    clips_.push_back(r);
    const Vec2 a = viewport_.toOutput(Vec2(worldRect.getMinX(), worldRect.getMaxY()));
    const Vec2 b = viewport_.toOutput(Vec2(worldRect.getMaxX(), worldRect.getMinY()));
    SDL_FRect exact{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
    if (!exactClips_.empty()) {
        const SDL_FRect& o = exactClips_.back();
        const float x0 = std::max(o.x, exact.x), y0 = std::max(o.y, exact.y);
        const float x1 = std::min(o.x + o.w, exact.x + exact.w), y1 = std::min(o.y + o.h, exact.y + exact.h);
        exact = SDL_FRect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    exactClips_.push_back(exact);
    applyClip();
}

void SdlRenderContext::popClip() {
    if (clips_.empty()) return;
    flush();
    clips_.pop_back();
    if (!exactClips_.empty()) exactClips_.pop_back();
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
