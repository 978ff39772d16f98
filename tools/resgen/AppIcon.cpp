/*
 * Draws one vector picture and saves it as PNG files and an SVG for an icon theme. Both formats go
 * through drawAppIcon, whose lengths are fractions of the requested size, so they show the same
 * picture. writeAppIcons stops at the first file it cannot write and leaves the earlier ones in
 * place.
 */
#include "tools/resgen/AppIcon.h"

#include <cairo-svg.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "tools/resgen/Art.h"

namespace resgen {

void drawAppIcon(cairo_t* cr, double size) {
    const double s = size;
    cairo_save(cr);
    // The tile: a sky gradient in a rounded square, leaving a margin for the theme's shadows.
    const double m = 0.04 * s, r = 0.2 * s;
    cairo_new_path(cr);
    roundedRect(cr, m, m, s - 2 * m, s - 2 * m, r);
    fillVertical(cr, m, s - m, rgb(0x4A63A8), rgb(kInkHex));
    setColor(cr, darker(rgb(kInkHex), 0.4));
    // The floor of one unit takes effect below size 56: at 48 the fraction gives only 0.86.
    cairo_set_line_width(cr, std::max(1.0, 0.018 * s));
    cairo_stroke(cr);

    // The flight ring: four arcs in the side colours, green at the top left as on the board.
    const double cx = 0.5 * s, cy = 0.5 * s, ring = 0.31 * s;
    cairo_set_line_width(cr, 0.085 * s);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    for (int c = 0; c < 4; ++c) {
        // With y down, angles grow clockwise: arc 0 runs from the left (pi) to the top. Trimming
        // 0.08 rad at both ends leaves gaps of 0.16 rad.
        const double start = M_PI + c * M_PI / 2 + 0.08, end = start + M_PI / 2 - 0.16;
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy, ring, start, end);
        setColor(cr, sideColor(c));
        cairo_stroke(cr);
    }
    // A white dotted track inside the ring.
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, ring - 0.085 * s, 0, 2 * M_PI);
    // Nearly zero-length dashes with round caps come out as dots as wide as the line, 0.03 s.
    const double dash[] = {0.001 * s, 0.055 * s};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 0.03 * s);
    setColor(cr, {1, 1, 1, 0.85});
    cairo_stroke(cr);
    // The dash pattern is context state and would break up the outlines drawPlane strokes next.
    cairo_set_dash(cr, nullptr, 0, 0);

    // The red airliner flying up and to the right across the ring.
    cairo_translate(cr, cx, cy);
    // drawPlane points the nose up, so an eighth of a turn clockwise aims it up and to the right.
    cairo_rotate(cr, M_PI / 4);
    drawPlane(cr, 0, 0, 0.62 * s, sideColor(1), 0, true);
    cairo_restore(cr);
}

Image appIconImage(int size) {
    Image img(size, size);
    drawAppIcon(img.cr(), size);
    return img;
}

bool writeAppIconSvg(const std::string& path, int size) {
    cairo_surface_t* surface = cairo_svg_surface_create(path.c_str(), size, size);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return false;
    }
    cairo_t* cr = cairo_create(surface);
    drawAppIcon(cr, size);
    cairo_destroy(cr);
    // Finishing completes the SVG output, so the status is read afterwards to catch write errors,
    // and before the surface is released.
    cairo_surface_finish(surface);
    const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

bool writeAppIcons(const std::string& dir, const std::string& name) {
    namespace fs = std::filesystem;
    for (int size : kAppIconSizes) {
        const fs::path folder =
            fs::path(dir) / "hicolor" / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
        // With an error code, create_directories does not throw on a file system error; the write
        // below then fails and is reported.
        std::error_code ec;
        fs::create_directories(folder, ec);
        const fs::path file = folder / (name + ".png");
        if (!appIconImage(size).writePng(file.string())) {
            std::fprintf(stderr, "resgen: cannot write %s\n", file.c_str());
            return false;
        }
    }
    const fs::path folder = fs::path(dir) / "hicolor" / "scalable" / "apps";
    std::error_code ec;
    fs::create_directories(folder, ec);
    const fs::path file = folder / (name + ".svg");
    if (!writeAppIconSvg(file.string(), 256)) {
        std::fprintf(stderr, "resgen: cannot write %s\n", file.c_str());
        return false;
    }
    return true;
}

}  // namespace resgen
