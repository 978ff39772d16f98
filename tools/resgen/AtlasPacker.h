// Packs frames into one texture with a deterministic shelf packer and describes the result
// as the atlas property list the engine's sprite-frame cache reads:
//   root { "frames": { name: { "x", "y", "width", "height" } },
//          "metadata": { "textureFileName", "width", "height" } }
// x, y are the top-left corner of the frame in the texture's pixels (y down); frames are
// neither rotated nor trimmed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/resgen/Canvas.h"

namespace resgen {

struct AtlasFrame {
    std::string name;
    Image image;
    int x = 0;  // set by packAtlas
    int y = 0;
};

struct PackedAtlas {
    int width = 0;
    int height = 0;
    std::vector<AtlasFrame> frames;  // in packing order
};

// Transparent pixels kept between frames and around the texture's edge.
inline constexpr int kAtlasPadding = 2;

// Places every frame: tallest first (ties by width, then name), left to right on shelves; the
// texture width is the candidate width that gives the smallest texture.
PackedAtlas packAtlas(std::vector<AtlasFrame> frames);
// The texture with every frame copied to its place.
Image composeAtlas(const PackedAtlas& atlas);
// The property-list text of the atlas.
std::string atlasPlistText(const PackedAtlas& atlas, std::string_view textureFileName);

}  // namespace resgen
