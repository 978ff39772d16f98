// What a renderer offers the scene graph while the Director draws a frame.
//
// Nodes never talk to a graphics library: their draw() describes quads and filled rectangles
// here, in node space plus a node-to-world transform in design units. A backend (the SDL one, or a
// recording one in tests) implements the interface; without one installed the Director still
// visits the tree but nothing is drawn. The context is used only inside Director::mainLoop, on the
// main thread; the Director does not own it.
#pragma once

#include <cstdint>

#include "engine/Geometry.h"
#include "engine/ResolutionPolicy.h"

namespace engine {

// A decoded picture held by the texture cache; defined together with it.
class Texture;

class RenderContext {
public:
    virtual ~RenderContext() = default;

    // Called before beginFrame with how the design area is to be fitted to the output; a context
    // that maps onto pixels follows it (the default ignores it).
    virtual void setResolutionPolicy(ResolutionPolicy policy) { (void)policy; }
    // Called once before the tree of a frame is drawn, with the design size being drawn.
    virtual void beginFrame(const Size& designSize) { (void)designSize; }
    // Called once after the tree of a frame was drawn.
    virtual void endFrame() {}
    // Asked right after endFrame: true when the frame left out pictures that were not ready and
    // made them ready at its end (those of one file decoded together, in one pass): the caller
    // then draws the same tree again at once, before presenting, and that frame shows everything.
    // A caller that does not ask gets the pictures in its next frame instead. False by default.
    virtual bool drawFrameAgain() { return false; }

    // Draws the region `source` of `texture` (in texture pixels, origin at the picture's top left;
    // `sourceRotated` when the atlas stores the region turned 90 degrees clockwise) onto the
    // rectangle `dest` of node space, mapped to the screen by `nodeToWorld`; `tint` multiplies the
    // texels and `opacity` (0..255) scales their alpha.
    virtual void drawTexture(const Texture& texture, const Rect& source, bool sourceRotated, const Rect& dest,
                             const AffineTransform& nodeToWorld, const Color3B& tint, uint8_t opacity) = 0;
    // Fills the rectangle `rect` of node space, mapped by `nodeToWorld`, with `color` (its alpha is
    // already combined with the node's displayed opacity).
    virtual void fillRect(const Rect& rect, const AffineTransform& nodeToWorld, const Color4B& color) = 0;

    // Restricts drawing to the axis-aligned world rectangle `worldRect` until the matching popClip
    // (clips nest by intersection). Used by scrolling containers; a context may ignore clipping.
    virtual void pushClip(const Rect& worldRect) { (void)worldRect; }
    virtual void popClip() {}
};

// What a node's draw() gets from visit(): where it is on screen and how it is displayed.
struct DrawState {
    AffineTransform nodeToWorld;     // node space to design (world) space
    uint8_t opacity = 255;           // displayed opacity: own opacity combined with the cascade
    Color3B color = Color3B::WHITE;  // displayed tint: own colour combined with the cascade
};

}  // namespace engine
