// RenderContext on an SDL_Renderer: what the node tree draws goes to a window or a surface.
//
// The design area is mapped onto the renderer's output by the fit chosen with setFit
// (DesignViewport): stretched over the whole output, or letterboxed with its aspect kept, the bars
// left in the clear colour and nothing drawn on them (every draw is clipped to the design area).
// Pictures are drawn with straight (not premultiplied) alpha and SDL_BLENDMODE_BLEND, filtered
// linearly. A quad that lands on the output as a rectangle with sides along the axes (any scale,
// turned by a multiple of 90 degrees, mirrored, its atlas region stored turned or not) is a plain
// copy (SDL_RenderCopyF, or SDL_RenderCopyExF when turned or mirrored) with the tint as colour mod
// and the opacity as alpha mod; any other quad goes into a batch of triangles with the tint and
// opacity in the vertex colours, and consecutive such quads of one picture are sent as one
// SDL_RenderGeometry call. Filled rectangles are SDL_RenderFillRectF when they land as axis-aligned
// rectangles and untextured geometry otherwise.
// Clipping is SDL_RenderSetClipRect with nested clips intersected; a picture that would land
// wholly outside the clip (or the output) is left out before it is uploaded, or even decoded, and
// so is one that lies outside the clip's unrounded rectangle, or only touches it.
//
// Each engine Texture gets its SDL_Texture on first use, kept in the texture's renderer slot (one
// for each context that draws it) and made again when the texture's pixels change (its version).
// Once uploaded, a picture that came from a file lets go of its decoded pixels (the renderer's
// copy is the one drawn; the file is decoded again if they are ever needed). A picture that is
// a region of a file (a page of an atlas with a picture per frame) is let go of by the renderer
// too once it has not been drawn for kFramesBeforeRelease frames, and made again when drawn. On the software
// renderer a picture file not held decoded is decoded straight into its texture's pixels
// (Texture::decodeInto), so there is never a second full-size copy of it, not even for a moment.
//
// Cheaper pictures. A picture whose pixels are all opaque, drawn at full opacity as a plain copy,
// is drawn without blending (the result is the same, the work less). The clear at the start of a
// frame waits for the first drawing and is left out when that drawing is such an opaque copy
// covering the whole output (a background). On the software renderer a picture, or a region of
// an atlas, drawn as an unturned copy inside the output at another size than its own (a
// background stretched to the window, the board, the pieces) is stretched once, with the same
// linear stretch SDL would make for every frame, and that copy is kept and drawn pixel for pixel
// instead. An opaque whole picture is stretched from the decoded file and its full-size copy is
// then not kept; a region is stretched from the renderer's own copy of the atlas (read in
// place: textures on the software renderer are streaming ones). A region whose size keeps
// changing (a pulse) is stretched no more after a few sizes and drawn the plain way.
//
// Pictures of one file made together. A region of a picture file (a frame of an atlas with a
// picture per frame) not yet made when the frame draws it is not drawn then: the frame goes on
// only noting which such pictures it needs, and at its end they are made, those of one file in
// one pass over it (Texture::decodeTogether); drawFrameAgain() then says the frame is to be drawn
// again, and the frame drawn again is whole. So a screen showing forty frames of an atlas decodes
// the atlas's file once, not forty times, and keeps only the frames it draws.
//
// Lifetime: the context does not own the renderer, which must outlive it. Destroying the context
// destroys every SDL_Texture it made (the textures' slots are then empty). Main thread only.
#pragma once

#include <SDL.h>

#include <memory>
#include <vector>

#include "engine/Ref.h"
#include "engine/RenderContext.h"
#include "engine/Texture.h"
#include "engine/backends/DesignViewport.h"

namespace engine {

class SdlRenderContext : public RenderContext {
public:
    // What the last frame sent to SDL (for benchmarks and tests).
    struct FrameStats {
        int copies = 0;                // SDL_RenderCopyF calls
        int geometryCalls = 0;         // SDL_RenderGeometry calls
        int geometryQuads = 0;         // quads sent through SDL_RenderGeometry
        int fills = 0;                 // SDL_RenderFillRectF calls
        int texturesMade = 0;          // SDL_Textures made (new or remade) during the frame
        int stretchedCopies = 0;       // copies drawn from a picture stretched once (part of `copies`)
        int clears = 0;                // clears of the output (0 when a background covered it)
        int texturesReleased = 0;      // regions of picture files let go of at the frame's end
        int filesDecodedTogether = 0;  // passes over a file made for the regions a frame left out
        bool drawnAgain = false;       // the frame was drawn a second time once its pictures were made
    };
    // Frames a region of a picture file (Texture::isRegionOfFile) may go undrawn before its
    // textures are let go of.
    static constexpr uint64_t kFramesBeforeRelease = 30;

    explicit SdlRenderContext(SDL_Renderer* renderer);
    ~SdlRenderContext() override;
    SdlRenderContext(const SdlRenderContext&) = delete;
    SdlRenderContext& operator=(const SdlRenderContext&) = delete;

    // Clears the output with the clear colour and maps the design area onto the output size.
    void beginFrame(const Size& designSize) override;
    // Sends what is still batched. Presenting is the caller's (window or offscreen target).
    void endFrame() override;
    bool drawFrameAgain() override;
    void drawTexture(const Texture& texture, const Rect& source, bool sourceRotated, const Rect& dest,
                     const AffineTransform& nodeToWorld, const Color3B& tint, uint8_t opacity) override;
    void fillRect(const Rect& rect, const AffineTransform& nodeToWorld, const Color4B& color) override;
    void pushClip(const Rect& worldRect) override;
    void popClip() override;

    // How the design area is mapped onto the output from the next frame on (stretched by default).
    void setFit(DesignViewport::Fit fit) { fit_ = fit; }
    // The Director's policy before each frame: letterboxed for SHOW_ALL, stretched for EXACT_FIT.
    void setResolutionPolicy(ResolutionPolicy policy) override { fit_ = fitFor(policy); }
    DesignViewport::Fit fit() const { return fit_; }
    // The colour the output is cleared to at the start of a frame (opaque black by default).
    void setClearColor(const Color4B& color) { clearColor_ = color; }
    // The shortcuts above: no blending for opaque pictures, no clear under a covering one,
    // stretching once (on by default; off draws every picture the plain way, for comparing).
    void setShortcuts(bool on) { shortcuts_ = on; }
    // Letting go of the decoded pixels of uploaded pictures (on by default).
    void setReleasePixelsAfterUpload(bool on) { releaseUploaded_ = on; }
    // True when the renderer is SDL's software renderer.
    bool isSoftware() const { return software_; }
    SDL_Renderer* renderer() const { return renderer_; }
    // The mapping of the frame being drawn (or of the last one).
    const DesignViewport& viewport() const { return viewport_; }
    const FrameStats& lastFrameStats() const { return lastStats_; }
    // The SDL_Texture for `texture`, made or remade when needed; null when SDL refuses it.
    SDL_Texture* textureFor(const Texture& texture);

    // Where the made SDL_Textures are tracked; shared with the textures' slots (internal).
    struct Registry;
    struct GpuCopy;
    struct CopySet;

private:
    // This context's copy record for `texture` (made on first use, emptied when its pixels changed).
    GpuCopy* copyFor(const Texture& texture);
    SDL_Texture* upload(const Texture& texture, SDL_Surface* pixels);
    // Sets a texture just made to be drawn as every picture is (blended, filtered linearly) and
    // counts it.
    void madeReady(SDL_Texture* made);
    // A new w x h RGBA32 streaming texture, locked, its rows in `pixels` and `pitch` (on the
    // software renderer the texture's own pixels); null when SDL refuses it.
    SDL_Texture* lockedForWriting(int w, int h, uint8_t*& pixels, int& pitch);
    // The picture file decoded straight into a new texture of the software renderer, its opacity
    // noted in `copy`; null when that cannot be done (then it is decoded and uploaded).
    SDL_Texture* uploadStraight(const Texture& texture, GpuCopy* copy);
    // Makes sure the copy knows whether the picture is opaque; false when it has no pixels.
    bool knowOpacity(const Texture& texture, GpuCopy* copy);
    // The picture's `source` region stretched to w x h, made once; null when it should be drawn
    // the plain way.
    // `atOnce`: stretched the first time it is drawn at that size (an opaque background), not the
    // second time in a row.
    SDL_Texture* stretchedFor(const Texture& texture, GpuCopy* copy, const SDL_Rect& source, int w, int h, bool atOnce);
    // True when the quad (corners on the output) lies wholly outside the clip in force (or the
    // letterbox's area, or the output): nothing of it would be drawn. `uprightCopy`: the quad is
    // drawn as an unturned, unmirrored copy of a whole-pixel region.
    bool outsideDrawable(const SDL_FPoint quad[4], bool uprightCopy) const;
    // True when `texture` is a region of a picture file with nothing of it made yet: the frame
    // then notes it for makeLeftOut instead of drawing it (outside a frame drawn again).
    bool leaveOut(const Texture& texture, GpuCopy* copy);
    // Makes the pictures the frame left out, those of one file together.
    void makeLeftOut();
    // Clears the output if the frame's clear is still waiting.
    void clearIfPending();
    void flush();
    void applyClip();
    void appendQuad(SDL_Texture* texture, const SDL_FPoint corners[4], const SDL_FPoint uv[4], const SDL_Color& color);

    SDL_Renderer* renderer_;
    std::shared_ptr<Registry> registry_;
    DesignViewport viewport_;
    DesignViewport::Fit fit_ = DesignViewport::Fit::Stretch;
    // The design area's box when it does not cover the whole output: every draw is clipped to it.
    bool hasBaseClip_ = false;
    SDL_Rect baseClip_{0, 0, 0, 0};
    Color4B clearColor_{0, 0, 0, 255};
    std::vector<SDL_Rect> clips_;
    std::vector<SDL_FRect> exactClips_;  // the same clips unrounded, on the output
    // The batch of textured (or untextured) triangles waiting for one SDL_RenderGeometry call.
    SDL_Texture* batchTexture_ = nullptr;
    bool batchOpen_ = false;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    FrameStats stats_;
    FrameStats lastStats_;
    bool software_ = false;
    bool shortcuts_ = true;
    bool releaseUploaded_ = true;
    bool clearPending_ = false;
    uint64_t frame_ = 0;  // frames begun
    // Regions of picture files the frame left out (kept alive until they are made), whether the
    // frame draws nothing more because of them, whether it is to be drawn again, and whether the
    // frame being drawn is that second drawing.
    std::vector<RefPtr<Texture>> leftOut_;
    bool onlyNoting_ = false;
    bool again_ = false;
    bool drawAgainNext_ = false;
    bool drawingAgain_ = false;
};

}  // namespace engine
