// The main menu's pictures: the title, the Start button, the round Rate, More Games and music
// buttons, and their glows.
#include <cmath>
#include <string>
#include <vector>

#include "tools/resgen/Art.h"
#include "tools/resgen/Pictures.h"

namespace resgen {

namespace {

// The arc and aeroplane are the same in both languages; the title, its size and the ribbon's
// wording change with lang.
Image paintLogo(Lang lang) {
    Image img(660, 330);
    cairo_t* cr = img.cr();
    // A dotted flight arc over the title with an aeroplane at its end.
    cairo_new_path(cr);
    cairo_move_to(cr, 60, 170);
    cairo_curve_to(cr, 130, 10, 470, -10, 585, 70);
    // Round caps add half the line width, 4, to both ends of a dash, so a dash of 3 shows as a dot
    // 11 long with a gap of 5 before the next. Flat caps would leave thin slivers.
    const double dash[] = {3, 13};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 8);
    setColor(cr, {1, 1, 1, 0.9});
    cairo_stroke(cr);
    // The dash pattern stays in the cairo context, so it is cleared here; otherwise later strokes
    // on this image would be dotted too.
    cairo_set_dash(cr, nullptr, 0, 0);
    cairo_save(cr);
    cairo_translate(cr, 600, 84);
    cairo_rotate(cr, 2.2);
    drawPlane(cr, 0, 0, 84, sideColor(1), 0);
    cairo_restore(cr);
    if (lang == Lang::Zh) {
        drawColourfulTitle(cr, "天空飞行赛", 330, 150, 118, 620);
        drawRibbon(cr, 330, 272, 330, 62, "TARROW", 40);
    } else {
        drawColourfulTitle(cr, "TARROW", 330, 150, 140, 600);
        drawRibbon(cr, 330, 272, 330, 62, "SKY RACE", 40);
    }
    return img;
}

Image paintStartButton(Lang lang) {
    Image img(420, 150);
    cairo_t* cr = img.cr();
    drawPillButton(cr, 4, 4, 412, 138, rgb(kButtonHex));
    // A little aeroplane before the caption.
    cairo_save(cr);
    cairo_translate(cr, 82, 72);
    cairo_rotate(cr, M_PI / 2);
    drawPlane(cr, 0, 0, 64, kWhite, 0, false);
    cairo_restore(cr);
    drawCaption(cr, pick(lang, "开始游戏", "PLAY"), 240, 72, 260, 90, buttonStyle(lang == Lang::Zh ? 64 : 74));
    return img;
}

}  // namespace

void addMenuPictures(PictureRegistry& r) {
    r.add("logo.png", paintLogo);
    r.add("btn_start.png", paintStartButton);
    r.add("start_glow.png", [](Lang) {
        Image img(470, 200);
        // The picture is the 420 by 150 Start button grown by 25 on each side, so the rectangle
        // starts at 25 + 4 = 29 and keeps the pill's 412 by 138; 69 is half that height. Centred
        // on the button, the glow follows its edge.
        drawRectGlow(img.cr(), 29, 29, 412, 138, 69);
        return img;
    });
    r.add("btn_rate.png", [](Lang) { return roundButtonImage(112, 54, rgb(0xFFB020), Icon::Star); });
    r.add("btn_more.png", [](Lang) { return roundButtonImage(112, 54, rgb(0x3D8BFF), Icon::More); });
    r.add("btn_glow.png", [](Lang) { return roundGlowImage(146, 55); });
    r.add("btn_menu_sound_on.png", [](Lang) { return roundButtonImage(112, 54, rgb(kButtonAltHex), Icon::SoundOn); });
    r.add("btn_menu_sound_off.png", [](Lang) { return roundButtonImage(112, 54, rgb(0x9AA3B5), Icon::SoundOff); });
    r.add("btn_menu_yellow_light.png", [](Lang) { return roundGlowImage(146, 55); });
}

}  // namespace resgen
