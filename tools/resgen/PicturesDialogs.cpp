// The pictures of the two dialog atlases: "prompt" (game over and resume prompt) and "pause".
#include <cmath>
#include <string>

#include "tools/resgen/Art.h"
#include "tools/resgen/Pictures.h"

namespace resgen {

namespace {

Image paintInnerFrame(int w, int h) {
    Image img(w, h);
    cairo_t* cr = img.cr();
    cairo_new_path(cr);
    roundedRect(cr, 3, 3, w - 6, h - 6, 26);
    fillVertical(cr, 0, h, rgb(0x173E7A, 0.55), rgb(0x173E7A, 0.35));
    setColor(cr, {1, 1, 1, 0.55});
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_new_path(cr);
    roundedRect(cr, 10, 10, w - 20, h - 20, 20);
    setColor(cr, {1, 1, 1, 0.18});
    cairo_set_line_width(cr, 2);
    const double dash[] = {10, 7};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_stroke(cr);
    return img;
}

Image paintPill(int w, int h, Color base) {
    Image img(w, h);
    drawPillButton(img.cr(), 3, 3, w - 6, h - 6, base);
    return img;
}

Image paintPillGlow(int buttonW, int buttonH, int margin) {
    Image img(buttonW + 2 * margin, buttonH + 2 * margin);
    drawRectGlow(img.cr(), margin + 3, margin + 3, buttonW - 6, buttonH - 6, (buttonH - 6) / 2.0);
    return img;
}

Image paintLabel(int w, int h, std::string_view text, double size) {
    Image img(w, h);
    drawCaption(img.cr(), text, w / 2.0, h / 2.0, w - 8, h - 8, buttonStyle(size));
    return img;
}

Image paintTitle(int w, int h, std::string_view text, double size) {
    Image img(w, h);
    drawCaption(img.cr(), text, w / 2.0, h / 2.0, w - 16, h - 10, titleStyle(size));
    return img;
}

// The ribbon of the end-of-game banners (480 x 150), to straddle the dialog's top edge: two
// notched tails (`base` darkened by `tailShade`) behind a rounded band shaded from `face` at its
// top to `base`, all outlined in `ink`. The caller draws what stands on it.
Image paintBannerRibbon(Color base, Color face, Color ink, double tailShade) {
    Image img(480, 150);
    cairo_t* cr = img.cr();
    for (int side = -1; side <= 1; side += 2) {
        const double ex = 240 + side * 190;
        cairo_new_path(cr);
        cairo_move_to(cr, ex - side * 20, 76);
        cairo_line_to(cr, ex + side * 44, 76);
        cairo_line_to(cr, ex + side * 26, 104);
        cairo_line_to(cr, ex + side * 44, 132);
        cairo_line_to(cr, ex - side * 20, 132);
        cairo_close_path(cr);
        setColor(cr, darker(base, tailShade));
        cairo_fill_preserve(cr);
        setColor(cr, ink);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
    cairo_new_path(cr);
    roundedRect(cr, 50, 62, 380, 76, 16);
    fillVertical(cr, 62, 138, face, base);
    setColor(cr, ink);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    return img;
}

// A golden banner with stars for the winner.
Image paintWinBanner(Lang lang) {
    const Color ink = rgb(0x7A3300);
    Image img = paintBannerRibbon(rgb(0xFFB21E), rgb(0xFFE27A), ink, 0.3);
    cairo_t* cr = img.cr();
    for (int i = 0; i < 3; ++i) {
        const double x = 240 + (i - 1) * 70;
        const double y = i == 1 ? 30 : 42;
        const double rr = i == 1 ? 28 : 20;
        cairo_new_path(cr);
        starPath(cr, x, y, rr, rr * 0.45, 5);
        fillVertical(cr, y - rr, y + rr, rgb(0xFFF6B0), rgb(0xFFB800));
        setColor(cr, ink);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
    drawCaption(cr, pick(lang, "胜利！", "VICTORY!"), 240, 100, 330, 64, buttonStyle(58));
    return img;
}

// The banner of a game the computer won: the same ribbon in steel blue, without the stars,
// reading "GAME OVER".
Image paintOverBanner(Lang lang) {
    const Color ink = rgb(0x1E2C48);
    Image img = paintBannerRibbon(rgb(0x8FA6C4), rgb(0xDCE6F2), ink, 0.35);
    TextStyle style = titleStyle(56);
    style.fillBottom = rgb(0xDCE6F2);
    style.outline = ink;
    drawCaption(img.cr(), pick(lang, "游戏结束", "GAME OVER"), 240, 100, 330, 64, style);
    return img;
}

// The winner's aeroplane, large, on a bright disc with rays and a rim of its side's colour, so
// it stands out from the dark dialog and the board beneath.
Image paintWinnerPlane(int color, int style) {
    constexpr int kSize = kWinnerPlaneSize;
    constexpr double c = kSize / 2.0;
    Image img(kSize, kSize);
    cairo_t* cr = img.cr();
    for (int ray = 0; ray < 16; ++ray) {
        const double a0 = (ray + 0.0) * M_PI / 8, a1 = (ray + 0.45) * M_PI / 8;
        cairo_new_path(cr);
        cairo_move_to(cr, c, c);
        cairo_line_to(cr, c + c * std::cos(a0), c + c * std::sin(a0));
        cairo_line_to(cr, c + c * std::cos(a1), c + c * std::sin(a1));
        cairo_close_path(cr);
        setColor(cr, rgb(0xFFD54A, 0.85));
        cairo_fill(cr);
    }
    cairo_new_path(cr);
    circlePath(cr, c, c, c * 0.74);
    fillRadial(cr, c, c * 0.8, c * 0.74, rgb(0xFFFFFF), rgb(0xFFF1C2));
    setColor(cr, darker(sideColor(color), 0.1));
    cairo_set_line_width(cr, 9);
    cairo_stroke(cr);
    drawPlane(cr, c, c, kSize * 0.62, sideColor(color), style);
    return img;
}

// The winning side's name in words, white on a pill of its colour with a white rim (so that
// blue stands out on the blue dialog too).
Image paintSideName(int color, Lang lang) {
    static constexpr std::string_view kZh[4] = {"绿方", "红方", "黄方", "蓝方"};
    static constexpr std::string_view kEn[4] = {"GREEN", "RED", "YELLOW", "BLUE"};
    Image img(196, 92);
    cairo_t* cr = img.cr();
    cairo_new_path(cr);
    roundedRect(cr, 1, 1, 194, 90, 45);
    setColor(cr, rgb(0xFFFFFF, 0.9));
    cairo_fill(cr);
    drawPillButton(cr, 5, 5, 186, 82, sideColor(color));
    TextStyle style = titleStyle(54);
    style.fillBottom = kNone;
    drawCaption(cr, pick(lang, kZh[color], kEn[color]), 98, 46, 164, 66, style);
    return img;
}

Image paintCloseButton(int size) { return roundButtonImage(size, size * 0.47, rgb(0xE8443A), Icon::Close); }

}  // namespace

void addPromptPictures(PictureRegistry& r) {
    r.add("prompt_bg.png", [](Lang) {
        Image img(kPromptPanelW, kPromptPanelH);
        drawPanel(img.cr(), 0, 0, kPromptPanelW, kPromptPanelH, 40, rgb(kPanelHex));
        return img;
    });
    r.add("prompt_inner_bg.png", [](Lang) { return paintInnerFrame(600, 250); });
    r.add("btn_prompt.png", [](Lang) { return paintPill(260, 100, rgb(kButtonAltHex)); });
    r.add("btn_prompt_light.png", [](Lang) { return paintPillGlow(260, 100, 16); });
    r.add("str_prompt_win.png", paintWinBanner);
    r.add("str_prompt_over.png", paintOverBanner);
    for (int c = 0; c < 4; ++c) {
        for (int style = 0; style < 4; ++style) {
            r.add("winner_plane_" + std::to_string(c) + "_" + std::to_string(style) + ".png",
                  [c, style](Lang) { return paintWinnerPlane(c, style); });
        }
        r.add(std::string("str_side_") + sideName(c) + ".png", [c](Lang lang) { return paintSideName(c, lang); });
    }
    r.add("str_prompt_restart.png",
          [](Lang lang) { return paintLabel(224, 72, pick(lang, "重新开始", "NEW GAME"), 46); });
    r.add("str_prompt_home.png", [](Lang lang) { return paintLabel(224, 72, pick(lang, "主菜单", "HOME"), 46); });
    r.add("str_prompt_continue.png",
          [](Lang lang) { return paintLabel(224, 72, pick(lang, "继续游戏", "CONTINUE"), 46); });
}

void addPausePictures(PictureRegistry& r) {
    r.add("pause_frame.png", [](Lang) { return paintInnerFrame(500, 520); });
    r.add("pause_str.png", [](Lang lang) { return paintTitle(340, 100, pick(lang, "暂停", "PAUSED"), 72); });
    r.add("btn_pause_close.png", [](Lang) { return paintCloseButton(88); });
    r.add("pause_close_glow.png", [](Lang) { return roundGlowImage(116, 88 * 0.47); });
    r.add("pause_btn_bg.png", [](Lang) { return paintPill(380, 116, rgb(kButtonHex)); });
    r.add("pause_btn_glow.png", [](Lang) { return paintPillGlow(380, 116, 16); });
    r.add("pause_home_str.png", [](Lang lang) { return paintLabel(320, 80, pick(lang, "主菜单", "HOME"), 54); });
    r.add("pause_restart_str.png",
          [](Lang lang) { return paintLabel(320, 80, pick(lang, "重新开始", "RESTART"), 54); });
    r.add("pause_continue_str.png",
          [](Lang lang) { return paintLabel(320, 80, pick(lang, "继续游戏", "CONTINUE"), 54); });
}

}  // namespace resgen
