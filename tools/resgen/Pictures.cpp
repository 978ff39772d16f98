// The picture registry and the stand-alone backgrounds: the menu's sky, the game table and
// the three dialog panels.
#include "tools/resgen/Pictures.h"

#include <cmath>

#include "tools/resgen/Art.h"

namespace resgen {

// Stores painters under frame names and paints the stand-alone backgrounds. backgroundPainter
// turns a path into a function, and calling that function creates a new Image and lays its layers
// down from back to front, so the order of the drawing calls decides what stays visible. The
// helpers draw on a context lent by the caller. cairo_save and cairo_restore bring back its
// transform, dash and source but not the current path, which is why shapes start with
// cairo_new_path.
void PictureRegistry::add(std::string name, Painter painter) {
    // emplace leaves an existing entry alone, so the first painter of a name stays in use and a
    // later one is dropped and only counted.
    if (!painters_.emplace(std::move(name), std::move(painter)).second) ++duplicates_;
}

const Painter* PictureRegistry::find(std::string_view name) const {
    // The map's std::less<> compares a string_view with the keys directly, so no temporary
    // std::string is built. Map entries do not move when others are added, so the returned pointer
    // outlives later calls of add.
    const auto it = painters_.find(name);
    return it == painters_.end() ? nullptr : &it->second;
}

namespace {

// A fluffy cloud: overlapping circles with a soft shaded base.
void drawCloud(cairo_t* cr, double cx, double cy, double scale, double alpha) {
    // Each puff is {x, y, radius} around the cloud's centre. Together they span x from -108 to 108
    // and y from -83 to 54, so a cloud at scale 0.55 is about 119 pixels wide.
    static const double kPuffs[][3] = {{-70, 10, 38}, {-30, -18, 48}, {20, -28, 55},
                                       {68, -4, 40},  {35, 16, 38},   {-20, 18, 36}};
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, scale, scale);
    cairo_new_path(cr);
    // All circles go into one path that is filled once. Filling them one by one would blend the
    // translucent colour twice where they overlap. The shift of 6 leaves a bluish rim showing
    // below the white puffs.
    for (const auto& p : kPuffs) circlePath(cr, p[0], p[1] + 6, p[2]);
    setColor(cr, {0.55, 0.7, 0.9, 0.25 * alpha});
    cairo_fill(cr);
    cairo_new_path(cr);
    for (const auto& p : kPuffs) circlePath(cr, p[0], p[1], p[2]);
    fillVertical(cr, -80, 60, {1, 1, 1, alpha}, {0.9, 0.95, 1.0, alpha});
    // fillVertical keeps the path and cairo_restore does not remove it, so it is cleared here for
    // the next shape.
    cairo_new_path(cr);
    cairo_restore(cr);
}

// A dotted flight path ending in a small aeroplane.
void drawFlight(cairo_t* cr, double x0, double y0, double x1, double y1, double bend, Color col, int style) {
    // The control point is the middle of the straight line, pushed sideways by bend times the
    // line's length. From (-20, 640) to (95, 520) with bend 0.25 it is (67.5, 608.75). A positive
    // bend curves to the right of the direction of travel, a negative one to the left.
    const double mx = (x0 + x1) / 2 - (y1 - y0) * bend;
    const double my = (y0 + y1) / 2 + (x1 - x0) * bend;
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, x0, y0);
    cairo_curve_to(cr, mx, my, mx, my, x1, y1);
    const double dash[] = {2, 14};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 7);
    setColor(cr, {1, 1, 1, 0.85});
    cairo_stroke(cr);
    cairo_restore(cr);
    // Both control points of the curve are (mx, my), so it arrives at its end along the line from
    // there, and this is the heading. The extra quarter turn below maps the picture's upward
    // direction onto it.
    const double angle = std::atan2(y1 - my, x1 - mx);
    cairo_save(cr);
    cairo_translate(cr, x1, y1);
    cairo_rotate(cr, angle + M_PI / 2);
    drawPlane(cr, 0, 0, 78, col, style);
    cairo_restore(cr);
}

Image paintMenuBackground() {
    Image img(kDesignWidth, kDesignHeight);
    cairo_t* cr = img.cr();
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, kDesignWidth, kDesignHeight);
    // Built by hand because the sky has three stops, while fillVertical takes two colours. They
    // lie at about y = 0, 734 and 1134.
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, kDesignHeight);
    cairo_pattern_add_color_stop_rgb(sky, 0.0, 0.18, 0.56, 0.93);
    cairo_pattern_add_color_stop_rgb(sky, 0.55, 0.55, 0.82, 1.0);
    cairo_pattern_add_color_stop_rgb(sky, 0.85, 0.80, 0.93, 1.0);
    cairo_set_source(cr, sky);
    cairo_fill(cr);
    // The context holds its own reference to the source pattern, so only the creator's reference
    // is released here.
    cairo_pattern_destroy(sky);

    // Sun with soft rays.
    const double sx = 640, sy = 150;
    // Twelve wedges, 30 degrees apart, reach 190 pixels from the sun's centre. Restoring after
    // each one keeps the rotations from adding up. The disc painted later covers the middle, where
    // the wedges overlap.
    for (int i = 0; i < 12; ++i) {
        cairo_save(cr);
        cairo_translate(cr, sx, sy);
        cairo_rotate(cr, i * M_PI / 6);
        cairo_new_path(cr);
        cairo_move_to(cr, -14, 0);
        cairo_line_to(cr, 0, -190);
        cairo_line_to(cr, 14, 0);
        cairo_close_path(cr);
        setColor(cr, {1, 0.97, 0.75, 0.16});
        cairo_fill(cr);
        cairo_restore(cr);
    }
    cairo_new_path(cr);
    circlePath(cr, sx, sy, 110);
    fillRadial(cr, sx, sy, 110, {1, 0.95, 0.6, 0.5}, {1, 0.95, 0.6, 0});
    cairo_new_path(cr);
    circlePath(cr, sx, sy, 62);
    fillRadial(cr, sx - 15, sy - 15, 70, rgb(0xFFF6B0), rgb(0xFFC83A));
    cairo_new_path(cr);

    drawCloud(cr, 120, 420, 1.0, 0.95);
    drawCloud(cr, 640, 520, 0.8, 0.9);
    drawCloud(cr, 110, 860, 0.75, 0.85);
    drawCloud(cr, 650, 930, 0.95, 0.9);
    drawCloud(cr, 380, 330, 0.55, 0.6);

    // The starting points lie 20 pixels outside the left or right edge, so the trails seem to
    // enter the picture.
    drawFlight(cr, -20, 640, 95, 520, 0.25, sideColor(0), 0);
    drawFlight(cr, 770, 700, 660, 800, -0.2, sideColor(1), 1);
    drawFlight(cr, -20, 1040, 110, 960, -0.2, sideColor(2), 2);
    drawFlight(cr, 770, 1030, 640, 1080, 0.25, sideColor(3), 3);

    // Hills and the airfield at the bottom.
    cairo_new_path(cr);
    // The far hill comes first and the nearer, darker one covers its lower part. The corner values
    // 750 and 1334 repeat kDesignWidth and kDesignHeight, so they must change together.
    cairo_move_to(cr, 0, 1150);
    cairo_curve_to(cr, 200, 1080, 380, 1120, 520, 1100);
    cairo_curve_to(cr, 640, 1085, 720, 1110, 750, 1120);
    cairo_line_to(cr, 750, 1334);
    cairo_line_to(cr, 0, 1334);
    cairo_close_path(cr);
    fillVertical(cr, 1080, 1334, rgb(0x9BE07A), rgb(0x5DBE4E));
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 1210);
    cairo_curve_to(cr, 160, 1170, 420, 1190, 750, 1180);
    cairo_line_to(cr, 750, 1334);
    cairo_line_to(cr, 0, 1334);
    cairo_close_path(cr);
    fillVertical(cr, 1170, 1334, rgb(0x6FCB55), rgb(0x3F9E3A));
    cairo_new_path(cr);
    // Runway with its centre line.
    cairo_move_to(cr, 60, 1334);
    cairo_line_to(cr, 300, 1220);
    cairo_line_to(cr, 450, 1220);
    cairo_line_to(cr, 690, 1334);
    cairo_close_path(cr);
    setColor(cr, rgb(0x5B6478));
    cairo_fill(cr);
    for (int i = 0; i < 4; ++i) {
        // t0 and t1 are fractions of the runway's 114 pixels of height. Marks widen towards the
        // viewer: the first runs from y = 1224.56 to 1238.24 with half-widths 3.24 to 3.96, the
        // last from 1310.06 to 1323.74 with 7.74 to 8.46.
        const double t0 = i / 4.0 + 0.04, t1 = t0 + 0.12;
        const double y0 = 1220 + 114 * t0, y1 = 1220 + 114 * t1;
        const double w0 = 3 + 6 * t0, w1 = 3 + 6 * t1;
        cairo_new_path(cr);
        cairo_move_to(cr, 375 - w0, y0);
        cairo_line_to(cr, 375 + w0, y0);
        cairo_line_to(cr, 375 + w1, y1);
        cairo_line_to(cr, 375 - w1, y1);
        cairo_close_path(cr);
        setColor(cr, {1, 1, 1, 0.9});
        cairo_fill(cr);
    }
    return img;
}

Image paintGameBackground() {
    Image img(kDesignWidth, kDesignHeight);
    cairo_t* cr = img.cr();
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, kDesignWidth, kDesignHeight);
    fillVertical(cr, 0, kDesignHeight, rgb(0x2B78D0), rgb(0x63C6F2));
    cairo_new_path(cr);
    // Soft diagonal stripes.
    cairo_save(cr);
    // Stripes 30 wide repeat every 60 and move left by 1334 on their way down. To reach the lower
    // right corner, x must therefore go up to about 750 + 1334 = 2084, which is i = 35.
    for (int i = -20; i < 40; ++i) {
        cairo_new_path(cr);
        const double x = i * 60.0;
        cairo_move_to(cr, x, 0);
        cairo_line_to(cr, x + 30, 0);
        cairo_line_to(cr, x + 30 - 1334, 1334);
        cairo_line_to(cr, x - 1334, 1334);
        cairo_close_path(cr);
        setColor(cr, {1, 1, 1, 0.035});
        cairo_fill(cr);
    }
    cairo_restore(cr);
    drawCloud(cr, 110, 210, 0.7, 0.25);
    drawCloud(cr, 650, 1180, 0.9, 0.2);
    drawCloud(cr, 300, 1300, 0.8, 0.2);

    // Top bar behind the pause and music buttons.
    cairo_new_path(cr);
    // The bar extends 40 pixels past the top and both sides, as much as its corner radius, so the
    // rounded corners fall outside the picture and a straight edge at y = 160 remains.
    roundedRect(cr, -40, -40, kDesignWidth + 80, 200, 40);
    fillVertical(cr, 0, 160, rgb(0x173E7A, 0.55), rgb(0x173E7A, 0.25));
    cairo_new_path(cr);
    // The mat under the board (the board is 720 x 720 centred at y = 600).
    softShadowRect(cr, 10, 238 - 4, 730, 730, 36, 8, 12, 0.25);
    // The mat spans 8 to 742 across and 232 to 968 down, leaving 7 pixels beside the board and 8
    // above and below it. The strip that follows starts at 972, just clear of the mat's outline.
    outlinedRoundedRect(cr, 8, 232, 734, 736, 38, {1, 1, 1, 0.28}, {1, 1, 1, 0.6}, 3);
    // The strip under the turn indicator, the die and the help button.
    outlinedRoundedRect(cr, 14, 972, 722, 122, 40, rgb(0x173E7A, 0.32), {1, 1, 1, 0.45}, 3);
    return img;
}

Image paintPanel(int w, int h, Color body) {
    Image img(w, h);
    drawPanel(img.cr(), 0, 0, w, h, 40, body);
    return img;
}

}  // namespace

// Paths must match exactly. Nothing is painted until the result is called, and an unknown path
// gives an empty function, which throws std::bad_function_call if called, so test it first.
std::function<Image()> backgroundPainter(std::string_view path) {
    if (path == "res/bgs/menu_bg.png") return paintMenuBackground;
    if (path == "res/bgs/game_bg.png") return paintGameBackground;
    if (path == "res/bgs/setting_bg.png") return [] { return paintPanel(kSetupPanelW, kSetupPanelH, rgb(kPanelHex)); };
    if (path == "res/bgs/pause_bg.png") return [] { return paintPanel(kPausePanelW, kPausePanelH, rgb(kPanelHex)); };
    if (path == "res/bgs/help_bg.png") return [] { return paintPanel(kHelpPanelW, kHelpPanelH, rgb(kPanelHex)); };
    return nullptr;
}

}  // namespace resgen
