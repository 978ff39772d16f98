/*
 * Turns the generated resources into plain values the tests can check. An atlas name becomes a
 * path under the configured root, its property list is read through the engine's parser into frame
 * rectangles, and the texture named there can be loaded as a cairo surface and sampled pixel by
 * pixel. Unreadable input comes back as an empty optional or a null surface, so callers must test
 * the result before using it.
 */
#include "ResourceFiles.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "BuildConfig.h"
#include "engine/Plist.h"

namespace restest {

std::string resourceRoot() { return TARROW_TEST_RES_DIR; }

std::string resourcePath(std::string_view relative) { return resourceRoot() + "/" + std::string(relative); }

namespace {

// A missing key and a value that is not an integer give the same empty result.
std::optional<int> intField(const engine::PlistValue& dict, const char* key) {
    const engine::PlistValue* v = dict.find(key);
    if (!v) return std::nullopt;
    const auto i = v->asInteger();
    if (!i) return std::nullopt;
    return static_cast<int>(*i);
}

}  // namespace

std::optional<AtlasFile> readAtlas(std::string_view atlas) {
    const auto root = engine::readPlistFile(resourcePath("res/" + std::string(atlas) + ".plist"));
    if (!root) return std::nullopt;
    const engine::PlistValue* frames = root->find("frames");
    const engine::PlistValue* meta = root->find("metadata");
    if (!frames || !frames->isDict() || !meta || !meta->isDict()) return std::nullopt;
    AtlasFile out;
    const engine::PlistValue* tex = meta->find("textureFileName");
    const auto w = intField(*meta, "width"), h = intField(*meta, "height");
    if (!tex || !tex->asString() || !w || !h) return std::nullopt;
    out.textureFileName = *tex->asString();
    out.width = *w;
    out.height = *h;
    for (const auto& [name, value] : *frames->asDict()) {
        const auto x = intField(value, "x"), y = intField(value, "y");
        const auto fw = intField(value, "width"), fh = intField(value, "height");
        // One incomplete frame rejects the whole atlas, so callers never see a partial list.
        if (!x || !y || !fw || !fh) return std::nullopt;
        out.frames[name] = {*x, *y, *fw, *fh};
    }
    return out;
}

Surface loadPng(const std::string& path) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    // On failure cairo returns an error surface, not null, so the status decides.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return Surface(nullptr, cairo_surface_destroy);
    }
    return Surface(s, cairo_surface_destroy);
}

Rgba pixelAt(cairo_surface_t* s, int x, int y) {
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    uint32_t p = 0;
    const unsigned char* row = data + static_cast<std::ptrdiff_t>(y) * stride;
    std::memcpy(&p, row + 4 * x, 4);
    Rgba c;
    c.a = static_cast<int>((p >> 24) & 0xFF);
    // Cairo stores colours multiplied by alpha; this undoes it with rounding. A stored 64 at alpha
    // 128 gives (16320 + 64) / 128 = 128.
    auto unpremultiply = [&](int v) { return c.a == 0 ? 0 : (v * 255 + c.a / 2) / c.a; };
    c.r = unpremultiply(static_cast<int>((p >> 16) & 0xFF));
    c.g = unpremultiply(static_cast<int>((p >> 8) & 0xFF));
    c.b = unpremultiply(static_cast<int>(p & 0xFF));
    return c;
}

// An empty file gives an empty vector, which differs from the empty optional for a file that
// cannot be opened.
std::optional<std::vector<uint8_t>> readBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return std::nullopt;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

}  // namespace restest
