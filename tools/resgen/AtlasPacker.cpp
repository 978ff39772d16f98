/*
 * Shelf packing in two passes. The frames are sorted once, layout then measures that order at each
 * candidate width without touching it, and a final pass at the chosen width stores the positions.
 * Both the composed texture and the property list read those stored positions, so the two agree
 * only when they are given the same packed atlas.
 */
#include "tools/resgen/AtlasPacker.h"

#include <algorithm>
#include <limits>

#include "engine/Plist.h"

namespace resgen {

namespace {

// Lays the frames (already in order) on shelves of the given width; returns the height used,
// or a huge value when a frame does not fit the width.
int layout(std::vector<AtlasFrame>& frames, int width, bool apply) {
    int x = kAtlasPadding;
    int y = kAtlasPadding;
    int shelf = 0;
    for (AtlasFrame& f : frames) {
        const int w = f.image.width();
        const int h = f.image.height();
        if (w + 2 * kAtlasPadding > width) return std::numeric_limits<int>::max();
        // Starts a new shelf when the frame and its right padding would cross the edge. At width
        // 256, two frames 125 wide just fit (129 + 125 + 2 = 256), while two 126 wide wrap (130 +
        // 126 + 2 = 258).
        if (x + w + kAtlasPadding > width) {
            x = kAtlasPadding;
            y += shelf + kAtlasPadding;
            shelf = 0;
        }
        if (apply) {
            f.x = x;
            f.y = y;
        }
        x += w + kAtlasPadding;
        shelf = std::max(shelf, h);
    }
    // The open shelf's height is added here because y moves only on a wrap. With no frames this
    // gives 2 + 0 + 2 = 4.
    return y + shelf + kAtlasPadding;
}

}  // namespace

PackedAtlas packAtlas(std::vector<AtlasFrame> frames) {
    std::sort(frames.begin(), frames.end(), [](const AtlasFrame& a, const AtlasFrame& b) {
        if (a.image.height() != b.image.height()) return a.image.height() > b.image.height();
        if (a.image.width() != b.image.width()) return a.image.width() > b.image.width();
        return a.name < b.name;
    });
    static constexpr int kWidths[] = {256, 512, 768, 1024, 1280, 1536, 2048};
    int bestWidth = 0;
    long long bestArea = std::numeric_limits<long long>::max();
    for (int w : kWidths) {
        const int h = layout(frames, w, false);
        if (h == std::numeric_limits<int>::max()) continue;
        const long long area = static_cast<long long>(w) * h;
        // Prefer textures that are not much taller than wide.
        if (h > 2 * w) continue;
        // The strict comparison keeps the narrower texture when two areas are equal.
        if (area < bestArea) {
            bestArea = area;
            bestWidth = w;
        }
    }
    if (bestWidth == 0) bestWidth = kWidths[std::size(kWidths) - 1];
    PackedAtlas atlas;
    atlas.width = bestWidth;
    // Must run before the frames are moved out, and in the same order as the measuring passes, so
    // the height matches the one compared.
    atlas.height = layout(frames, bestWidth, true);
    atlas.frames = std::move(frames);
    return atlas;
}

Image composeAtlas(const PackedAtlas& atlas) {
    Image out(atlas.width, atlas.height);
    cairo_t* cr = out.cr();
    for (const AtlasFrame& f : atlas.frames) {
        cairo_save(cr);
        // SOURCE copies alpha as it is instead of blending, and the rectangle confines the copy to
        // the frame, which keeps the padding transparent.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, f.image.surface(), f.x, f.y);
        cairo_rectangle(cr, f.x, f.y, f.image.width(), f.image.height());
        cairo_fill(cr);
        cairo_restore(cr);
    }
    return out;
}

std::string atlasPlistText(const PackedAtlas& atlas, std::string_view textureFileName) {
    engine::PlistDict frames;
    for (const AtlasFrame& f : atlas.frames) {
        // Names are keys, so they must be unique: a repeated one would replace the earlier frame's
        // entry.
        frames[f.name] =
            engine::PlistDict{{"x", f.x}, {"y", f.y}, {"width", f.image.width()}, {"height", f.image.height()}};
    }
    engine::PlistDict metadata{
        {"textureFileName", std::string(textureFileName)}, {"width", atlas.width}, {"height", atlas.height}};
    // Frame names and the file name are the generator's own plain text, which XML always holds.
    return engine::writePlist(engine::PlistDict{{"frames", std::move(frames)}, {"metadata", std::move(metadata)}})
        .value_or(std::string());
}

}  // namespace resgen
