// The game screen's pictures: its buttons and title, the turn label, the aeroplanes, the tick
// mark, the explosion, the die and its colour labels.
#include <cmath>
#include <string>

#include "tools/resgen/Art.h"
#include "tools/resgen/Pictures.h"

namespace resgen {

namespace {

Image paintGameTitle(Lang lang) {
    Image img(520, 92);
    drawRibbon(img.cr(), 260, 44, 420, 70, pick(lang, "天空飞行赛", "TARROW SKY RACE"), 46);
    return img;
}

// A dark pill with a white caption; used for the turn label.
Image paintTurnLabel(Lang lang) {
    Image img(140, 58);
    cairo_t* cr = img.cr();
    // The radius of 24 is half the height of 48, so the pill's ends are full half circles.
    outlinedRoundedRect(cr, 3, 5, 134, 48, 24, rgb(kInkHex, 0.75), {1, 1, 1, 0.8}, 3);
    TextStyle s = titleStyle(34);
    s.shadow = kNone;
    s.outlineWidth = 2.5;
    // The caption is centred at x 66, left of the canvas middle at 70. Its limit of 104 lets it
    // reach from 14 to 118, which is exactly where the pointer below starts, so the two cannot
    // overlap.
    drawCaption(cr, pick(lang, "当前", "TURN"), 66, 29, 104, 40, s);
    // A small pointer towards the aeroplane that follows the label.
    cairo_new_path(cr);
    cairo_move_to(cr, 118, 20);
    cairo_line_to(cr, 129, 29);
    cairo_line_to(cr, 118, 38);
    cairo_close_path(cr);
    setColor(cr, rgb(kGlowHex));
    cairo_fill(cr);
    return img;
}

Image paintPlaneFrame(int color, int style) {
    Image img(kPlaneFrameSize, kPlaneFrameSize);
    // The frame size is also the plane's size, so the canvas adds no margin of its own around the
    // plane.
    drawPlane(img.cr(), kPlaneFrameSize / 2.0, kPlaneFrameSize / 2.0, kPlaneFrameSize, sideColor(color), style);
    return img;
}

Image paintCheck() {
    Image img(32, 32);
    cairo_t* cr = img.cr();
    cairo_new_path(cr);
    // The dark disc is 2 pixels larger in radius than the light one painted over it, and what
    // stays visible is the tick mark's rim.
    circlePath(cr, 16, 16, 14.5);
    setColor(cr, rgb(kInkHex));
    cairo_fill(cr);
    cairo_new_path(cr);
    circlePath(cr, 16, 16, 12.5);
    fillVertical(cr, 4, 28, rgb(0xFFFFFF), rgb(0xE4F7E0));
    // Starting a new path drops the disc, which the gradient helper leaves current; otherwise the
    // tick's stroke would trace the disc as well.
    cairo_new_path(cr);
    cairo_move_to(cr, 9, 16.5);
    cairo_line_to(cr, 14, 21.5);
    cairo_line_to(cr, 23.5, 10.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 4.2);
    setColor(cr, rgb(0x22A33A));
    cairo_stroke(cr);
    return img;
}

// Explosion frame k of 5: a flash, a growing fireball with sparks, then thinning smoke.
Image paintExplosion(int k) {
    const int size = 96;
    Image img(size, size);
    cairo_t* cr = img.cr();
    const double c = size / 2.0;
    // Both tables are indexed by k, so k must stay within 0 to 4. The blast radius runs 15.4,
    // 27.3, 37.4, 41.8 and 44 pixels.
    const double grow[5] = {0.35, 0.62, 0.85, 0.95, 1.0};
    const double fade[5] = {1.0, 1.0, 0.9, 0.6, 0.3};
    const double r = 44 * grow[k];
    // Smoke puffs around the blast.
    if (k >= 2) {
        for (int i = 0; i < 7; ++i) {
            // The k term turns the ring of puffs a little from one frame to the next. A puff
            // reaches at most 0.66 + 0.42 = 1.08 of r from the centre, which in the last frame is
            // 47.5 pixels, just inside the half canvas of 48.
            const double a = i * 2 * M_PI / 7 + k * 0.3;
            const double pr = r * (0.32 + 0.05 * (i % 3));
            cairo_new_path(cr);
            circlePath(cr, c + std::cos(a) * r * 0.66, c + std::sin(a) * r * 0.66, pr);
            // The puffs thin out through the alpha alone: about 0.5, 0.33 and 0.17 in frames 2, 3
            // and 4.
            setColor(cr, {0.45, 0.45, 0.5, 0.55 * fade[k]});
            cairo_fill(cr);
        }
    }
    // Spiky fire.
    if (k <= 3) {
        // The fire is painted after the smoke and so covers its middle. Frame 4 skips it and keeps
        // only smoke from the blast.
        cairo_new_path(cr);
        const int spikes = 12;
        for (int i = 0; i < spikes * 2; ++i) {
            const double a = i * M_PI / spikes + k * 0.2;
            // Even points are the spike tips at r. Odd points are the notches, whose depth cycles
            // through 0.55, 0.63 and 0.71 of r (i = 1, 3, 5) so that the outline looks ragged.
            const double rr = (i % 2 == 0) ? r : r * (0.55 + 0.08 * ((i / 2) % 3));
            const double x = c + std::cos(a) * rr, y = c + std::sin(a) * rr;
            if (i == 0) {
                cairo_move_to(cr, x, y);
            } else {
                cairo_line_to(cr, x, y);
            }
        }
        cairo_close_path(cr);
        fillRadial(cr, c, c, r, {1, 0.95, 0.6, fade[k]}, {0.95, 0.3, 0.1, fade[k] * 0.9});
        cairo_new_path(cr);
        circlePath(cr, c, c, r * 0.45);
        fillRadial(cr, c, c, r * 0.45, {1, 1, 0.95, fade[k]}, {1, 0.8, 0.2, fade[k] * 0.6});
        cairo_new_path(cr);
    }
    // Sparks flying out.
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4 + 0.4;
        // The factor grows with k, so sparks pull ahead of the fire: 0.9 of r in frame 0, 1.2 of r
        // in frame 2. Their own radius shrinks from 3.2 to 1.2 and stays positive for all five
        // frames.
        const double d = r * (0.9 + 0.15 * k);
        cairo_new_path(cr);
        circlePath(cr, c + std::cos(a) * d, c + std::sin(a) * d, 3.2 - 0.5 * k);
        setColor(cr, {1, 0.85, 0.3, fade[k]});
        cairo_fill(cr);
    }
    return img;
}

// Every die picture shares this square canvas and centre, so one can replace another without the
// die shifting or changing size.
constexpr int kDieFrame = 104;

Image paintDie(int value, double angle, double blur) {
    Image img(kDieFrame, kDieFrame);
    drawDie(img.cr(), kDieFrame / 2.0, kDieFrame / 2.0, kDieFrame, value, angle, blur);
    return img;
}

// The "roll" label laid over the resting die, in the colour of the side to move.
Image paintRollLabel(int color, Lang lang) {
    Image img(92, 46);
    cairo_t* cr = img.cr();
    const Color col = sideColor(color);
    cairo_new_path(cr);
    roundedRect(cr, 2, 3, 88, 40, 20);
    fillVertical(cr, 3, 43, lighter(col, 0.2), darker(col, 0.15));
    setColor(cr, kWhite);
    cairo_set_line_width(cr, 3);
    // The path is kept for a second, thinner stroke along the same line. The dark 1.2 line runs
    // down the middle of the white 3 line, leaving 0.9 of white on each side.
    cairo_stroke_preserve(cr);
    setColor(cr, darker(col, 0.5));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    TextStyle s;
    s.size = lang == Lang::Zh ? 28 : 27;
    s.fill = kWhite;
    s.outline = darker(col, 0.55);
    s.outlineWidth = 2.4;
    s.weight = 0.03;
    drawCaption(cr, pick(lang, "掷骰", "ROLL"), 46, 23, 74, 32, s);
    return img;
}

}  // namespace

void addGamePictures(PictureRegistry& r) {
    r.add("str_game_name.png", paintGameTitle);
    r.add("btn_pause.png", [](Lang) { return roundButtonImage(104, 50, rgb(kButtonHex), Icon::Pause); });
    r.add("btn_help.png", [](Lang) { return roundButtonImage(104, 50, rgb(0x3D8BFF), Icon::Help); });
    r.add("btn_sound_on.png", [](Lang) { return roundButtonImage(104, 50, rgb(kButtonAltHex), Icon::SoundOn); });
    r.add("btn_sound_off.png", [](Lang) { return roundButtonImage(104, 50, rgb(0x9AA3B5), Icon::SoundOff); });
    // The glow canvas is 32 pixels wider than the 104 pixel buttons, which gives 16 pixels of
    // spill on each side when both are centred on one point.
    r.add("btn_yellow_light.png", [](Lang) { return roundGlowImage(136, 51); });
    r.add("str_current.png", paintTurnLabel);
    for (int c = 0; c < 4; ++c) {
        for (int s = 0; s < 4; ++s) {
            // The loop numbers are captured by value in the painter below, so each registered
            // painter keeps its own pair after the loop has moved on.
            r.add("game_plane_" + std::to_string(c) + "_" + std::to_string(s) + ".png",
                  [c, s](Lang) { return paintPlaneFrame(c, s); });
        }
        r.add(std::string("str_roll_") + sideName(c) + ".png", [c](Lang lang) { return paintRollLabel(c, lang); });
    }
    r.add("icon_plane_check.png", [](Lang) { return paintCheck(); });
    for (int k = 0; k < 5; ++k) {
        // Five frames are registered because the tables in paintExplosion hold five entries;
        // adding a frame means extending both.
        r.add("plane_hit_" + std::to_string(k) + ".png", [k](Lang) { return paintExplosion(k); });
    }
    r.add("dice_roll.png", [](Lang) { return paintDie(0, 0, 0); });
    // Three tumbling poses, each showing a different face, with motion streaks.
    r.add("dice_roll_0.png", [](Lang) { return paintDie(3, 0.35, 0.9); });
    r.add("dice_roll_1.png", [](Lang) { return paintDie(5, 0.95, 0.9); });
    r.add("dice_roll_2.png", [](Lang) { return paintDie(2, 1.45, 0.9); });
    for (int v = 1; v <= 6; ++v) {
        r.add("dice_point_" + std::to_string(v) + ".png", [v](Lang) { return paintDie(v, 0, 0); });
    }
}

}  // namespace resgen
