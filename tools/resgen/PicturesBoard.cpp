// The board picture "game_grid.png", drawn from the same board geometry the game places its
// aeroplanes with, so every square lies exactly under its point.
#include <cmath>
#include <map>

#include "game/BoardGeometry.h"
#include "tools/resgen/Art.h"
#include "tools/resgen/BoardStyle.h"
#include "tools/resgen/Pictures.h"

namespace resgen {

namespace {

// Paints the game board from the positions that buildPositionMap returns. paintBoard looks up
// every square, pad and hangar slot by its id, and toPixels turns the point into picture pixels,
// so a change in the geometry moves the drawing with it. The layers go from the card up through
// hangars, road and flight lanes to squares, discs and the star, and the later ones hide the loose
// ends of those below. One context serves them all, so line settings made outside a save and
// restore pair last until they are changed.
constexpr double kSize = kBoardPictureSize;

// A point in picture pixels, with y growing downwards, kept apart from BoardPoint, whose y grows
// upwards.
struct Pt {
    double x, y;
};

// A geometry point (origin lower-left, y up) in picture pixels (origin top-left, y down).
Pt toPixels(const std::map<int, BoardPoint>& map, int id) {
    // at() throws std::out_of_range for an id the map does not have. In the flip below, y = 0
    // lands on the bottom edge at kSize and y = kSize on the top edge at 0.
    const BoardPoint& p = map.at(id);
    return {p.x, kSize - p.y};
}

// The route position of index k (1..50) for colour c.
int ringPositionOf(int c, int k) { return (k - 1 + 13 * c) % kRingSquareCount; }

// p is the square's centre. Four rounded rectangles are stacked: a shadow shifted by (1.5, 3), a
// dark one at full size, a white one inset by 1.5 and the colour inset by 4. What stays visible is
// a dark rim of 1.5 pixels and a white ring of 2.5 around the colour.
void drawSquare(cairo_t* cr, Pt p, Color fill) {
    const double h = kSquareSize / 2;
    cairo_new_path(cr);
    roundedRect(cr, p.x - h + 1.5, p.y - h + 3, kSquareSize, kSquareSize, 8);
    setColor(cr, {0, 0, 0, 0.22});
    cairo_fill(cr);
    cairo_new_path(cr);
    roundedRect(cr, p.x - h, p.y - h, kSquareSize, kSquareSize, 8);
    setColor(cr, darker(fill, 0.45));
    cairo_fill(cr);
    cairo_new_path(cr);
    roundedRect(cr, p.x - h + 1.5, p.y - h + 1.5, kSquareSize - 3, kSquareSize - 3, 7);
    setColor(cr, kWhite);
    cairo_fill(cr);
    cairo_new_path(cr);
    roundedRect(cr, p.x - h + 4, p.y - h + 4, kSquareSize - 8, kSquareSize - 8, 5);
    setColor(cr, fill);
    cairo_fill(cr);
}

// Uses the same rim and ring widths as drawSquare, so both kinds of field match. r must be greater
// than 4 for the coloured centre to have a size.
void drawDisc(cairo_t* cr, Pt p, double r, Color fill) {
    cairo_new_path(cr);
    circlePath(cr, p.x + 1, p.y + 2.5, r);
    setColor(cr, {0, 0, 0, 0.22});
    cairo_fill(cr);
    cairo_new_path(cr);
    circlePath(cr, p.x, p.y, r);
    setColor(cr, darker(fill, 0.45));
    cairo_fill(cr);
    cairo_new_path(cr);
    circlePath(cr, p.x, p.y, r - 1.5);
    setColor(cr, kWhite);
    cairo_fill(cr);
    cairo_new_path(cr);
    circlePath(cr, p.x, p.y, r - 4);
    setColor(cr, fill);
    cairo_fill(cr);
}

// The head is built with its tip at the origin, pointing along positive x, and is then turned by
// angle. With size 16 the barbs lie at (-16, -9.6) and (-16, 9.6) and the notch at (-11.2, 0), so
// it never reaches past the tip except for its white outline.
void drawArrowHead(cairo_t* cr, Pt tip, double angle, double size, Color c) {
    cairo_save(cr);
    cairo_translate(cr, tip.x, tip.y);
    cairo_rotate(cr, angle);
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, -size, -size * 0.6);
    cairo_line_to(cr, -size * 0.7, 0);
    cairo_line_to(cr, -size, size * 0.6);
    cairo_close_path(cr);
    setColor(cr, c);
    cairo_fill_preserve(cr);
    setColor(cr, kWhite);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_restore(cr);
}

Image paintBoard() {
    Image img(kBoardPictureSize, kBoardPictureSize);
    cairo_t* cr = img.cr();
    // Asking for the map at the picture's own size gives coordinates in its scale, so toPixels has
    // only to flip y.
    const std::map<int, BoardPoint> map =
        buildPositionMap(static_cast<float>(kBoardPictureSize), static_cast<float>(kBoardPictureSize));

    // Board body: a cream card with a navy frame.
    cairo_new_path(cr);
    // A stroke is centred on its path. With an inset of 2 and a width of 4, the frame's outer edge
    // meets the picture's edge without being cut off. fillVertical keeps the path, so the stroke
    // follows the same shape.
    roundedRect(cr, 2, 2, kSize - 4, kSize - 4, 30);
    fillVertical(cr, 0, kSize, rgb(0xFFF9EA), rgb(0xF3E7C9));
    setColor(cr, rgb(kInkHex));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    cairo_new_path(cr);
    roundedRect(cr, 9, 9, kSize - 18, kSize - 18, 24);
    setColor(cr, rgb(0xE2CFA2));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // A faint dotted grid.
    for (int gy = 30; gy < kBoardPictureSize - 20; gy += 24) {
        for (int gx = 30; gx < kBoardPictureSize - 20; gx += 24) {
            cairo_new_path(cr);
            circlePath(cr, gx, gy, 1.3);
            setColor(cr, rgb(0xE6D6AE));
            cairo_fill(cr);
        }
    }

    // Hangars in the corners.
    for (int c = 0; c < kColorCount; ++c) {
        const Color col = sideColor(c);
        Pt centre{0, 0};
        // Adding each slot's share gives the average of the slots, so the card stays centred on
        // them if the geometry changes. Its size does not follow: it is fixed at 132 x 132 by
        // half.
        for (int k = 0; k < kHangarSlotCount; ++k) {
            const Pt p = toPixels(map, hangarPositionId(c, k));
            centre.x += p.x / kHangarSlotCount;
            centre.y += p.y / kHangarSlotCount;
        }
        const double half = 66;
        cairo_new_path(cr);
        roundedRect(cr, centre.x - half, centre.y - half, 2 * half, 2 * half, 22);
        fillVertical(cr, centre.y - half, centre.y + half, lighter(col, 0.62), lighter(col, 0.45));
        setColor(cr, darker(col, 0.25));
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        cairo_new_path(cr);
        roundedRect(cr, centre.x - half + 8, centre.y - half + 8, 2 * half - 16, 2 * half - 16, 16);
        setColor(cr, withAlpha(kWhite, 0.7));
        cairo_set_line_width(cr, 2.5);
        const double hangarDash[] = {7, 5};
        cairo_set_dash(cr, hangarDash, 2, 0);
        cairo_stroke(cr);
        // No save and restore surrounds this loop, so without the reset the next card's border and
        // the road would be dashed too.
        cairo_set_dash(cr, nullptr, 0, 0);
    }

    // The road under the ring squares.
    cairo_new_path(cr);
    // The line visits the ring positions in ascending order, so neighbouring numbers must be
    // neighbours on the board. Closing the path joins the last one to position 0.
    for (int p = 0; p < kRingSquareCount; ++p) {
        const Pt q = toPixels(map, p);
        if (p == 0) {
            cairo_move_to(cr, q.x, q.y);
        } else {
            cairo_line_to(cr, q.x, q.y);
        }
    }
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColor(cr, rgb(0xD9C9A0));
    cairo_set_line_width(cr, 46);
    // The path is kept and stroked again, 40 wide over 46, which leaves a border of 3 pixels along
    // both sides of the road.
    cairo_stroke_preserve(cr);
    setColor(cr, rgb(0xFFFDF5));
    cairo_set_line_width(cr, 40);
    cairo_stroke(cr);

    // Launch pads joined to their entry squares.
    for (int c = 0; c < kColorCount; ++c) {
        const Pt pad = toPixels(map, launchPositionId(c));
        // Index 1 gives position 13 * c, so the entry squares of colours 0 to 3 are at 0, 13, 26
        // and 39 before the wrap at kRingSquareCount. The pads and squares drawn later cover both
        // ends of this line.
        const Pt entry = toPixels(map, ringPositionOf(c, 1));
        cairo_new_path(cr);
        cairo_move_to(cr, pad.x, pad.y);
        cairo_line_to(cr, entry.x, entry.y);
        setColor(cr, lighter(sideColor(c), 0.35));
        cairo_set_line_width(cr, 16);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }

    // Centre: four triangles pointing down the home columns, and a star.
    const Pt mid{kSize / 2, kSize / 2};
    const double q = 50;
    // The corners run lower left, upper left, upper right, lower right, as seen in the picture.
    const Pt corners[4] = {
        {mid.x - q, mid.y + q}, {mid.x - q, mid.y - q}, {mid.x + q, mid.y - q}, {mid.x + q, mid.y + q}};
    // Green's column runs below the centre, red's to the left, yellow's above, blue's to the right.
    const int sideCorner[4][2] = {{0, 3}, {1, 0}, {2, 1}, {3, 2}};
    for (int c = 0; c < kColorCount; ++c) {
        cairo_new_path(cr);
        cairo_move_to(cr, mid.x, mid.y);
        cairo_line_to(cr, corners[sideCorner[c][0]].x, corners[sideCorner[c][0]].y);
        cairo_line_to(cr, corners[sideCorner[c][1]].x, corners[sideCorner[c][1]].y);
        cairo_close_path(cr);
        setColor(cr, lighter(sideColor(c), 0.15));
        cairo_fill_preserve(cr);
        setColor(cr, kWhite);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }

    // Shortcut flights: a dashed lane from route index 18 to 30 of each colour, under the squares.
    for (int c = 0; c < kColorCount; ++c) {
        // For colour 0, indices 18 and 30 are ring positions 17 and 29. Colour 3 gives 56 and 68,
        // which ringPositionOf wraps around the ring.
        const Pt a = toPixels(map, ringPositionOf(c, 18));
        const Pt b = toPixels(map, ringPositionOf(c, 30));
        const double angle = std::atan2(b.y - a.y, b.x - a.x);
        // Both ends are pulled in from the square centres along the lane, since the squares are
        // painted later and would cover an arrow tip placed at the centre.
        const double inset = kSquareSize / 2 + 4;
        const Pt a2{a.x + std::cos(angle) * inset, a.y + std::sin(angle) * inset};
        const Pt b2{b.x - std::cos(angle) * inset, b.y - std::sin(angle) * inset};
        const Color col = sideColor(c);
        cairo_new_path(cr);
        cairo_move_to(cr, a2.x, a2.y);
        cairo_line_to(cr, b2.x, b2.y);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        setColor(cr, withAlpha(kWhite, 0.9));
        cairo_set_line_width(cr, 12);
        // The white band is stroked before the dash is set, so it stays solid beneath the coloured
        // dashes. With round caps on a width of 6, these appear 18 long with gaps of 3.
        cairo_stroke_preserve(cr);
        setColor(cr, col);
        cairo_set_line_width(cr, 6);
        const double dash[] = {12, 9};
        cairo_set_dash(cr, dash, 2, 0);
        cairo_stroke(cr);
        // drawArrowHead saves and restores the state but starts from the current one, so a dash
        // left on would break up its white outline.
        cairo_set_dash(cr, nullptr, 0, 0);
        drawArrowHead(cr, b2, angle, 16, col);
        // A small aeroplane flying the lane, a third of the way along.
        const Pt m{a.x + (b.x - a.x) * 0.3, a.y + (b.y - a.y) * 0.3};
        cairo_save(cr);
        cairo_translate(cr, m.x, m.y);
        cairo_rotate(cr, angle + M_PI / 2);
        drawPlane(cr, 0, 0, 30, col, 0, false);
        cairo_restore(cr);
    }

    // Squares and discs wait until all roads and lanes are finished, because they must cover the
    // lines that run beneath them.
    for (int c = 0; c < kColorCount; ++c) {
        for (int k = 0; k < kHomeColumnLength; ++k) drawSquare(cr, toPixels(map, homePositionId(c, k)), sideColor(c));
    }
    for (int p = 0; p < kRingSquareCount; ++p) drawSquare(cr, toPixels(map, p), sideColor(ringSquareColor(p)));
    for (int c = 0; c < kColorCount; ++c) {
        drawDisc(cr, toPixels(map, launchPositionId(c)), kLaunchPadRadius, sideColor(c));
        for (int k = 0; k < kHangarSlotCount; ++k) {
            drawDisc(cr, toPixels(map, hangarPositionId(c, k)), kHangarSlotRadius, sideColor(c));
        }
    }

    // The gold star in the middle, between the four home-column ends.
    cairo_new_path(cr);
    starPath(cr, mid.x, mid.y, 22, 10, 5);
    // The gradient spans the star's outer radius of 22 above and below the centre.
    fillVertical(cr, mid.y - 22, mid.y + 22, rgb(0xFFF0A0), rgb(0xF5A623));
    setColor(cr, rgb(0xA86A00));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    return img;
}

}  // namespace

void addBoardPicture(PictureRegistry& r) {
    // The lambda ignores the language, so every language gets the same board. The board is painted
    // each time the painter is called, not when it is registered.
    r.add("game_grid.png", [](Lang) { return paintBoard(); });
}

}  // namespace resgen
