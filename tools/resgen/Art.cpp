/*
 * Paints aeroplanes, dice, buttons, icons, glows, panels and titles with Cairo. Aeroplanes are
 * lists of toned outlines in unit coordinates, which drawPlane scales and paints in several
 * passes; the other pictures place their shapes directly, as fractions of a radius or size or with
 * fixed insets. Painting goes from back to front, so shadows, halos and dark outlines come first
 * and later fills cover their inner halves. Cairo's save and restore do not cover the current
 * path, which is why cairo_new_path is called before new shapes and at the end of many functions.
 */
#include "tools/resgen/Art.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "tools/resgen/BoardStyle.h"

namespace resgen {

// The mask wraps the index into 0..3, so 5 gives the colour of 1 and -1 that of 3.
Color sideColor(int c) { return rgb(kSideColorHex[c & 3]); }

const char* sideName(int c) {
    static const char* const names[] = {"green", "red", "yellow", "blue"};
    return names[c & 3];
}

// ---------------------------------------------------------------------------------------------
// Aeroplanes

namespace {

// How a part of an aeroplane is filled.
enum class Tone { Wing, Body, Dark, Glass, Prop, Flame, Light };

// The place in the list is the painting order: later parts cover earlier ones. The tone selects
// the fill and also decides whether a part takes part in the shadow, the halo and the outlining.
// In unit coordinates the nose points to negative y and the aeroplane spans roughly -1 to 1 both
// ways.
struct Part {
    Tone tone;
    std::function<void(cairo_t*)> path;  // appends the part's outline in unit coordinates
};

// Starts a sub-path of its own, so several polygons can be collected in one path without a line
// joining them.
void polygon(cairo_t* cr, std::initializer_list<std::pair<double, double>> pts) {
    bool first = true;
    cairo_new_sub_path(cr);
    for (const auto& [x, y] : pts) {
        if (first) {
            cairo_move_to(cr, x, y);
            first = false;
        } else {
            cairo_line_to(cr, x, y);
        }
    }
    cairo_close_path(cr);
}

// A polygon and its mirror image across the vertical axis.
void mirrored(cairo_t* cr, std::initializer_list<std::pair<double, double>> pts) {
    polygon(cr, pts);
    // The mirrored copy keeps the order of the points and therefore winds the other way. Keep the
    // points right of the axis (x > 0): where the two halves overlapped, the opposite windings
    // would cancel in a nonzero fill and leave a hole.
    std::vector<std::pair<double, double>> m;
    for (const auto& [x, y] : pts) m.push_back({-x, y});
    cairo_new_sub_path(cr);
    for (std::size_t i = 0; i < m.size(); ++i) {
        if (i == 0) {
            cairo_move_to(cr, m[i].first, m[i].second);
        } else {
            cairo_line_to(cr, m[i].first, m[i].second);
        }
    }
    cairo_close_path(cr);
}

// Builds a unit circle under a temporary scale. Cairo transforms path points as they are added, so
// the ellipse survives the restore, while a later stroke keeps an even pen width. Both radii must
// be nonzero, since a zero scale puts the context into an error state.
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    cairo_restore(cr);
}

// The fuselage follows the wings and tailplane to cover their roots, which start at x = 0.08 to
// 0.12, inside its half width of 0.2.
std::vector<Part> airlinerParts() {
    return {
        {Tone::Wing,
         [](cairo_t* cr) {
             mirrored(cr, {{0.10, -0.24}, {0.98, 0.16}, {0.98, 0.36}, {0.12, 0.24}});
         }},
        {Tone::Dark,
         [](cairo_t* cr) {
             ellipse(cr, 0.52, -0.02, 0.11, 0.19);
             ellipse(cr, -0.52, -0.02, 0.11, 0.19);
         }},
        {Tone::Wing,
         [](cairo_t* cr) {
             mirrored(cr, {{0.08, 0.54}, {0.50, 0.76}, {0.50, 0.92}, {0.08, 0.84}});
         }},
        {Tone::Body,
         [](cairo_t* cr) {
             cairo_new_sub_path(cr);
             // With y down, the sweep from pi to 2 pi passes over the top: it starts at (-0.2,
             // -0.76), peaks at y = -0.96 and ends at (0.2, -0.76), where the right flank
             // continues.
             cairo_arc(cr, 0, -0.76, 0.2, M_PI, 2 * M_PI);
             cairo_line_to(cr, 0.2, 0.58);
             cairo_curve_to(cr, 0.2, 0.80, 0.08, 0.97, 0, 0.99);
             cairo_curve_to(cr, -0.08, 0.97, -0.2, 0.80, -0.2, 0.58);
             cairo_close_path(cr);
         }},
        {Tone::Glass, [](cairo_t* cr) { roundedRect(cr, -0.13, -0.80, 0.26, 0.15, 0.06); }},
        {Tone::Light, [](cairo_t* cr) { roundedRect(cr, -0.045, -0.56, 0.09, 1.08, 0.04); }},
    };
}

// The propeller disc comes after the body and lies across the nose; the dark hub comes last and
// sits on top of the disc.
std::vector<Part> propellerParts() {
    return {
        {Tone::Wing, [](cairo_t* cr) { roundedRect(cr, -0.98, -0.34, 1.96, 0.34, 0.14); }},
        {Tone::Wing, [](cairo_t* cr) { roundedRect(cr, -0.44, 0.60, 0.88, 0.20, 0.08); }},
        {Tone::Body,
         [](cairo_t* cr) {
             cairo_new_sub_path(cr);
             cairo_move_to(cr, -0.22, -0.62);
             cairo_curve_to(cr, -0.22, -0.84, 0.22, -0.84, 0.22, -0.62);
             // The flanks taper from a half width of 0.22 at the nose to 0.08 at the tail.
             cairo_curve_to(cr, 0.22, -0.1, 0.12, 0.6, 0.08, 0.92);
             cairo_line_to(cr, -0.08, 0.92);
             cairo_curve_to(cr, -0.12, 0.6, -0.22, -0.1, -0.22, -0.62);
             cairo_close_path(cr);
         }},
        {Tone::Light,
         [](cairo_t* cr) {
             circlePath(cr, 0.70, -0.17, 0.10);
             circlePath(cr, -0.70, -0.17, 0.10);
         }},
        {Tone::Glass, [](cairo_t* cr) { ellipse(cr, 0, -0.40, 0.13, 0.16); }},
        {Tone::Prop, [](cairo_t* cr) { ellipse(cr, 0, -0.88, 0.46, 0.07); }},
        {Tone::Dark, [](cairo_t* cr) { circlePath(cr, 0, -0.84, 0.09); }},
    };
}

// The flame is listed before the body, which ends at y = 0.88. The flame reaches from 0.84 to
// 1.02, so only the part behind the tail shows.
std::vector<Part> deltaParts() {
    return {
        {Tone::Wing,
         [](cairo_t* cr) {
             mirrored(cr, {{0.10, -0.34}, {0.92, 0.56}, {0.88, 0.70}, {0.12, 0.64}});
         }},
        {Tone::Wing,
         [](cairo_t* cr) {
             mirrored(cr, {{0.10, -0.60}, {0.36, -0.40}, {0.34, -0.34}, {0.10, -0.42}});
         }},
        {Tone::Flame, [](cairo_t* cr) { ellipse(cr, 0, 0.93, 0.08, 0.09); }},
        {Tone::Body,
         [](cairo_t* cr) {
             // One outline crosses the axis from the nose at x = 0, so the points of both sides
             // are written out instead of being mirrored.
             polygon(
                 cr,
                 {{0, -1.0}, {0.12, -0.62}, {0.15, 0.74}, {0.10, 0.88}, {-0.10, 0.88}, {-0.15, 0.74}, {-0.12, -0.62}});
         }},
        {Tone::Dark,
         [](cairo_t* cr) {
             mirrored(cr, {{0.17, 0.48}, {0.24, 0.52}, {0.24, 0.90}, {0.17, 0.84}});
         }},
        {Tone::Glass, [](cairo_t* cr) { ellipse(cr, 0, -0.55, 0.065, 0.17); }},
    };
}

// Made of ellipses, with the body on top of the wing and tail roots and the propeller and hub over
// the nose, as in propellerParts.
std::vector<Part> toyParts() {
    return {
        {Tone::Wing,
         [](cairo_t* cr) {
             ellipse(cr, 0.56, 0.0, 0.43, 0.21);
             ellipse(cr, -0.56, 0.0, 0.43, 0.21);
         }},
        {Tone::Wing,
         [](cairo_t* cr) {
             ellipse(cr, 0.26, 0.70, 0.22, 0.12);
             ellipse(cr, -0.26, 0.70, 0.22, 0.12);
         }},
        {Tone::Body, [](cairo_t* cr) { ellipse(cr, 0, 0.04, 0.36, 0.74); }},
        {Tone::Light,
         [](cairo_t* cr) {
             cairo_new_sub_path(cr);
             // The band's corners stay just inside the body ellipse: its half width is about 0.34
             // at y = 0.28, where the band has 0.33, and about 0.31 at y = 0.42, where the band
             // has 0.30.
             cairo_move_to(cr, -0.33, 0.28);
             cairo_curve_to(cr, -0.1, 0.34, 0.1, 0.34, 0.33, 0.28);
             cairo_line_to(cr, 0.30, 0.42);
             cairo_curve_to(cr, 0.1, 0.48, -0.1, 0.48, -0.30, 0.42);
             cairo_close_path(cr);
         }},
        {Tone::Glass, [](cairo_t* cr) { circlePath(cr, 0, -0.30, 0.19); }},
        {Tone::Prop, [](cairo_t* cr) { ellipse(cr, 0, -0.80, 0.32, 0.06); }},
        {Tone::Dark, [](cairo_t* cr) { circlePath(cr, 0, -0.76, 0.08); }},
    };
}

// Styles wrap like side numbers, so 4 is the airliner again; the default branch is style 3.
std::vector<Part> planeParts(int style) {
    switch (style & 3) {
        case 0: return airlinerParts();
        case 1: return propellerParts();
        case 2: return deltaParts();
        default: return toyParts();
    }
}

// Sets the source for one part. Gradient coordinates are taken in the user space in force when the
// source is set, so this has to run under drawPlane's scaling, where -1..1 spans the wings and
// -0.4..0.4 the body. Both gradients run from a lighter left to a darker right.
void setTone(cairo_t* cr, Tone tone, Color body) {
    switch (tone) {
        case Tone::Wing: {
            cairo_pattern_t* p = cairo_pattern_create_linear(-1, 0, 1, 0);
            const Color a = lighter(body, 0.12), b = darker(body, 0.22);
            cairo_pattern_add_color_stop_rgb(p, 0, a.r, a.g, a.b);
            cairo_pattern_add_color_stop_rgb(p, 1, b.r, b.g, b.b);
            cairo_set_source(cr, p);
            // The context holds its own reference to the pattern, so the local one can be dropped
            // at once.
            cairo_pattern_destroy(p);
            break;
        }
        case Tone::Body: {
            cairo_pattern_t* p = cairo_pattern_create_linear(-0.4, 0, 0.4, 0);
            const Color a = lighter(body, 0.45), b = darker(body, 0.05);
            cairo_pattern_add_color_stop_rgb(p, 0, a.r, a.g, a.b);
            cairo_pattern_add_color_stop_rgb(p, 1, b.r, b.g, b.b);
            cairo_set_source(cr, p);
            cairo_pattern_destroy(p);
            break;
        }
        case Tone::Dark: setColor(cr, darker(body, 0.45)); break;
        case Tone::Glass: setColor(cr, rgb(0x1E3A64)); break;
        case Tone::Prop: setColor(cr, rgb(0xE8EEF5, 0.85)); break;
        case Tone::Flame: setColor(cr, rgb(0xFFB22E)); break;
        case Tone::Light: setColor(cr, withAlpha(lighter(body, 0.7), 0.9)); break;
    }
}

}  // namespace

// Paints in three passes: an optional shadow, a white halo around the joined silhouette, then the
// parts one by one. The size must be positive, because the scale and the pixel width are derived
// from it.
void drawPlane(cairo_t* cr, double cx, double cy, double size, Color body, int style, bool shadow) {
    const std::vector<Part> parts = planeParts(style);
    const double unit = size / 2 * 0.86;  // leaves room for the outline and shadow
    // At size 100 the unit is 43, so a width of 3 * px becomes 3 again once the scale is applied.
    const double px = 1.0 / unit;         // one pixel in unit coordinates
    cairo_save(cr);
    cairo_translate(cr, cx, cy - size * 0.02);
    cairo_scale(cr, unit, unit);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);

    if (shadow) {
        cairo_save(cr);
        // The offset is in unit coordinates along the aeroplane's own axes, so it grows with the
        // size and turns with a context the caller has rotated.
        cairo_translate(cr, 0.05, 0.09);
        cairo_new_path(cr);
        for (const Part& p : parts) {
            // Glass and light parts lie on top of other parts and would add nothing to the
            // silhouette; the propeller disc is left out too and casts no shadow.
            if (p.tone != Tone::Prop && p.tone != Tone::Glass && p.tone != Tone::Light) p.path(cr);
        }
        setColor(cr, {0, 0, 0, 0.28});
        cairo_set_line_width(cr, 3.0 * px);
        cairo_stroke_preserve(cr);
        cairo_fill(cr);
        cairo_restore(cr);
    }

    // White halo around the whole silhouette, so the plane stands out on its own colour.
    cairo_new_path(cr);
    // The outlines are gathered into one path and stroked once. The part fills below then cover
    // the inner half of the line, leaving the outer half visible: at size 100 the line is 7.5 wide
    // and about 3.75 of it shows. Below size 46 the floor of 3.4 takes over.
    for (const Part& p : parts) {
        if (p.tone != Tone::Glass && p.tone != Tone::Light) p.path(cr);
    }
    setColor(cr, kWhite);
    cairo_set_line_width(cr, std::max(3.4, size * 0.075) * px);
    cairo_stroke(cr);

    // Each part is filled and outlined before the next begins, so a later part also hides the
    // outline of the one beneath it.
    for (const Part& p : parts) {
        cairo_new_path(cr);
        p.path(cr);
        setTone(cr, p.tone, body);
        cairo_fill_preserve(cr);
        // Highlights and the propeller disc stay without an edge. Their preserved path is cleared
        // by the next cairo_new_path.
        if (p.tone != Tone::Light && p.tone != Tone::Prop) {
            setColor(cr, darker(body, 0.55));
            cairo_set_line_width(cr, std::max(1.1, size * 0.022) * px);
            cairo_stroke(cr);
        }
        if (p.tone == Tone::Glass) {
            // A glint on the glass.
            cairo_save(cr);
            // The stroke above consumed the path, so the glass outline is built again to serve as
            // the clip. The clip is undone by the restore at the end of this block.
            cairo_new_path(cr);
            p.path(cr);
            cairo_clip(cr);
            double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            // The extents come back in unit coordinates, so the glint is placed relative to the
            // box around the glass, towards its upper left, whatever the style.
            cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
            cairo_new_path(cr);
            ellipse(cr, x1 + (x2 - x1) * 0.36, y1 + (y2 - y1) * 0.3, (x2 - x1) * 0.26, (y2 - y1) * 0.2);
            setColor(cr, {1, 1, 1, 0.7});
            cairo_fill(cr);
            cairo_restore(cr);
        }
    }
    cairo_new_path(cr);
    cairo_restore(cr);
}

// ---------------------------------------------------------------------------------------------
// Die

void drawDie(cairo_t* cr, double cx, double cy, double size, int value, double angle, double blur) {
    // The angle and blur are in radians, and a blur of 0 draws no streaks. A value outside 1..6
    // gives a die with a blank face.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    if (blur > 0) {
        // Motion streaks: arcs trailing behind the spinning die.
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        // The three arcs have radii of 0.52, 0.57 and 0.62 of the size and opacities of 0.75, 0.60
        // and 0.45. They are drawn before the context is rotated, so the angle is added by hand;
        // the blur is the sweep of each arc.
        for (int i = 0; i < 3; ++i) {
            cairo_new_path(cr);
            const double r = size * (0.52 + 0.05 * i);
            cairo_arc(cr, 0, 0, r, angle + M_PI * (0.15 + i * 0.66), angle + M_PI * (0.15 + i * 0.66) + blur);
            setColor(cr, {1, 1, 1, 0.75 - 0.15 * i});
            cairo_set_line_width(cr, size * 0.05);
            cairo_stroke(cr);
        }
    }
    // From here on everything turns with the die, including its shadow and the direction of the
    // shading.
    cairo_rotate(cr, angle);
    const double s = size * 0.8;
    const double h = s / 2;
    // Shadow, body, rim.
    cairo_new_path(cr);
    roundedRect(cr, -h + size * 0.03, -h + size * 0.06, s, s, s * 0.22);
    setColor(cr, {0, 0, 0, 0.25});
    cairo_fill(cr);
    cairo_new_path(cr);
    roundedRect(cr, -h, -h, s, s, s * 0.22);
    fillVertical(cr, -h, h, rgb(0xFFFFFF), rgb(0xE3E6EE));
    // The rim is stroked along the body outline that is still the current path after the fill.
    cairo_set_line_width(cr, size * 0.035);
    setColor(cr, rgb(0x7B8299));
    cairo_stroke(cr);
    cairo_new_path(cr);
    roundedRect(cr, -h + s * 0.08, -h + s * 0.06, s * 0.84, s * 0.36, s * 0.16);
    fillVertical(cr, -h, -h + s * 0.42, {1, 1, 1, 0.9}, {1, 1, 1, 0.0});
    cairo_new_path(cr);

    // The row is the value itself, with an empty row 0, and the entries are grid steps from the
    // centre. Unused slots are zero, which also means the centre, so the loop below must stop
    // after value entries.
    static const double kPips[7][6][2] = {
        {},
        {{0, 0}},
        {{-1, -1}, {1, 1}},
        {{-1, -1}, {0, 0}, {1, 1}},
        {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}},
        {{-1, -1}, {1, -1}, {0, 0}, {-1, 1}, {1, 1}},
        {{-1, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {1, 1}},
    };
    if (value >= 1 && value <= 6) {
        // Red pips on one and four, as on the dice people know; dark pips otherwise.
        const bool red = value == 1 || value == 4;
        // At size 100 the face is 80 wide and the grid step 21.6. The outer pips have a radius of
        // 7.6 and end 29.2 from the centre, well inside the half width of 40; the single pip of a
        // one has a radius of 12.
        const double off = s * 0.27;
        const double pr = value == 1 ? s * 0.15 : s * 0.095;
        for (int i = 0; i < value; ++i) {
            const double x = kPips[value][i][0] * off;
            const double y = kPips[value][i][1] * off;
            cairo_new_path(cr);
            circlePath(cr, x, y, pr);
            fillRadial(cr, x - pr * 0.3, y - pr * 0.3, pr * 1.3, red ? rgb(0xFF5A4E) : rgb(0x4A5270),
                       red ? rgb(0xB81E1E) : rgb(0x171C30));
            cairo_new_path(cr);
        }
    }
    cairo_restore(cr);
}

// ---------------------------------------------------------------------------------------------
// Buttons and icons

void drawRoundButton(cairo_t* cr, double cx, double cy, double r, Color base) {
    // The shadow and white disc are drawn under the saved state, then the coloured face goes on
    // top. It covers 0.84 r of the 0.98 r disc, so at r = 50 a white ring 7 wide stays visible.
    cairo_save(cr);
    cairo_new_path(cr);
    circlePath(cr, cx + r * 0.02, cy + r * 0.08, r);
    setColor(cr, {0, 0, 0, 0.25});
    cairo_fill(cr);
    cairo_new_path(cr);
    circlePath(cr, cx, cy, r * 0.98);
    fillVertical(cr, cy - r, cy + r, rgb(0xFFFFFF), rgb(0xD9E2F0));
    cairo_new_path(cr);
    cairo_restore(cr);
    glossyCircle(cr, cx, cy, r * 0.84, base);
}

namespace {

// Strokes the current path dark and wide, then fills it white: an outlined glyph.
void outlinedFill(cairo_t* cr, double outline) {
    // Half of the stroke falls inside the shape and is covered by the white fill, so the visible
    // rim is half of outline. The path is used up afterwards.
    setColor(cr, rgb(kInkHex, 0.9));
    cairo_set_line_width(cr, outline);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    setColor(cr, kWhite);
    cairo_fill(cr);
}

// Strokes the current path twice: dark and wide, then white and narrower.
void outlinedStroke(cairo_t* cr, double width, double outline) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColor(cr, rgb(kInkHex, 0.9));
    // The extra width shows equally on both sides: a width of 18 with an outline of 12 gives a
    // dark line of 30 and a rim of 6 beside the white.
    cairo_set_line_width(cr, width + outline);
    cairo_stroke_preserve(cr);
    setColor(cr, kWhite);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// The shape spans from 0.52 r to 0.02 r left of cx, which leaves the right half free for the sound
// waves or the cross.
void speakerPath(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx - r * 0.52, cy - r * 0.18);
    cairo_line_to(cr, cx - r * 0.30, cy - r * 0.18);
    cairo_line_to(cr, cx - r * 0.02, cy - r * 0.44);
    cairo_line_to(cr, cx - r * 0.02, cy + r * 0.44);
    cairo_line_to(cr, cx - r * 0.30, cy + r * 0.18);
    cairo_line_to(cr, cx - r * 0.52, cy + r * 0.18);
    cairo_close_path(cr);
}

}  // namespace

void drawIcon(cairo_t* cr, Icon icon, double cx, double cy, double r) {
    // Rim allowance shared by the icons. Each case lays out its shape around (cx, cy) in fractions
    // of r, so an icon scales with its button.
    const double o = r * 0.12;
    cairo_save(cr);
    cairo_new_path(cr);
    switch (icon) {
        case Icon::Pause:
            roundedRect(cr, cx - r * 0.30, cy - r * 0.36, r * 0.2, r * 0.72, r * 0.06);
            roundedRect(cr, cx + r * 0.10, cy - r * 0.36, r * 0.2, r * 0.72, r * 0.06);
            outlinedFill(cr, o);
            break;
        case Icon::Help: {
            TextStyle s;
            s.size = r * 1.05;
            s.outline = rgb(kInkHex, 0.9);
            s.outlineWidth = o / 2;
            s.weight = 0.06;
            drawTextCentered(cr, "?", cx, cy, s);
            break;
        }
        case Icon::SoundOn:
        case Icon::SoundOff:
            speakerPath(cr, cx - r * 0.06, cy, r);
            outlinedFill(cr, o);
            if (icon == Icon::SoundOn) {
                for (int i = 0; i < 2; ++i) {
                    // Without a fresh path, cairo_arc would draw a line from the current point to
                    // the start of the arc. The waves have radii of 0.24 r and 0.44 r and open 45
                    // degrees up and down from the right.
                    cairo_new_path(cr);
                    cairo_arc(cr, cx - r * 0.04, cy, r * (0.24 + 0.2 * i), -M_PI / 4, M_PI / 4);
                    outlinedStroke(cr, r * 0.09, o);
                }
            } else {
                cairo_new_path(cr);
                cairo_move_to(cr, cx + r * 0.14, cy - r * 0.2);
                cairo_line_to(cr, cx + r * 0.52, cy + r * 0.2);
                cairo_move_to(cr, cx + r * 0.52, cy - r * 0.2);
                cairo_line_to(cr, cx + r * 0.14, cy + r * 0.2);
                outlinedStroke(cr, r * 0.11, o);
            }
            break;
        case Icon::Star:
            starPath(cr, cx, cy + r * 0.02, r * 0.5, r * 0.22, 5);
            outlinedFill(cr, o);
            break;
        case Icon::More:
            // Column from i % 2, row from i < 2. The tiles cover -0.36 r to -0.04 r and 0.04 r to
            // 0.36 r on each axis, so the grid is centred with a gap of 0.08 r.
            for (int i = 0; i < 4; ++i) {
                const double x = cx + (i % 2 == 0 ? -r * 0.36 : r * 0.04);
                const double y = cy + (i < 2 ? -r * 0.36 : r * 0.04);
                roundedRect(cr, x, y, r * 0.32, r * 0.32, r * 0.08);
            }
            outlinedFill(cr, o);
            break;
        case Icon::Close:
            cairo_move_to(cr, cx - r * 0.3, cy - r * 0.3);
            cairo_line_to(cr, cx + r * 0.3, cy + r * 0.3);
            cairo_move_to(cr, cx + r * 0.3, cy - r * 0.3);
            cairo_line_to(cr, cx - r * 0.3, cy + r * 0.3);
            outlinedStroke(cr, r * 0.18, o);
            break;
        case Icon::Home:
            cairo_move_to(cr, cx, cy - r * 0.46);
            cairo_line_to(cr, cx + r * 0.46, cy - r * 0.04);
            cairo_line_to(cr, cx + r * 0.32, cy - r * 0.04);
            cairo_line_to(cr, cx + r * 0.32, cy + r * 0.40);
            cairo_line_to(cr, cx - r * 0.32, cy + r * 0.40);
            cairo_line_to(cr, cx - r * 0.32, cy - r * 0.04);
            cairo_line_to(cr, cx - r * 0.46, cy - r * 0.04);
            cairo_close_path(cr);
            outlinedFill(cr, o);
            break;
        case Icon::ArrowLeft:
        case Icon::ArrowRight: {
            // The sign mirrors the x offsets, so one outline serves both directions: the tip lies
            // at cx - 0.42 r for the left arrow and cx + 0.42 r for the right one.
            const double d = icon == Icon::ArrowLeft ? -1 : 1;
            cairo_move_to(cr, cx + d * r * 0.42, cy);
            cairo_line_to(cr, cx - d * r * 0.18, cy - r * 0.46);
            cairo_line_to(cr, cx - d * r * 0.18, cy - r * 0.18);
            cairo_line_to(cr, cx - d * r * 0.42, cy - r * 0.18);
            cairo_line_to(cr, cx - d * r * 0.42, cy + r * 0.18);
            cairo_line_to(cr, cx - d * r * 0.18, cy + r * 0.18);
            cairo_line_to(cr, cx - d * r * 0.18, cy + r * 0.46);
            cairo_close_path(cr);
            outlinedFill(cr, o);
            break;
        }
    }
    cairo_new_path(cr);
    cairo_restore(cr);
}

void drawRoundGlow(cairo_t* cr, double cx, double cy, double r) {
    cairo_save(cr);
    cairo_new_path(cr);
    circlePath(cr, cx, cy, r * 1.3);
    // A stop at t lies at radius (0.7 + 0.6 t) r, so the glow starts at 0.7 r, is strongest at
    // 1.03 r (t = 0.55), just outside a button of the same r, and fades out at 1.3 r.
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, r * 0.7, cx, cy, r * 1.3);
    const Color g = rgb(kGlowHex);
    cairo_pattern_add_color_stop_rgba(p, 0.0, 1, 1, 1, 0.0);
    cairo_pattern_add_color_stop_rgba(p, 0.35, g.r, g.g, g.b, 0.35);
    cairo_pattern_add_color_stop_rgba(p, 0.55, g.r, g.g, g.b, 0.95);
    cairo_pattern_add_color_stop_rgba(p, 1.0, g.r, g.g, g.b, 0.0);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_new_path(cr);
    // The faint tint has the same 0.84 r as the coloured face in drawRoundButton.
    circlePath(cr, cx, cy, r * 0.84);
    setColor(cr, {1, 1, 0.8, 0.18});
    cairo_fill(cr);
    cairo_restore(cr);
}

void drawRectGlow(cairo_t* cr, double x, double y, double w, double h, double radius) {
    const Color g = rgb(kGlowHex);
    // The spread follows the shorter side, so a long narrow box does not get an oversized glow.
    // The rim below does the same with 5 percent, and its floor of 3 applies when the shorter side
    // is under 60.
    softGlowRect(cr, x, y, w, h, radius, std::min(w, h) * 0.16, withAlpha(g, 1.0));
    cairo_save(cr);
    outlinedRoundedRect(cr, x, y, w, h, radius, {1, 1, 0.85, 0.2}, withAlpha(g, 0.95),
                        std::max(3.0, std::min(w, h) * 0.05));
    cairo_restore(cr);
}

void drawPanel(cairo_t* cr, double x, double y, double w, double h, double radius, Color body) {
    // The insets and line widths of the panel are fixed and do not scale. The width and height
    // must exceed 28, the total inset of the light band.
    softShadowRect(cr, x + 4, y + 4, w - 8, h - 8, radius, 6, 10, 0.35);
    cairo_save(cr);
    cairo_new_path(cr);
    roundedRect(cr, x + 3, y + 3, w - 6, h - 6, radius);
    fillVertical(cr, y, y + h, lighter(body, 0.18), darker(body, 0.18));
    setColor(cr, rgb(kPanelRimHex));
    cairo_set_line_width(cr, 7);
    cairo_stroke(cr);
    cairo_new_path(cr);
    // The inner line lies 9 further in than the rim, so its radius is 9 smaller and the corners
    // stay concentric; the band below does the same with 11. The floor of 4 keeps small radii from
    // reaching zero or below.
    roundedRect(cr, x + 12, y + 12, w - 24, h - 24, std::max(4.0, radius - 9));
    setColor(cr, {1, 1, 1, 0.35});
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // A light band across the top.
    cairo_new_path(cr);
    roundedRect(cr, x + 14, y + 14, w - 28, std::min(90.0, h * 0.12), std::max(4.0, radius - 11));
    // The fade uses the same height as the band, 12 percent of h but at most 90, so it reaches
    // zero exactly at the lower edge. A panel 600 high gets a band of 72.
    fillVertical(cr, y + 14, y + 14 + std::min(90.0, h * 0.12), {1, 1, 1, 0.22}, {1, 1, 1, 0.0});
    cairo_new_path(cr);
    cairo_restore(cr);
}

void drawPillButton(cairo_t* cr, double x, double y, double w, double h, Color base) {
    // A radius of half the height makes the ends semicircles. The white shape is inset by 1 and
    // the coloured one by 5, which leaves a white rim of 4; the width and height must therefore
    // exceed 10.
    softShadowRect(cr, x + 2, y + 2, w - 4, h - 4, h / 2, 5, 4, 0.3);
    cairo_save(cr);
    cairo_new_path(cr);
    roundedRect(cr, x + 1, y + 1, w - 2, h - 2, h / 2);
    setColor(cr, kWhite);
    cairo_fill(cr);
    cairo_restore(cr);
    glossyRoundedRect(cr, x + 5, y + 5, w - 10, h - 10, (h - 10) / 2, base, 3);
}

// Outline and shadow are derived from the size, so a title keeps its proportions: size 100 gives
// an outline of 9 and a shadow drop of 7.
TextStyle titleStyle(double size) {
    TextStyle s;
    s.size = size;
    s.fill = rgb(0xFFFFFF);
    s.fillBottom = rgb(0xFFE680);
    s.outline = rgb(kInkHex);
    s.outlineWidth = size * 0.09;
    s.shadow = rgb(kInkHex, 0.55);
    s.shadowDy = size * 0.07;
    s.weight = 0.035;
    return s;
}

TextStyle buttonStyle(double size) {
    TextStyle s;
    s.size = size;
    s.fill = kWhite;
    s.outline = rgb(0x7A3300);
    s.outlineWidth = size * 0.08;
    s.shadow = rgb(0x5A2400, 0.45);
    s.shadowDy = size * 0.06;
    s.weight = 0.03;
    return s;
}

// Sets neither outline nor shadow, so both stay at the TextStyle defaults.
TextStyle inkStyle(double size) {
    TextStyle s;
    s.size = size;
    s.fill = rgb(kInkHex);
    s.weight = 0.02;
    return s;
}

// The style is a copy, so fitting leaves the caller's style as it was. Only the size is adjusted;
// the outline width and shadow offset keep the values worked out for the size first asked for.
void drawCaption(cairo_t* cr, std::string_view text, double cx, double cy, double maxW, double maxH, TextStyle style) {
    style.size = fitTextSize(cr, text, style.size, maxW, maxH);
    drawTextCentered(cr, text, cx, cy, style);
}

namespace {

// Splits UTF-8 text into its characters.
std::vector<std::string> characters(std::string_view text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length: below 0x80 is one byte, 110xxxxx two, 1110xxxx three and
        // the rest four. A character starting with E5 has E5 >> 4 = 14 and takes three bytes. The
        // text must start on a character boundary; substr shortens a sequence cut off at the end
        // instead of reading past it.
        const std::size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : 4;
        out.emplace_back(text.substr(i, len));
        i += len;
    }
    return out;
}

}  // namespace

// A title whose characters take the four side colours in turn, each with a thick outline,
// centred at (cx, cy) and no wider than maxW.
void drawColourfulTitle(cairo_t* cr, std::string_view text, double cx, double cy, double size, double maxW) {
    size = fitTextSize(cr, text, size, maxW, size * 1.4);
    const std::vector<std::string> chars = characters(text);
    const TextBox whole = measureText(cr, text, size);
    const double gap = size * 0.04;
    // The full width is the text's advance plus one gap between neighbours: four characters at
    // size 50 add three gaps of 2.
    double x = cx - (whole.advance + gap * (chars.size() - 1)) / 2;
    // Solves baseline + y + h / 2 = cy for the box of the whole text. With h = 40 and y = -38 the
    // baseline lies 18 below cy. The characters share it, so tall and low ones stay aligned.
    const double baseline = cy - whole.h / 2 - whole.y;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const Color col = sideColor(static_cast<int>(i % 4));
        TextStyle s;
        s.size = size;
        s.fill = lighter(col, 0.35);
        s.fillBottom = darker(col, 0.05);
        s.outline = rgb(kInkHex);
        s.outlineWidth = size * 0.085;
        s.shadow = rgb(kInkHex, 0.6);
        s.shadowDy = size * 0.08;
        s.weight = 0.05;
        // White rim between the colour and the navy outline.
        TextStyle rim = s;
        rim.fill = kWhite;
        rim.fillBottom = kNone;
        rim.outline = kNone;
        rim.shadow = kNone;
        rim.weight = 0.05 + 0.09;
        // The order of the three passes matters: the navy outline and shadow first, then a heavier
        // white glyph over them, then the coloured glyph at normal weight, which leaves the white
        // showing only around its edge.
        drawTextAt(cr, chars[i], x, baseline, s);
        drawTextAt(cr, chars[i], x, baseline, rim);
        s.outline = kNone;
        s.shadow = kNone;
        drawTextAt(cr, chars[i], x, baseline, s);
        x += measureText(cr, chars[i], size).advance + gap;
    }
}

// A navy ribbon with folded ends and a text on it.
void drawRibbon(cairo_t* cr, double cx, double cy, double w, double h, std::string_view text, double size) {
    const double x0 = cx - w / 2, x1 = cx + w / 2, y0 = cy - h / 2, y1 = cy + h / 2;
    const Color body = rgb(0x2456B8);
    // The side is -1 or 1 and mirrors the x offsets. The tails begin 10 inside the ribbon, where
    // the body drawn later hides them, and reach 46 beyond each end and 12 below it, so the
    // picture needs that much room around w x h.
    for (int side = -1; side <= 1; side += 2) {
        // Tails behind the ribbon.
        const double ex = side < 0 ? x0 : x1;
        cairo_new_path(cr);
        cairo_move_to(cr, ex - side * 10, y0 + 12);
        cairo_line_to(cr, ex + side * 46, y0 + 12);
        // Coming back to 30 between the two corners at 46 cuts the notch into the end of the tail.
        cairo_line_to(cr, ex + side * 30, (y0 + y1) / 2 + 6);
        cairo_line_to(cr, ex + side * 46, y1 + 12);
        cairo_line_to(cr, ex - side * 10, y1 + 12);
        cairo_close_path(cr);
        setColor(cr, darker(body, 0.3));
        cairo_fill_preserve(cr);
        setColor(cr, rgb(kInkHex));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
    cairo_new_path(cr);
    roundedRect(cr, x0, y0, w, h, 12);
    fillVertical(cr, y0, y1, lighter(body, 0.2), darker(body, 0.1));
    setColor(cr, rgb(kPanelRimHex));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    TextStyle s = titleStyle(size);
    // Departs from the title style with a plain fill and a thinner outline.
    s.fillBottom = kNone;
    s.outlineWidth = size * 0.07;
    drawCaption(cr, text, cx, cy, w - 30, h - 12, s);
}

Image roundButtonImage(int size, double r, Color base, Icon icon) {
    Image img(size, size);
    drawRoundButton(img.cr(), size / 2.0, size / 2.0, r, base);
    // The icon is scaled to the coloured face, not to the whole button. The shadow reaches 1.08 r
    // below the centre, so a button with r = 50 needs a size of at least 108.
    drawIcon(img.cr(), icon, size / 2.0, size / 2.0, r * 0.84);
    return img;
}

Image roundGlowImage(int size, double r) {
    Image img(size, size);
    // The glow extends to 1.3 r, so the size must be at least 2.6 r to keep it from being cut off.
    // It is centred like the button image and lines up with one of the same size and r.
    drawRoundGlow(img.cr(), size / 2.0, size / 2.0, r);
    return img;
}

}  // namespace resgen
