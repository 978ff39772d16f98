// Reading the generated resource root back for the resource tests: atlas property lists,
// pictures as Cairo surfaces, pixels, and whole files.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace restest {

// The resource root the build generates (<build>/share/tarrow).
std::string resourceRoot();
// resourceRoot() + "/" + relative path.
std::string resourcePath(std::string_view relative);

struct FrameRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// One atlas as read from its property list.
struct AtlasFile {
    std::string textureFileName;
    int width = 0, height = 0;
    std::map<std::string, FrameRect> frames;
};

// Reads res/<atlas>.plist; empty optional when it is missing or not in the atlas format
// (every frame needs integer x, y, width and height; the metadata its texture and size).
std::optional<AtlasFile> readAtlas(std::string_view atlas);

// A PNG loaded through Cairo (ARGB32, premultiplied), released with the pointer.
using Surface = std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)>;
Surface loadPng(const std::string& path);  // null when the file is not a readable PNG

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;  // straight (not premultiplied) 0..255
};
Rgba pixelAt(cairo_surface_t* s, int x, int y);

// Whole file, or empty optional.
std::optional<std::vector<uint8_t>> readBytes(const std::string& path);

}  // namespace restest
