// The mapping between the design area and a window or picture of pixels, in one of two fits.
//
//   Stretch    the design area covers the whole output in both directions, aspect ratio not
//              kept: design x = 0 is the output's left edge, x = width its right edge, y = 0 its
//              bottom edge and y = height its top edge (the phone's exact fit).
//   Letterbox  the design area keeps its aspect: one scale for both directions, the largest at
//              which it fits, centred, with bars (the clear colour) on the two sides or at the top
//              and bottom where the output's shape differs.
// Output coordinates have their origin at the top left with y down, as SDL's. A plain value,
// copied freely.
#pragma once

#include <algorithm>
#include <cmath>

#include "engine/Geometry.h"
#include "engine/ResolutionPolicy.h"

namespace engine {

// The whole-pixel box of something in the output.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const PixelRect&) const = default;
};

struct DesignViewport {
    enum class Fit { Stretch, Letterbox };

    Size design{750, 1334};  // the design area in design units
    Size output{750, 1334};  // the output in pixels (or window points, for mouse input)
    Fit fit = Fit::Stretch;

    float scaleX() const {
        if (fit == Fit::Letterbox) return uniformScale();
        return design.width > 0 ? output.width / design.width : 1.0f;
    }
    float scaleY() const {
        if (fit == Fit::Letterbox) return uniformScale();
        return design.height > 0 ? output.height / design.height : 1.0f;
    }
    // The output point where the design area's top left corner lands.
    Vec2 origin() const {
        if (fit == Fit::Stretch) return {0, 0};
        return {(output.width - design.width * scaleX()) / 2, (output.height - design.height * scaleY()) / 2};
    }
    // The design area's box in the output, in whole pixels (the whole output when stretched).
    PixelRect area() const {
        const Vec2 o = origin();
        const int x0 = static_cast<int>(std::lround(o.x)), y0 = static_cast<int>(std::lround(o.y));
        const int x1 = static_cast<int>(std::lround(o.x + design.width * scaleX()));
        const int y1 = static_cast<int>(std::lround(o.y + design.height * scaleY()));
        return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }

    // A design point to output coordinates.
    Vec2 toOutput(const Vec2& p) const {
        const Vec2 o = origin();
        return {o.x + p.x * scaleX(), o.y + (design.height - p.y) * scaleY()};
    }
    // An output point (e.g. a mouse position) to design coordinates; a point on a bar gives a
    // design point outside the design area.
    Vec2 toDesign(const Vec2& q) const {
        const float sx = scaleX(), sy = scaleY();
        const Vec2 o = origin();
        return {sx > 0 ? (q.x - o.x) / sx : 0.0f, sy > 0 ? design.height - (q.y - o.y) / sy : 0.0f};
    }

private:
    float uniformScale() const {
        if (!(design.width > 0) || !(design.height > 0)) return 1.0f;
        return std::min(output.width / design.width, output.height / design.height);
    }
};

// The fit that shows the design area as `policy` says.
inline DesignViewport::Fit fitFor(ResolutionPolicy policy) {
    return policy == ResolutionPolicy::SHOW_ALL ? DesignViewport::Fit::Letterbox : DesignViewport::Fit::Stretch;
}

// The whole-pixel box a world (design) rectangle covers in the output, clamped to the design
// area's box.
inline PixelRect toPixelRect(const DesignViewport& vp, const Rect& world) {
    const PixelRect area = vp.area();
    Vec2 a = vp.toOutput(Vec2(world.getMinX(), world.getMaxY()));  // top left
    Vec2 b = vp.toOutput(Vec2(world.getMaxX(), world.getMinY()));  // bottom right
    auto clampX = [&](float v) {
        return static_cast<int>(
            std::lround(std::clamp(v, static_cast<float>(area.x), static_cast<float>(area.x + area.w))));
    };
    auto clampY = [&](float v) {
        return static_cast<int>(
            std::lround(std::clamp(v, static_cast<float>(area.y), static_cast<float>(area.y + area.h))));
    };
    int x0 = clampX(a.x), y0 = clampY(a.y), x1 = clampX(b.x), y1 = clampY(b.y);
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
