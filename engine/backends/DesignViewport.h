// The exact-fit mapping between the design area and a window or picture of pixels.
//
// The design area (origin lower left, y up) is stretched to the whole output in both directions,
// aspect ratio not kept: design x = 0 is the output's left edge, design x = width its right
// edge, design y = 0 its bottom edge and design y = height its top edge. Output coordinates have
// their origin at the top left with y down, as SDL's. A plain value, copied freely.
#pragma once

#include <algorithm>
#include <cmath>

#include "engine/Geometry.h"

namespace engine {

struct DesignViewport {
    Size design{750, 1334};  // the design area in design units
    Size output{750, 1334};  // the output in pixels (or window points, for mouse input)

    float scaleX() const { return design.width > 0 ? output.width / design.width : 1.0f; }
    float scaleY() const { return design.height > 0 ? output.height / design.height : 1.0f; }

    // A design point to output coordinates.
    Vec2 toOutput(const Vec2& p) const { return {p.x * scaleX(), output.height - p.y * scaleY()}; }
    // An output point (e.g. a mouse position) to design coordinates.
    Vec2 toDesign(const Vec2& q) const {
        float sx = scaleX(), sy = scaleY();
        return {sx > 0 ? q.x / sx : 0.0f, sy > 0 ? (output.height - q.y) / sy : 0.0f};
    }
};

// The whole-pixel box a world (design) rectangle covers in the output, clamped to the output.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};

inline PixelRect toPixelRect(const DesignViewport& vp, const Rect& world) {
    Vec2 a = vp.toOutput(Vec2(world.getMinX(), world.getMaxY()));  // top left
    Vec2 b = vp.toOutput(Vec2(world.getMaxX(), world.getMinY()));  // bottom right
    int x0 = static_cast<int>(std::lround(std::clamp(a.x, 0.0f, vp.output.width)));
    int y0 = static_cast<int>(std::lround(std::clamp(a.y, 0.0f, vp.output.height)));
    int x1 = static_cast<int>(std::lround(std::clamp(b.x, 0.0f, vp.output.width)));
    int y1 = static_cast<int>(std::lround(std::clamp(b.y, 0.0f, vp.output.height)));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// The default window size for a display whose usable area is `usableWidth` x `usableHeight`
// pixels: 0.74 of the usable height, the width following the design aspect; narrowed (height
// following again) when that would be wider than 0.9 of the usable width. Never below 64 x 64.
inline Size defaultWindowSize(int usableWidth, int usableHeight, const Size& design) {
    float aspect = design.height > 0 ? design.width / design.height : 1.0f;
    float h = std::round(0.74f * static_cast<float>(usableHeight));
    float w = std::round(h * aspect);
    float maxW = std::floor(0.9f * static_cast<float>(usableWidth));
    if (w > maxW && aspect > 0) {
        w = maxW;
        h = std::round(w / aspect);
    }
    return {std::max(64.0f, w), std::max(64.0f, h)};
}

}  // namespace engine
