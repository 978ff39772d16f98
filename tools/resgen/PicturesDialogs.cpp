// The pictures of the two dialog atlases: "prompt" (game over and resume prompt) and "pause".
#include <cmath>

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

// A golden banner with stars for the winner, to straddle the dialog's top edge.
Image paintWinBanner(Lang lang) {
    Image img(480, 150);
    cairo_t* cr = img.cr();
    const Color gold = rgb(0xFFB21E);
    for (int side = -1; side <= 1; side += 2) {
        const double ex = 240 + side * 190;
        cairo_new_path(cr);
        cairo_move_to(cr, ex - side * 20, 76);
        cairo_line_to(cr, ex + side * 44, 76);
        cairo_line_to(cr, ex + side * 26, 104);
        cairo_line_to(cr, ex + side * 44, 132);
        cairo_line_to(cr, ex - side * 20, 132);
        cairo_close_path(cr);
        setColor(cr, darker(gold, 0.3));
        cairo_fill_preserve(cr);
        setColor(cr, rgb(0x7A3300));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
    cairo_new_path(cr);
    roundedRect(cr, 50, 62, 380, 76, 16);
    fillVertical(cr, 62, 138, rgb(0xFFE27A), gold);
    setColor(cr, rgb(0x7A3300));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    for (int i = 0; i < 3; ++i) {
        const double x = 240 + (i - 1) * 70;
        const double y = i == 1 ? 30 : 42;
        const double rr = i == 1 ? 28 : 20;
        cairo_new_path(cr);
        starPath(cr, x, y, rr, rr * 0.45, 5);
        fillVertical(cr, y - rr, y + rr, rgb(0xFFF6B0), rgb(0xFFB800));
        setColor(cr, rgb(0x7A3300));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
    drawCaption(cr, pick(lang, "胜利！", "VICTORY!"), 240, 100, 330, 64, buttonStyle(58));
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
