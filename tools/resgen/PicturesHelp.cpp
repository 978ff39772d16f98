// The help screen's pictures: its buttons, title and page area, and the four pages that
// explain the rules in a picture and a few sentences (Chinese pages in "help_1", English in
// "help_2").
#include <cmath>
#include <string>
#include <vector>

#include "tools/resgen/Art.h"
#include "tools/resgen/Pictures.h"

namespace resgen {

namespace {

// Held as doubles so that halves and offsets in the layout sums keep their fractions.
constexpr double kPageW = kHelpPageW, kPageH = kHelpPageH;
// The illustration sits between the heading and the text.
constexpr double kArtTop = 100, kArtBottom = 440;

// The views do not own their text. They point at string literals, which live as long as the
// program; text built at run time would dangle here.
struct PageText {
    std::string_view headingZh, headingEn;
    std::vector<std::string_view> zh, en;  // one entry per bullet
};

// The order matters: paintPage uses one index for the text here, the side colour, the illustration
// and the number in the badge. Reordering pages means reordering its switch too.
const PageText kPages[4] = {
    {"起飞",
     "Take off",
     {"轮到你时，点击骰子。", "掷出起飞点数（开局前选定），一架飞机就从机库飞到起飞点。",
      "四架飞机最先全部到达终点的一方获胜！"},
     {"Tap the die on your turn.",
      "Roll a take-off number (chosen before the game) to move a plane from its hangar to the launch pad.",
      "Bring all four planes home first to win!"}},
    {"跳跃与飞行",
     "Jump and fly",
     {"飞机沿顺时针方向前进。", "停在自己颜色的格子上，就跳到下一个同色格子。",
      "停在自己虚线航道的起点，就沿虚线直接飞到对面！"},
     {"Planes fly clockwise round the board.", "Land on your colour: jump on to the next square of your colour.",
      "Land where your dashed lane starts: fly straight across!"}},
    {"相遇",
     "Meeting others",
     {"停在对手飞机的格子上，就把它们撞回机库。", "对手两架飞机叠在一格会挡住去路：走到那里就要往回退。",
      "自己的飞机可以停在同一格。"},
     {"Land on rival planes to send them back to their hangar.",
      "Two rival planes on one square block the way: walk up to them and turn back.",
      "Your own planes may share a square."}},
    {"回家",
     "Home",
     {"绕场一圈后，飞机转入自己颜色的航道。", "要正好走到终点，多出的点数要往回退。", "掷出6点可以再掷一次！"},
     {"After one lap, turn into the home lane of your colour.", "Reach the end exactly: extra steps bounce back.",
      "A six gives you another roll!"}},
};

// Paints three layers from back to front: a faint shadow shifted by (1.5, 3), a white tile, then
// the colour inset by 4 on each side. With s = 54 the coloured part is 46 wide, and s must be
// above 8 for any colour to remain.
void square(cairo_t* cr, double cx, double cy, double s, Color col) {
    cairo_new_path(cr);
    roundedRect(cr, cx - s / 2 + 1.5, cy - s / 2 + 3, s, s, s * 0.22);
    setColor(cr, {0, 0, 0, 0.2});
    cairo_fill(cr);
    cairo_new_path(cr);
    roundedRect(cr, cx - s / 2, cy - s / 2, s, s, s * 0.22);
    setColor(cr, kWhite);
    cairo_fill(cr);
    cairo_new_path(cr);
    roundedRect(cr, cx - s / 2 + 4, cy - s / 2 + 4, s - 8, s - 8, s * 0.16);
    setColor(cr, col);
    cairo_fill(cr);
}

// A curved arrow from (x0, y0) to (x1, y1) bulging by `bend` (negative: the other way).
void curvedArrow(cairo_t* cr, double x0, double y0, double x1, double y1, double bend, Color col, bool dashed = false) {
    // The control point is the middle of the line moved sideways by `bend` times its length. From
    // (68, 350) to (320, 346) with bend 0.32 it lands near (193, 267), so a positive bend lifts an
    // arrow that runs to the right. For one that runs to the left, the same sign pushes the curve
    // down.
    const double mx = (x0 + x1) / 2 + (y1 - y0) * bend;
    const double my = (y0 + y1) / 2 - (x1 - x0) * bend;
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, x0, y0);
    // Both control points coincide, so the curve's middle covers three quarters of the way towards
    // them. A bend of 0 puts them on the line and gives a straight arrow.
    cairo_curve_to(cr, mx, my, mx, my, x1, y1);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColor(cr, kWhite);
    cairo_set_line_width(cr, 11);
    // The white pass comes first and keeps the path, leaving a 2.5 edge on each side of the
    // coloured line. It runs before the dash is set, so a dashed arrow still lies on an unbroken
    // white band.
    cairo_stroke_preserve(cr);
    if (dashed) {
        // Round caps add 3 at both ends of each dash, so 12 on and 9 off shows as dashes of 18
        // with gaps of 3. A gap of 6 or less here would close up into a solid line.
        const double dash[] = {12, 9};
        cairo_set_dash(cr, dash, 2, 0);
    }
    setColor(cr, col);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    // Dashing must be off before the head is drawn, or its white outline would be dashed too.
    cairo_set_dash(cr, nullptr, 0, 0);
    // The curve arrives along the line from the control point to the end, so that line gives the
    // head its direction, not the line from start to end.
    const double a = std::atan2(y1 - my, x1 - mx);
    cairo_translate(cr, x1, y1);
    cairo_rotate(cr, a);
    cairo_new_path(cr);
    // The head is drawn in turned coordinates with the end point as origin. Its tip lies 6 beyond
    // (x1, y1), so callers must stop that much short of whatever the arrow should not touch.
    cairo_move_to(cr, 6, 0);
    cairo_line_to(cr, -16, -12);
    cairo_line_to(cr, -16, 12);
    cairo_close_path(cr);
    setColor(cr, col);
    cairo_fill_preserve(cr);
    setColor(cr, kWhite);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Moving the origin first and turning second makes the plane spin about its own centre. Angles are
// in radians, clockwise on screen; the illustrations pass M_PI / 2 for planes travelling to the
// right.
void planeAt(cairo_t* cr, double cx, double cy, double size, int color, double angle, int style = 0) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    drawPlane(cr, 0, 0, size, sideColor(color), style);
    cairo_restore(cr);
}

void hangar(cairo_t* cr, double cx, double cy, double half, int color, int planes) {
    const Color col = sideColor(color);
    cairo_new_path(cr);
    roundedRect(cr, cx - half, cy - half, 2 * half, 2 * half, half * 0.3);
    fillVertical(cr, cy - half, cy + half, lighter(col, 0.62), lighter(col, 0.45));
    setColor(cr, darker(col, 0.25));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    const double off = half * 0.48;
    for (int k = 0; k < 4; ++k) {
        // Bays are filled from the left to the right, top row first, so `planes` = 3 leaves the
        // bottom right one empty. Values of 4 or more fill them all.
        const double x = cx + (k % 2 == 0 ? -off : off);
        const double y = cy + (k < 2 ? -off : off);
        cairo_new_path(cr);
        circlePath(cr, x, y, half * 0.3);
        setColor(cr, kWhite);
        cairo_fill(cr);
        cairo_new_path(cr);
        circlePath(cr, x, y, half * 0.3 - 3);
        setColor(cr, col);
        cairo_fill(cr);
        if (k < planes) planeAt(cr, x, y, half * 0.72, color, 0);
    }
}

void artTakeOff(cairo_t* cr) {
    // Three planes are parked because the fourth is the one drawn on the launch pad.
    hangar(cr, 140, 300, 96, 0, 3);
    // The launch pad with the plane that just left.
    cairo_new_path(cr);
    circlePath(cr, 330, 370, 36);
    setColor(cr, kWhite);
    cairo_fill(cr);
    cairo_new_path(cr);
    circlePath(cr, 330, 370, 31);
    setColor(cr, sideColor(0));
    cairo_fill(cr);
    curvedArrow(cr, 190, 350, 290, 380, 0.25, rgb(kButtonHex), true);
    planeAt(cr, 330, 366, 64, 0, 0);
    // The die showing a take-off number, and a hand tapping it.
    drawDie(cr, 440, 200, 120, 6, -0.15);
    cairo_new_path(cr);
    // The tap is shown by two four-pointed sparkles near the die's upper corners. They share one
    // path, so a single fill paints both.
    starPath(cr, 520, 140, 20, 8, 4);
    starPath(cr, 370, 150, 13, 5, 4);
    setColor(cr, rgb(kGlowHex));
    cairo_fill(cr);
    // Finish flag: four planes round the gold star.
    cairo_new_path(cr);
    starPath(cr, 470, 370, 34, 15, 5);
    fillVertical(cr, 336, 404, rgb(0xFFF0A0), rgb(0xF5A623));
    setColor(cr, rgb(0xA86A00));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    // The planes sit a quarter turn apart on an ellipse of 52 by 40. The offset of 0.8 radians,
    // about 46 degrees, places them on the diagonals: the first is near (506, 399).
    for (int k = 0; k < 4; ++k)
        planeAt(cr, 470 + 52 * std::cos(k * M_PI / 2 + 0.8), 370 + 40 * std::sin(k * M_PI / 2 + 0.8), 34, 0, 0);
}

void artJump(cairo_t* cr) {
    // A stretch of the ring: the colours repeat every four squares.
    const int colours[8] = {0, 1, 2, 3, 0, 1, 2, 3};
    // Squares of 54 at a pitch of 63 leave gaps of 9. Square 4, at x = 320, is the next one after
    // square 0 with the same colour, and that is where the plane and the arrow's end are placed.
    for (int i = 0; i < 8; ++i) square(cr, 68 + i * 63, 380, 54, sideColor(colours[i]));
    planeAt(cr, 68 + 4 * 63, 376, 48, 0, 0);
    curvedArrow(cr, 68, 350, 68 + 4 * 63, 346, 0.32, rgb(kButtonHex));
    cairo_new_path(cr);
    // A pale dot marks the square the plane has jumped from.
    circlePath(cr, 68, 380, 12);
    setColor(cr, {1, 1, 1, 0.7});
    cairo_fill(cr);
    // The dashed lane of the shortcut flight.
    square(cr, 80, 170, 54, sideColor(0));
    square(cr, 500, 170, 54, sideColor(0));
    // The arrow ends at 466 so that its tip, 6 further on, stops at 472, just before the target
    // square's edge at 473.
    curvedArrow(cr, 112, 170, 466, 170, 0.0, sideColor(0), true);
    // Drawn after the lane, so the plane in flight covers the dashes under it.
    planeAt(cr, 290, 170, 56, 0, M_PI / 2);
    planeAt(cr, 80, 166, 44, 0, M_PI / 2);
}

void artMeet(cairo_t* cr) {
    // Left: landing on a rival sends it home.
    square(cr, 140, 220, 66, sideColor(1));
    cairo_new_path(cr);
    // The burst goes over the rival's square and under the landing plane, so the order of these
    // three steps matters.
    starPath(cr, 140, 220, 58, 26, 10);
    fillRadial(cr, 140, 220, 58, {1, 0.95, 0.6, 0.95}, {0.95, 0.35, 0.1, 0.85});
    planeAt(cr, 140, 214, 58, 0, 0);
    // The rival's hangar holds one plane: the one just sent back, in the same side colour as the
    // square above.
    hangar(cr, 110, 380, 52, 1, 1);
    // The negative bend swings this downward arrow out to the left, with its control point near x
    // = 125; a positive one would swing it to the right.
    curvedArrow(cr, 168, 262, 160, 360, -0.4, sideColor(1), true);
    // Right: a stack of two rivals blocks the way.
    const double x0 = 292, step = 56;
    // The colours follow the ring's order but start at side 2, giving 2, 3, 0, 1, 2. The middle
    // square, at x = 404, carries the blocking stack.
    for (int i = 0; i < 5; ++i) square(cr, x0 + i * step, 300, 50, sideColor((i + 2) % 4));
    const double stack = x0 + 2 * step;
    // The two planes are shifted by 5 pixels in opposite directions so that both can be seen.
    planeAt(cr, stack - 5, 292, 42, 3, 0);
    planeAt(cr, stack + 5, 302, 42, 3, 0);
    planeAt(cr, x0, 296, 42, 0, M_PI / 2);
    curvedArrow(cr, x0, 264, stack - 4, 256, 0.28, rgb(kButtonHex));
    // The way back: from the stack to the square before it. This arrow runs to the left, so its
    // positive bend curves it below the row, clear of the forward arrow above.
    curvedArrow(cr, stack, 340, x0 + step - 6, 342, 0.5, rgb(0xE8443A));
    // A stop sign over the blocking stack.
    cairo_new_path(cr);
    circlePath(cr, stack + 62, 200, 30);
    setColor(cr, kWhite);
    cairo_fill(cr);
    cairo_new_path(cr);
    circlePath(cr, stack + 62, 200, 26);
    setColor(cr, rgb(0xE8443A));
    cairo_fill(cr);
    cairo_new_path(cr);
    // The bar is centred on the sign: its left edge is 16 left of the centre and its width is 32,
    // with 5 pixels above and below y = 200.
    roundedRect(cr, stack + 46, 195, 32, 10, 3);
    setColor(cr, kWhite);
    cairo_fill(cr);
}

void artHome(cairo_t* cr) {
    // The home lane: six squares of the side's colour ending at the gold star.
    for (int k = 0; k < 6; ++k) square(cr, 70 + k * 66, 300, 58, sideColor(3));
    cairo_new_path(cr);
    starPath(cr, 500, 300, 48, 21, 5);
    fillVertical(cr, 252, 348, rgb(0xFFF0A0), rgb(0xF5A623));
    setColor(cr, rgb(0xA86A00));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // The plane stands on the fourth of the six squares, at x = 268, and both arrows below are
    // placed by the same pitch of 66.
    planeAt(cr, 70 + 3 * 66, 296, 52, 3, M_PI / 2);
    curvedArrow(cr, 70 + 3 * 66, 262, 70 + 5 * 66, 262, 0.4, rgb(kButtonHex));
    // The bounce: it starts 10 pixels beyond the last square's centre and turns back one square,
    // curving below the lane while the forward arrow curves above it.
    curvedArrow(cr, 70 + 5 * 66 + 10, 340, 70 + 4 * 66, 340, 0.4, rgb(0xE8443A));
    // A six and the circling arrow of another roll.
    drawDie(cr, 290, 165, 100, 6, 0.1);
    cairo_save(cr);
    cairo_new_path(cr);
    // Angles grow clockwise on screen, so the arc starts at -18 degrees, passes under the die and
    // ends at 225 degrees, the upper left. The gap stays at the top.
    cairo_arc(cr, 290, 165, 66, -M_PI * 0.1, M_PI * 1.25);
    setColor(cr, kWhite);
    cairo_set_line_width(cr, 11);
    cairo_stroke_preserve(cr);
    setColor(cr, rgb(kButtonAltHex));
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    cairo_restore(cr);
    // A short straight arrow on the same circle of 66, running clockwise from about -40 to -18
    // degrees, supplies the head that a plain arc lacks.
    curvedArrow(cr, 290 + 66 * std::cos(-M_PI * 0.22), 165 + 66 * std::sin(-M_PI * 0.22),
                290 + 66 * std::cos(-M_PI * 0.1), 165 + 66 * std::sin(-M_PI * 0.1), 0.0, rgb(kButtonAltHex));
}

// The index must be 0 to 3, since it is used unchecked to look up the page text. Painting runs
// from back to front: card, heading, illustration, then the rules, whose size is found by trial.
Image paintPage(int index, Lang lang) {
    Image img(kHelpPageW, kHelpPageH);
    cairo_t* cr = img.cr();
    const PageText& page = kPages[index];
    const Color theme = sideColor(index);
    // Card and heading band.
    cairo_new_path(cr);
    roundedRect(cr, 4, 4, kPageW - 8, kPageH - 8, 28);
    fillVertical(cr, 0, kPageH, rgb(0xFFFCF2), rgb(0xF6ECD2));
    setColor(cr, darker(theme, 0.2));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    cairo_new_path(cr);
    roundedRect(cr, 16, 16, kPageW - 32, 72, 20);
    fillVertical(cr, 16, 88, lighter(theme, 0.2), darker(theme, 0.1));
    // The gradient fill leaves its path current (the card's outline stroke above relies on that),
    // so the band has to be dropped before the badge is drawn.
    cairo_new_path(cr);
    // Page number badge.
    cairo_new_path(cr);
    circlePath(cr, 58, 52, 28);
    setColor(cr, kWhite);
    cairo_fill(cr);
    TextStyle num = inkStyle(34);
    num.fill = darker(theme, 0.35);
    num.weight = 0.06;
    drawTextCentered(cr, std::to_string(index + 1), 58, 52, num);
    TextStyle head = titleStyle(44);
    head.fillBottom = kNone;
    head.outlineWidth = 3.5;
    head.shadowDy = 3;
    // Shifting the centre by 20 and limiting the width to the page less 170 starts the heading at
    // x = 105 at the earliest. The badge ends at 86, so even the longest heading keeps clear of
    // it.
    drawCaption(cr, pick(lang, page.headingZh, page.headingEn), kPageW / 2 + 20, 52, kPageW - 170, 60, head);

    // Illustration on a light sky panel.
    cairo_new_path(cr);
    roundedRect(cr, 20, kArtTop, kPageW - 40, kArtBottom - kArtTop, 22);
    fillVertical(cr, kArtTop, kArtBottom, rgb(0xD6F0FF), rgb(0xA8DCF8));
    cairo_new_path(cr);
    // The saved state limits the clip to the illustration. Without the matching restore, the rules
    // below the panel would be cut away.
    cairo_save(cr);
    roundedRect(cr, 20, kArtTop, kPageW - 40, kArtBottom - kArtTop, 22);
    cairo_clip(cr);
    cairo_new_path(cr);
    // The illustrations draw in page coordinates, not relative to the panel, so moving kArtTop or
    // kArtBottom does not move their contents.
    switch (index) {
        case 0: artTakeOff(cr); break;
        case 1: artJump(cr); break;
        case 2: artMeet(cr); break;
        default: artHome(cr); break;
    }
    cairo_restore(cr);

    // The rules, one bullet per sentence, at the largest size that fits.
    const std::vector<std::string_view>& bullets = lang == Lang::Zh ? page.zh : page.en;
    const double textLeft = 64, textWidth = kPageW - textLeft - 34;
    const double textTop = kArtBottom + 28, textBottom = kPageH - 26;
    double size = lang == Lang::Zh ? 32 : 30;
    std::vector<std::vector<std::string>> wrapped;
    // Tries one size after another, from 32 or 30 downwards, and stops at the first that fits. At
    // 22 it stops in any case, so longer text would run past the bottom margin instead of
    // shrinking further.
    for (;; size -= 1) {
        // Line breaks depend on the size, so each try wraps everything afresh.
        wrapped.clear();
        double height = 0;
        for (std::string_view b : bullets) {
            wrapped.push_back(wrapText(cr, b, size, textWidth));
            // Each line takes 1.38 of the size and each bullet half a size more: a bullet of two
            // lines at size 30 needs 82.8 + 15 = 97.8 pixels.
            height += wrapped.back().size() * size * 1.38 + size * 0.5;
        }
        if (height <= textBottom - textTop || size <= 22) break;
    }
    double y = textTop;
    // The loop leaves `size` and `wrapped` from the same try, so the lines are drawn at the size
    // they were wrapped for.
    TextStyle body = inkStyle(size);
    for (std::size_t i = 0; i < wrapped.size(); ++i) {
        cairo_new_path(cr);
        circlePath(cr, textLeft - 22, y + size * 0.62, size * 0.24);
        // The dots step through the side colours, starting with the page's own: page index 2 gives
        // 2, 3, 0.
        setColor(cr, sideColor(static_cast<int>(i + index) % 4));
        cairo_fill(cr);
        for (const std::string& line : wrapped[i]) {
            drawTextAt(cr, line, textLeft, y + size * 0.98, body);
            // This step and the half size after each bullet must match the sums in the fitting
            // loop, or the measured height would no longer be the drawn one.
            y += size * 1.38;
        }
        y += size * 0.5;
    }
    return img;
}

Image paintShadow() {
    Image img(kHelpShadowW, kHelpShadowH);
    cairo_t* cr = img.cr();
    outlinedRoundedRect(cr, 2, 2, kHelpShadowW - 4, kHelpShadowH - 4, 32, rgb(0x0E2550, 0.45), {1, 1, 1, 0.35}, 3);
    return img;
}

// A tab-shaped arrow button at the side of the page area.
Image paintArrow(bool left) {
    Image img(76, 116);
    cairo_t* cr = img.cr();
    // Layers from back to front: shadow, white tab, coloured face. The face is inset 5 from the
    // tab on each side, which leaves the white rim.
    softShadowRect(cr, 6, 6, 64, 104, 24, 4, 3, 0.3);
    cairo_new_path(cr);
    roundedRect(cr, 4, 4, 68, 108, 26);
    setColor(cr, kWhite);
    cairo_fill(cr);
    glossyRoundedRect(cr, 9, 9, 58, 98, 22, rgb(kButtonHex), 3);
    drawIcon(cr, left ? Icon::ArrowLeft : Icon::ArrowRight, 38, 58, 38);
    return img;
}

}  // namespace

void addHelpPictures(PictureRegistry& r) {
    // The radius of about 41.4 stays inside the half canvas of 44.
    r.add("btn_help_close.png", [](Lang) { return roundButtonImage(88, 88 * 0.47, rgb(0xE8443A), Icon::Close); });
    r.add("help_array_left.png", [](Lang) { return paintArrow(true); });
    r.add("help_array_right.png", [](Lang) { return paintArrow(false); });
    r.add("str_help.png", [](Lang lang) {
        Image img(400, 100);
        drawCaption(img.cr(), pick(lang, "游戏帮助", "HOW TO PLAY"), 200, 50, 380, 90, titleStyle(64));
        return img;
    });
    r.add("help_shadow.png", [](Lang) { return paintShadow(); });
    for (int i = 0; i < 4; ++i) {
        // File names count from 1 while paintPage counts from 0, so help_page_1 shows kPages[0].
        r.add("help_page_" + std::to_string(i + 1) + ".png", [i](Lang lang) { return paintPage(i, lang); });
    }
}

}  // namespace resgen
