// The pictures of the "setting" atlas: the new-game setup screen (seats, launch faces, plane
// styles, buttons) and the on/off setting row.
#include <cmath>
#include <string>
#include <vector>

#include "tools/resgen/Art.h"
#include "tools/resgen/Pictures.h"

namespace resgen {

namespace {

// Side of the square seat pictures. The figures painted on the cards use plain numbers that fit
// 124, such as 62 for the middle, so a new size means redrawing them as well.
constexpr int kSeatSize = 124;
constexpr int kFlyCardW = 116, kFlyCardH = 96;
constexpr int kFlyBarW = 600, kFlyBarH = 120;
// Horizontal places of the four launch-face choices on the panel, as fractions of its width.
constexpr double kFlyChoiceX[4] = {0.225, 0.41, 0.59, 0.775};
// The faces each launch choice stands for.
const std::vector<int> kFlyFaces[4] = {{1, 3, 5}, {2, 4, 6}, {5, 6}, {6}};

// The card under both the person and the computer: a shadow, a white plate from 4 to 120, and a
// coloured face from 9 to 115, which leaves a white rim 5 wide. paintCover repeats the plate's
// outline, so the two must change together.
void seatCard(cairo_t* cr, Color col) {
    softShadowRect(cr, 6, 6, kSeatSize - 12, kSeatSize - 12, 24, 4, 4, 0.3);
    cairo_new_path(cr);
    roundedRect(cr, 4, 4, kSeatSize - 8, kSeatSize - 8, 24);
    setColor(cr, kWhite);
    cairo_fill(cr);
    glossyRoundedRect(cr, 9, 9, kSeatSize - 18, kSeatSize - 18, 20, col, 3);
}

// Paints the seat of side c as taken by a person; the dark outline is derived from the side's own
// colour.
Image paintSeat(int c) {
    Image img(kSeatSize, kSeatSize);
    cairo_t* cr = img.cr();
    seatCard(cr, sideColor(c));
    // A person: head and shoulders.
    cairo_new_path(cr);
    circlePath(cr, 62, 46, 19);
    cairo_new_sub_path(cr);
    cairo_move_to(cr, 28, 102);
    cairo_curve_to(cr, 28, 72, 44, 66, 62, 66);
    cairo_curve_to(cr, 80, 66, 96, 72, 96, 102);
    cairo_close_path(cr);
    setColor(cr, darker(sideColor(c), 0.5));
    cairo_set_line_width(cr, 5);
    // The outline is stroked first and the white fill goes over its inner half, so about 2.5 of
    // the 5 shows around the figure. Filling first would leave the whole line visible and the
    // figure thinner.
    cairo_stroke_preserve(cr);
    setColor(cr, kWhite);
    cairo_fill(cr);
    return img;
}

// Paints the seat of side c as taken by the computer, from back to front: the antenna, the ears,
// then the head that hides their inner ends. The caption is a separate picture, so this one does
// not depend on the language.
Image paintComputer(int c) {
    Image img(kSeatSize, kSeatSize);
    cairo_t* cr = img.cr();
    const Color col = sideColor(c);
    seatCard(cr, col);
    const Color ink = darker(col, 0.5);
    // Antenna.
    cairo_new_path(cr);
    cairo_move_to(cr, 62, 30);
    cairo_line_to(cr, 62, 18);
    setColor(cr, ink);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    cairo_new_path(cr);
    circlePath(cr, 62, 17, 6);
    setColor(cr, rgb(kGlowHex));
    cairo_fill_preserve(cr);
    setColor(cr, ink);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    // Head with ears, eyes and a grille mouth, above the caption area.
    cairo_new_path(cr);
    // The ears span 24 to 38 and 86 to 100 while the head spans 33 to 91, so each runs 5 under the
    // head and no gap shows at the join.
    roundedRect(cr, 24, 46, 14, 26, 5);
    roundedRect(cr, 86, 46, 14, 26, 5);
    setColor(cr, ink);
    cairo_fill(cr);
    cairo_new_path(cr);
    roundedRect(cr, 33, 30, 58, 56, 14);
    setColor(cr, ink);
    cairo_set_line_width(cr, 5);
    cairo_stroke_preserve(cr);
    fillVertical(cr, 30, 86, rgb(0xFFFFFF), rgb(0xDDE4EE));
    cairo_new_path(cr);
    // The eyes sit at 49 and 75, evenly about the middle, 62. The highlights below are 2 up and to
    // the left of them.
    for (int e = 0; e < 2; ++e) circlePath(cr, 49 + e * 26, 52, 7);
    setColor(cr, ink);
    cairo_fill(cr);
    cairo_new_path(cr);
    for (int e = 0; e < 2; ++e) circlePath(cr, 47 + e * 26, 50, 2.5);
    setColor(cr, kWhite);
    cairo_fill(cr);
    cairo_new_path(cr);
    roundedRect(cr, 46, 66, 32, 10, 4);
    setColor(cr, ink);
    cairo_fill(cr);
    return img;
}

// The small tag laid over the lower edge of the computer's card. The preview centres it 12.4 above
// the bottom of the 124 card, so its 38 of height begins near 93 from the top, below the head,
// which ends at 86.
Image paintComputerCaption(int c, Lang lang) {
    Image img(86, 38);
    cairo_t* cr = img.cr();
    outlinedRoundedRect(cr, 2, 2, 82, 34, 17, rgb(kInkHex, 0.92), lighter(sideColor(c), 0.2), 3);
    TextStyle s;
    s.size = 26;
    s.fill = kWhite;
    s.weight = 0.03;
    drawCaption(cr, pick(lang, "电脑", "CPU"), 43, 19, 70, 28, s);
    return img;
}

// A dark translucent sheet with the same outline as the seat card's white plate, so it darkens the
// card without spilling past its corners.
Image paintCover() {
    Image img(kSeatSize, kSeatSize);
    cairo_t* cr = img.cr();
    cairo_new_path(cr);
    roundedRect(cr, 4, 4, kSeatSize - 8, kSeatSize - 8, 24);
    setColor(cr, {0.08, 0.1, 0.2, 0.62});
    cairo_fill(cr);
    return img;
}

Image paintCross(int c) {
    Image img(80, 80);
    cairo_t* cr = img.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, 18, 18);
    cairo_line_to(cr, 62, 62);
    cairo_move_to(cr, 62, 18);
    cairo_line_to(cr, 18, 62);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColor(cr, rgb(kInkHex));
    cairo_set_line_width(cr, 24);
    // One path is stroked three times, widest first, each stroke covering the middle of the last.
    // Widths 24, 19 and 12 leave a dark edge of 2.5, a white band of 3.5 and a coloured core of
    // 12. The first two strokes must preserve the path for the next.
    cairo_stroke_preserve(cr);
    setColor(cr, kWhite);
    cairo_set_line_width(cr, 19);
    cairo_stroke_preserve(cr);
    setColor(cr, sideColor(c));
    cairo_set_line_width(cr, 12);
    cairo_stroke(cr);
    return img;
}

// One launch-face card centred at (cx, cy): the dice faces on it; bright when chosen, dim as
// the background shows it otherwise.
void drawFlyCard(cairo_t* cr, double cx, double cy, const std::vector<int>& faces, bool bright) {
    // The card is inset by 3 on each side because half of the border, up to 2.5, falls outside the
    // path and would be cut off at the picture's edge.
    const double x = cx - kFlyCardW / 2.0 + 3, y = cy - kFlyCardH / 2.0 + 3;
    const double w = kFlyCardW - 6, h = kFlyCardH - 6;
    cairo_save(cr);
    cairo_new_path(cr);
    roundedRect(cr, x, y, w, h, 16);
    // Each branch fills the card and sets the colour and width for the shared stroke after it, so
    // the path has to survive the fill.
    if (bright) {
        fillVertical(cr, y, y + h, rgb(0xFFF4C2), rgb(0xFFD45C));
        setColor(cr, rgb(0xFF8A00));
        cairo_set_line_width(cr, 5);
    } else {
        setColor(cr, {1, 1, 1, 0.14});
        cairo_fill_preserve(cr);
        setColor(cr, {1, 1, 1, 0.35});
        cairo_set_line_width(cr, 2.5);
    }
    cairo_stroke(cr);
    // Fewer faces get larger dice. The row is centred on cx: with three faces die is 38 and step
    // 34.96, so on a card centred at 58 the dice stand at 23.04, 58 and 92.96. With one face start
    // is cx itself.
    const double die = faces.size() == 3 ? 38 : faces.size() == 2 ? 46 : 58;
    const double step = die * 0.92;
    const double start = cx - step * (faces.size() - 1) / 2.0;
    // Dimmed dice are first drawn at full strength into a group, then painted once at 0.45, so
    // each die fades as a whole instead of its layers showing through one another. The push and
    // the pop must keep the same condition.
    if (!bright) cairo_push_group(cr);
    for (std::size_t i = 0; i < faces.size(); ++i) drawDie(cr, start + step * i, cy, die * 1.12, faces[i]);
    if (!bright) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, 0.45);
    }
    cairo_restore(cr);
}

// The bright card for choice j, an index from 0 to 3 into kFlyFaces. It shares drawFlyCard with
// the bar, so the dice of both line up when the card is laid on top.
Image paintFlyChoice(int j) {
    Image img(kFlyCardW, kFlyCardH);
    drawFlyCard(img.cr(), kFlyCardW / 2.0, kFlyCardH / 2.0, kFlyFaces[j], true);
    return img;
}

// The bar under the four launch choices; it shows every choice dimmed at the place where the
// chosen card is laid over it.
Image paintFlyBar() {
    Image img(kFlyBarW, kFlyBarH);
    cairo_t* cr = img.cr();
    outlinedRoundedRect(cr, 2, 2, kFlyBarW - 4, kFlyBarH - 4, 26, rgb(0x173E7A, 0.5), {1, 1, 1, 0.4}, 3);
    // Panel x of the bar's left edge, given that the bar is centred on the panel; subtracting it
    // turns a panel position into a bar position. The outer cards are 0.275 of the panel width
    // from the middle, so they stay inside the 600 wide bar while the panel is at most 880 wide.
    const double left = kSetupPanelW * 0.5 - kFlyBarW / 2.0;
    for (int j = 0; j < 4; ++j) {
        drawFlyCard(cr, kFlyChoiceX[j] * kSetupPanelW - left, kFlyBarH / 2.0, kFlyFaces[j], false);
    }
    return img;
}

// Paints the button for aeroplane style k. The aeroplane's colour is the same for each style, so
// the shape drawn for k tells them apart.
Image paintStyleChoice(int k) {
    Image img(120, 120);
    cairo_t* cr = img.cr();
    softShadowRect(cr, 6, 6, 108, 108, 22, 4, 4, 0.3);
    cairo_new_path(cr);
    roundedRect(cr, 4, 4, 112, 112, 22);
    setColor(cr, kWhite);
    cairo_fill(cr);
    cairo_new_path(cr);
    roundedRect(cr, 9, 9, 102, 102, 18);
    fillVertical(cr, 9, 111, rgb(0xBDE8FF), rgb(0x6EC3F5));
    cairo_new_path(cr);
    // A light cloud behind the plane.
    for (const auto& p : {std::pair{34.0, 88.0}, std::pair{52.0, 80.0}, std::pair{72.0, 88.0}}) {
        circlePath(cr, p.first, p.second, 14);
    }
    setColor(cr, {1, 1, 1, 0.7});
    // The three circles overlap but are filled as one path, so the 0.7 white is laid down once.
    // Filling them one by one would make the overlaps denser.
    cairo_fill(cr);
    drawPlane(cr, 60, 58, 92, rgb(kButtonHex), k);
    return img;
}

Image paintStartButton(Lang lang) {
    Image img(320, 110);
    drawPillButton(img.cr(), 3, 3, 314, 104, rgb(kButtonAltHex));
    TextStyle s = buttonStyle(lang == Lang::Zh ? 56 : 54);
    // The outline and shadow from buttonStyle are replaced here, since this button's face has
    // another colour than the menu's Start button.
    s.outline = rgb(0x1D5A22);
    s.shadow = rgb(0x123A16, 0.45);
    drawCaption(img.cr(), pick(lang, "开始", "START"), 160, 55, 240, 76, s);
    return img;
}

// The glow for a pill button that is inset by 3 in its own picture, as paintStartButton's is. For
// 320 by 110 with margin 16 the image is 352 by 142 and the glow surrounds a 314 by 104 pill at
// (19, 19). Change the inset in both places.
Image paintPillGlow(int buttonW, int buttonH, int margin) {
    Image img(buttonW + 2 * margin, buttonH + 2 * margin);
    drawRectGlow(img.cr(), margin + 3, margin + 3, buttonW - 6, buttonH - 6, (buttonH - 6) / 2.0);
    return img;
}

Image paintInnerFrame() {
    const int w = 640, h = 840;
    Image img(w, h);
    cairo_t* cr = img.cr();
    cairo_new_path(cr);
    roundedRect(cr, 3, 3, w - 6, h - 6, 28);
    fillVertical(cr, 0, h, rgb(0x173E7A, 0.5), rgb(0x173E7A, 0.3));
    setColor(cr, {1, 1, 1, 0.5});
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // Dividers between the seat, launch-face and style sections.
    for (double y : {372.0, 604.0}) {
        cairo_new_path(cr);
        cairo_move_to(cr, 40, y);
        cairo_line_to(cr, w - 40, y);
        setColor(cr, {1, 1, 1, 0.25});
        cairo_set_line_width(cr, 2);
        const double dash[] = {12, 8};
        cairo_set_dash(cr, dash, 2, 0);
        cairo_stroke(cr);
        // The dashes are switched off after each divider so that the setting does not leak into
        // later strokes.
        cairo_set_dash(cr, nullptr, 0, 0);
    }
    return img;
}

// The on/off switch: a track, and the two knobs that sit flush left (on) or right (off).
Image paintSwitchTrack() {
    Image img(150, 56);
    cairo_t* cr = img.cr();
    cairo_new_path(cr);
    roundedRect(cr, 2, 2, 146, 52, 26);
    fillVertical(cr, 2, 54, rgb(0x1B2B4F), rgb(0x31466F));
    setColor(cr, {1, 1, 1, 0.6});
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    return img;
}

// A knob is as tall as the track, 56, and 76 wide, just over half of the track's 150. Flush left
// it covers 0 to 76, flush right 74 to 150.
Image paintSwitchKnob(bool on, Lang lang) {
    Image img(76, 56);
    cairo_t* cr = img.cr();
    const Color col = on ? rgb(kButtonAltHex) : rgb(0x9AA3B5);
    cairo_new_path(cr);
    roundedRect(cr, 3, 3, 70, 50, 25);
    setColor(cr, kWhite);
    cairo_fill(cr);
    glossyRoundedRect(cr, 7, 7, 62, 42, 21, col, 2);
    TextStyle s;
    s.size = 28;
    s.fill = kWhite;
    s.outline = darker(col, 0.5);
    s.outlineWidth = 2.5;
    drawCaption(cr, on ? pick(lang, "开", "ON") : pick(lang, "关", "OFF"), 38, 28, 54, 32, s);
    return img;
}

// Both lamp pictures are 24 square because the lit one is laid over the unlit one at the same
// spot. Its core has a radius of 6, and the halo fades to nothing at 11.5, just inside the edge.
Image paintLamp(bool light) {
    Image img(24, 24);
    cairo_t* cr = img.cr();
    cairo_new_path(cr);
    if (light) {
        circlePath(cr, 12, 12, 11.5);
        fillRadial(cr, 12, 12, 11.5, rgb(0xFFFFE0), rgb(0xFFD21E, 0.0));
        cairo_new_path(cr);
        circlePath(cr, 12, 12, 6);
        // The gradient's centre is 1.5 up and left of the lamp's, which puts the highlight off
        // centre and makes the lamp look round.
        fillRadial(cr, 10.5, 10.5, 7, rgb(0xFFFFFF), rgb(0xFFD21E));
    } else {
        circlePath(cr, 12, 12, 8);
        setColor(cr, rgb(0x1B2B4F));
        cairo_fill_preserve(cr);
        setColor(cr, {1, 1, 1, 0.5});
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    return img;
}

}  // namespace

void addSetupPictures(PictureRegistry& r) {
    r.add("setting_inner_frame.png", [](Lang) { return paintInnerFrame(); });
    r.add("str_setting_title.png", [](Lang lang) {
        Image img(380, 100);
        drawCaption(img.cr(), pick(lang, "新游戏", "NEW GAME"), 190, 50, 360, 90, titleStyle(68));
        return img;
    });
    // The button and its glow share the radius 88 * 0.47 = 41.36; the glow's picture is 14 larger
    // on each side, so they match when centred on each other.
    r.add("btn_setting_close.png", [](Lang) { return roundButtonImage(88, 88 * 0.47, rgb(0xE8443A), Icon::Close); });
    r.add("setting_close_glow.png", [](Lang) { return roundGlowImage(116, 88 * 0.47); });
    r.add("btn_setting_start.png", paintStartButton);
    r.add("setting_btn_glow.png", [](Lang) { return paintPillGlow(320, 110, 16); });
    for (int c = 0; c < 4; ++c) {
        const std::string side = sideName(c);
        // The painters run after this loop has ended, so they capture c by value; a reference to
        // it would dangle.
        r.add("setting_player_" + side + ".png", [c](Lang) { return paintSeat(c); });
        r.add("icon_ai_" + side + ".png", [c](Lang) { return paintComputer(c); });
        r.add("str_ai_" + side + ".png", [c](Lang lang) { return paintComputerCaption(c, lang); });
        r.add("icon_x_" + side + ".png", [c](Lang) { return paintCross(c); });
    }
    r.add("setting_player_cover.png", [](Lang) { return paintCover(); });
    r.add("fly_number_bg.png", [](Lang) { return paintFlyBar(); });
    // The number in each name lists the faces on the card, so the index passed must pick the same
    // list in kFlyFaces: fly_135 goes with entry 0, {1, 3, 5}.
    r.add("fly_135.png", [](Lang) { return paintFlyChoice(0); });
    r.add("fly_246.png", [](Lang) { return paintFlyChoice(1); });
    r.add("fly_56.png", [](Lang) { return paintFlyChoice(2); });
    r.add("fly_6.png", [](Lang) { return paintFlyChoice(3); });
    for (int k = 0; k < 4; ++k) {
        r.add("plane_" + std::to_string(k) + ".png", [k](Lang) { return paintStyleChoice(k); });
    }

    r.add("setting_bar.png", [](Lang) {
        // Tall enough that the lamps (at 0.75 of its height) stay clear of the switch (at 0.45).
        Image img(600, 140);
        // Heights count from the bottom. A 24 high lamp centred at 0.75 * 140 = 105 spans 93 to
        // 117, and the 56 high switch centred at 63 spans 35 to 91, so only 2 units part them.
        drawPanel(img.cr(), 0, 0, 600, 140, 30, rgb(0x3A6FCC));
        return img;
    });
    r.add("icon_lamp.png", [](Lang) { return paintLamp(false); });
    r.add("lamp_light.png", [](Lang) { return paintLamp(true); });
    r.add("switch_btn_bg.png", [](Lang) { return paintSwitchTrack(); });
    r.add("btn_on.png", [](Lang lang) { return paintSwitchKnob(true, lang); });
    r.add("btn_off.png", [](Lang lang) { return paintSwitchKnob(false, lang); });
}

}  // namespace resgen
