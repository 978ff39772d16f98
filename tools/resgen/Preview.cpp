/*
 * Draws half-size mock-ups of the game's screens from the registered pictures and saves one PNG
 * per screen and language. writePreviews makes a Composer for each language, gives it a fresh
 * canvas for each screen and calls that screen's draw function. The draw functions nest pictures:
 * place returns the Frame of what it drew, and that frame is the parent for whatever sits on it.
 * Later calls paint over earlier ones, so the order of calls is the stacking order.
 */
#include "tools/resgen/Preview.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/BoardGeometry.h"
#include "tools/resgen/Art.h"
#include "tools/resgen/Texts.h"

namespace resgen {

namespace {

// A node's local frame: where its origin (lower-left corner, y up) lies on the canvas.
struct Frame {
    double ox = 0;  // canvas x of the local origin
    double oy = 0;  // canvas y of the local origin (canvas y grows downward)
    double scale = 1;
    double toX(double x) const { return ox + x * scale; }
    // Local y grows upward and canvas y downward, hence the minus. In a frame with origin (10,
    // 100) and scale 0.5, the local point (20, 40) lies at (20, 80) on the canvas.
    double toY(double y) const { return oy - y * scale; }
};

// Draws pictures, labels and shades on the current canvas and keeps the painted pictures for later
// screens. It borrows both the registry and the canvas, so the registry must outlive it and
// setCanvas must come before any drawing.
class Composer {
public:
    Composer(const PictureRegistry& registry, Lang lang) : registry_(registry), lang_(lang) {}
    // The canvas the next screen is drawn on.
    void setCanvas(cairo_t* cr) { cr_ = cr; }

    // The picture of a frame name (a localized one by its plain name), drawn once and kept.
    const Image& picture(const std::string& name) {
        auto it = cache_.find(name);
        if (it == cache_.end()) {
            const Painter* p = registry_.find(name);
            // A name that is not registered gives a 1 by 1 picture, so a missing picture leaves a
            // hole in the mock-up instead of stopping the run. The reference returned stays valid
            // as the cache grows, because each image is held by its own pointer.
            it = cache_.emplace(name, std::make_unique<Image>(p ? (*p)(lang_) : Image(1, 1))).first;
        }
        return *it->second;
    }
    // Like picture, but painted by backgroundPainter without a language. Both kinds share one
    // cache; the full path used as key here keeps them apart from the plain frame names.
    const Image& background(const std::string& path) {
        auto it = cache_.find(path);
        if (it == cache_.end()) it = cache_.emplace(path, std::make_unique<Image>(backgroundPainter(path)())).first;
        return *it->second;
    }

    // Draws a picture with its anchor at (x, y) of the parent frame; returns its own frame.
    Frame place(const Image& img, const Frame& parent, double x, double y, double ax = 0.5, double ay = 0.5,
                double alpha = 1.0) {
        const double s = parent.scale;
        const double left = parent.toX(x) - ax * img.width() * s;
        // ay counts from the picture's bottom edge, so the part above the anchor is 1 - ay. For a
        // 100 by 40 picture centred at (200, 100) in a frame {0, 400, 0.5}, left is 100 - 25 = 75
        // and top is 350 - 10 = 340.
        const double top = parent.toY(y) - (1 - ay) * img.height() * s;
        cairo_save(cr_);
        cairo_translate(cr_, left, top);
        cairo_scale(cr_, s, s);
        cairo_set_source_surface(cr_, img.surface(), 0, 0);
        cairo_paint_with_alpha(cr_, alpha);
        cairo_restore(cr_);
        // The new origin is the picture's lower-left corner, and the scale is passed on, so
        // children are placed in the picture's own pixels.
        return {left, top + img.height() * s, s};
    }
    Frame place(const std::string& name, const Frame& parent, double x, double y, double ax = 0.5, double ay = 0.5,
                double alpha = 1.0) {
        return place(picture(name), parent, x, y, ax, ay, alpha);
    }

    // A text label in the game font, anchored like a sprite.
    void label(std::string_view text, const Frame& parent, double x, double y, double size, double ax, Color color) {
        TextStyle s;
        // Text is drawn straight onto the canvas, without the scaling place applies, so the size
        // is converted here, before measuring.
        s.size = size * parent.scale;
        s.fill = color;
        s.weight = 0;
        const TextBox box = measureText(cr_, text, s.size);
        // ax shifts the text by a share of its measured width: 0 starts it at x, 0.5 centres it.
        // The baseline goes 0.35 of the size below y, which sets the letters roughly level with y.
        drawTextAt(cr_, text, parent.toX(x) - ax * box.advance, parent.toY(y) + s.size * 0.35, s);
    }

    // Darkens all that has been drawn so far, so it belongs between a screen and the panel opened
    // over it. The width and height are in canvas pixels, not design units.
    void dim(double w, double h) {
        cairo_save(cr_);
        cairo_rectangle(cr_, 0, 0, w, h);
        setColor(cr_, {0, 0, 0, 140.0 / 255.0});
        cairo_fill(cr_);
        cairo_restore(cr_);
    }

    Lang lang() const { return lang_; }
    cairo_t* cr() const { return cr_; }

private:
    const PictureRegistry& registry_;
    Lang lang_;
    // Null until setCanvas is called, and replaced for each screen.
    cairo_t* cr_ = nullptr;
    std::map<std::string, std::unique_ptr<Image>> cache_;
};

constexpr double kScale = 0.5;
constexpr double kW = kDesignWidth, kH = kDesignHeight;

// The root frame: its origin is the canvas's lower-left corner, so design coordinates with y up
// can be used directly.
Frame window() { return {0, kH * kScale, kScale}; }

// Looks up a text and turns each backslash in it into a line break. A name without a text gives an
// empty string.
std::string text(std::string_view name, Lang lang) {
    std::string t(textFor(name, lang).value_or(""));
    for (char& c : t) {
        if (c == '\\') c = '\n';
    }
    return t;
}

void drawMenu(Composer& c) {
    // The background is centred in the window and the rest is placed in its frame, so positions
    // count from the background's lower-left corner.
    const Frame bg = c.place(c.background("res/bgs/menu_bg.png"), window(), kW / 2, kH / 2);
    const double w = kW, h = kH;
    c.place("logo.png", bg, 0.5 * w, 0.85 * h);
    c.place("btn_start.png", bg, 0.5 * w, 0.5 * h);
    c.place("btn_rate.png", bg, 0.12 * w, 0.048 * h);
    c.place("btn_more.png", bg, 0.5 * w, 0.048 * h);
    c.place("btn_menu_sound_on.png", bg, 0.87 * w, 0.048 * h);
}

// The game screen with a few aeroplanes out, red to move.
void drawGame(Composer& c, bool pressedHelp = false) {
    const Frame bg = c.place(c.background("res/bgs/game_bg.png"), window(), kW / 2, kH / 2);
    const double w = kW, h = kH;
    c.place("str_game_name.png", bg, 0.5 * w, 0.06 * h);
    c.place("btn_pause.png", bg, 0.15 * w, 0.93 * h);
    const Frame help = c.place("btn_help.png", bg, 0.88 * w, 0.2 * h);
    // The glow goes on after the button and in the button's own frame, to show it pressed.
    if (pressedHelp) c.place("btn_yellow_light.png", help, 52, 52);
    c.place("btn_sound_on.png", bg, 0.88 * w, 0.93 * h);
    // A frame without a picture, with its origin at the middle of the board, so the offsets below
    // may be negative.
    const Frame board{bg.toX(0.5 * w), bg.toY(0.55 * h), bg.scale};
    const Image& grid = c.picture("game_grid.png");
    const double bw = grid.width(), bh = grid.height();
    const Frame gridFrame = c.place(grid, board, 0, 0);
    // The positions are computed from the grid picture's own size, so they are points in gridFrame
    // and must be placed with it as parent.
    const std::map<int, BoardPoint> map = buildPositionMap(static_cast<float>(bw), static_cast<float>(bh));
    // Places an aeroplane of the given colour on a board position. dx and dy shift it so that
    // stacked ones stay visible, and arrived adds a check mark, centred 0.3 of the frame size
    // above its bottom. An id that is not in the map makes at() throw.
    auto plane = [&](int color, int id, double dx = 0, double dy = 0, bool arrived = false) {
        const BoardPoint p = map.at(id);
        const Frame pf = c.place("game_plane_" + std::to_string(color) + "_0.png", gridFrame, p.x + dx, p.y + dy);
        if (arrived)
            c.place("icon_plane_check.png", pf, kPlaneFrameSize / 2.0, kPlaneFrameSize / 2.0 - 0.2 * kPlaneFrameSize);
    };
    for (int col = 0; col < 4; ++col) {
        for (int k = 0; k < 4; ++k) {
            // Skips the four aeroplanes that are drawn elsewhere below: one of colour 0, two of
            // colour 1 and one of colour 3. That leaves 12 in the hangars and 16 in all; move
            // another one out and it has to be skipped here too.
            if ((col == 0 && k == 0) || (col == 1 && k < 2) || (col == 3 && k == 3)) continue;
            plane(col, hangarPositionId(col, k), 0, 0, col == 2 && k == 0);
        }
    }
    plane(0, 5);          // green on its own colour
    plane(1, 20, -5, 5);  // a red stack of two
    plane(1, 20, 5, 5);
    plane(3, homePositionId(3, 2));
    c.place("str_current.png", board, -0.47 * bw, -0.6 * bh, 0, 0.5);
    c.place("game_plane_1_0.png", board, -0.22 * bw, -0.6 * bh);
    const Frame die = c.place("dice_roll.png", board, 0, -0.6 * bh);
    // 104 is taken as the die picture's width: the text is centred 4% right of its middle, at
    // 56.16.
    c.place("str_roll_red.png", die, 0.5 * 104 + 0.04 * 104, 52);
}

void drawSetup(Composer& c) {
    // The setup panel opens over the menu, so the menu is drawn first and then dimmed.
    drawMenu(c);
    c.dim(kW * kScale, kH * kScale);
    const Frame panel = c.place(c.background("res/bgs/setting_bg.png"), window(), kW / 2, kH / 2);
    const double w = kSetupPanelW, h = kSetupPanelH;
    c.place("setting_inner_frame.png", panel, 0.49 * w, 0.5 * h);
    c.place("str_setting_title.png", panel, 0.5 * w, 0.9 * h);
    c.place("btn_setting_close.png", panel, 0.86 * w, 0.91 * h);
    c.place("btn_setting_start.png", panel, 0.5 * w, 0.09 * h);
    const Lang lang = c.lang();
    c.label(text("setting_role", lang), panel, 0.1 * w, 0.78 * h, 45, 0, kWhite);
    static const char* const kSide[] = {"green", "red", "yellow", "blue"};
    for (int i = 0; i < 4; ++i) {
        const double x = (0.2 + 0.2 * i) * w;
        const std::string side = kSide[i];
        // The four seats show each state a seat can have here: a person, the computer twice, and a
        // closed seat.
        if (i == 0) {
            c.place("setting_player_" + side + ".png", panel, x, 0.65 * h);
        } else if (i == 1 || i == 2) {
            const Frame icon = c.place("icon_ai_" + side + ".png", panel, x, 0.65 * h);
            c.place("str_ai_" + side + ".png", icon, 0.5 * 124, 0.1 * 124);
        } else {
            const Frame seat = c.place("setting_player_" + side + ".png", panel, x, 0.65 * h);
            // The cover must come before the cross, or it would darken the cross along with the
            // seat.
            c.place("setting_player_cover.png", seat, 62, 62);
            c.place("icon_x_" + side + ".png", seat, 62, 62);
        }
    }
    c.label(text("setting_fly_num", lang), panel, 0.1 * w, 0.5 * h, 45, 0, kWhite);
    c.place("fly_number_bg.png", panel, 0.5 * w, 0.42 * h);
    // The chosen card has to land on its dimmed copy in the bar, so 0.59 repeats the third entry
    // of kFlyChoiceX and the height is the bar's own.
    c.place("fly_56.png", panel, 0.59 * w, 0.42 * h);
    c.label(text("setting_plane", lang), panel, 0.1 * w, 0.31 * h, 45, 0, kWhite);
    for (int k = 0; k < 4; ++k) {
        const Frame f = c.place("plane_" + std::to_string(k) + ".png", panel, (0.2 + 0.2 * k) * w, 0.22 * h);
        if (k != 1) {
            // Unchosen styles are tinted grey by the screen; a translucent grey stands in here.
            cairo_save(c.cr());
            // Covers 4 to 116 both ways, the extent of the white card inside the 120 square
            // picture. The origin is at the bottom, so the upper edge is oy - 116 * scale.
            cairo_rectangle(c.cr(), f.ox + 4 * f.scale, f.oy - 116 * f.scale, 112 * f.scale, 112 * f.scale);
            setColor(c.cr(), {0.5, 0.5, 0.5, 0.55});
            cairo_fill(c.cr());
            cairo_restore(c.cr());
        }
    }
}

// The shared dialog of the game-over screen and the resume prompt.
void drawPrompt(Composer& c, bool gameOver) {
    // Dims what is already on the canvas, so the screen behind must be drawn first. Over the setup
    // screen this is a second dimming, and the menu behind it gets darker still.
    c.dim(kW * kScale, kH * kScale);
    const Frame panel = c.place("prompt_bg.png", window(), kW / 2, kH / 2);
    const double w = kPromptPanelW, h = kPromptPanelH;
    c.place("prompt_inner_bg.png", panel, 0.5 * w, 0.6 * h);
    // The game over the mock-up shows: red, played by the computer, has won.
    if (gameOver) c.place("str_prompt_over.png", panel, 0.5 * w, h, 0.5, 0.3);
    for (int side = 0; side < 2; ++side) {
        // The buttons are 0.23 of the width either side of the middle. What they say depends on
        // the prompt: Restart is the left one after a game and the right one when resuming.
        const double x = side == 0 ? 0.27 * w : 0.73 * w;
        const Frame btn = c.place("btn_prompt.png", panel, x, 0.22 * h);
        const char* label = gameOver ? (side == 0 ? "str_prompt_restart.png" : "str_prompt_home.png")
                                     : (side == 0 ? "str_prompt_continue.png" : "str_prompt_restart.png");
        c.place(label, btn, 130, 50);
    }
    const Lang lang = c.lang();
    if (gameOver) {
        // "[winner's aeroplane] [side name] <result_win_computer>" on one line, centred; the
        // words are two lines of size 52, left-aligned after a gap of 14.
        const std::string t = text("result_win_computer", lang);
        const double s = 52 * panel.scale;
        std::vector<std::string> lines;
        std::size_t start = 0;
        // Splits at each line break: "A\nB" gives "A" and "B". The push after the loop adds the
        // last piece, so there is at least one line even for an empty text, and lines.size() - 1
        // below cannot wrap around.
        for (std::size_t nl; (nl = t.find('\n', start)) != std::string::npos; start = nl + 1)
            lines.push_back(t.substr(start, nl - start));
        lines.push_back(t.substr(start));
        double wt = 0;
        for (const auto& line : lines) wt = std::max(wt, measureText(c.cr(), line, s).advance);
        const Image& plane = c.picture("winner_plane_1_0.png");
        const Image& side = c.picture("str_side_red.png");
        const double wp = plane.width() * panel.scale, ws = side.width() * panel.scale, gap = 14 * panel.scale;
        // The whole row is centred by its total width. With parts 40 and 60 wide, a gap of 7 and
        // words 93 wide, the total is 200 and the row starts 100 left of the panel's middle.
        double x = panel.toX(0.5 * w) - (wp + ws + gap + wt) / 2;
        const double y = panel.toY(0.6 * h);
        const Frame row{x, y, panel.scale};
        c.place(plane, row, plane.width() / 2.0, 0);
        c.place(side, Frame{x + wp, y, panel.scale}, side.width() / 2.0, 0);
        // From here x is the left edge shared by the lines of words.
        x += wp + ws + gap;
        TextStyle ts;
        ts.size = s;
        ts.weight = 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // Spreads the lines evenly about y, 1.2 sizes apart. At half scale s is 26, so two
            // lines sit 15.6 above and 15.6 below it, and a single line gets 0.
            const double dy = (static_cast<double>(i) - (lines.size() - 1) / 2.0) * s * 1.2;
            drawTextAt(c.cr(), lines[i], x, y + dy + s * 0.35, ts);
        }
    } else {
        const std::string t = text("incomplete_game", lang);
        std::vector<std::string> lines;
        std::size_t start = 0;
        for (std::size_t nl; (nl = t.find('\n', start)) != std::string::npos; start = nl + 1)
            lines.push_back(t.substr(start, nl - start));
        lines.push_back(t.substr(start));
        const double s = 60 * panel.scale;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const double dy = (static_cast<double>(i) - (lines.size() - 1) / 2.0) * s * 1.2;
            TextStyle ts;
            ts.size = s;
            ts.weight = 0;
            // Here each line is centred by its own width, unlike the left-aligned words of the
            // game-over row.
            const double adv = measureText(c.cr(), lines[i], s).advance;
            drawTextAt(c.cr(), lines[i], panel.toX(0.5 * w) - adv / 2, panel.toY(0.6 * h) + dy + s * 0.35, ts);
        }
    }
}

void drawPause(Composer& c) {
    drawGame(c);
    c.dim(kW * kScale, kH * kScale);
    const Frame panel = c.place(c.background("res/bgs/pause_bg.png"), window(), kW / 2, kH / 2);
    const double w = kPausePanelW, h = kPausePanelH;
    c.place("pause_frame.png", panel, 0.5 * w, 0.45 * h);
    c.place("pause_str.png", panel, 0.5 * w, 0.9 * h);
    c.place("btn_pause_close.png", panel, 0.86 * w, 0.9 * h);
    const char* labels[] = {"pause_home_str.png", "pause_restart_str.png", "pause_continue_str.png"};
    // Heights count from the bottom, so the first label, Home, is the lowest button and Continue
    // the highest.
    const double ys[] = {0.25, 0.45, 0.65};
    for (int i = 0; i < 3; ++i) {
        const Frame btn = c.place("pause_btn_bg.png", panel, 0.5 * w, ys[i] * h);
        // The glow is placed before the label so that the caption stays on top of it.
        if (i == 2) c.place("pause_btn_glow.png", btn, 190, 58);
        c.place(labels[i], btn, 190, 58);
    }
}

// Shows one help page over the dimmed game; page becomes part of the picture's name, and the
// previews ask for 1 to 4.
void drawHelp(Composer& c, int page) {
    drawGame(c);
    c.dim(kW * kScale, kH * kScale);
    const Frame panel = c.place(c.background("res/bgs/help_bg.png"), window(), kW / 2, kH / 2);
    const double w = kHelpPanelW, h = kHelpPanelH;
    c.place("btn_help_close.png", panel, 0.86 * w, 0.91 * h);
    c.place("help_array_left.png", panel, 0.07 * w, 0.48 * h);
    c.place("help_array_right.png", panel, 0.93 * w, 0.48 * h);
    c.place("str_help.png", panel, 0.5 * w, 0.91 * h);
    // The page is placed in this picture's frame, so it moves with it.
    const Frame shadow = c.place("help_shadow.png", panel, 0.5 * w, 0.45 * h);
    const double sw = kHelpShadowW, sh = kHelpShadowH;
    // The page view starts at (0.015 sw, 0.01 sh); a page's centre is the middle of its size.
    c.place("help_page_" + std::to_string(page) + ".png", shadow, (sw - 0.97 * sw) / 2 + kHelpPageW / 2.0,
            0.01 * sh + kHelpPageH / 2.0);
}

// Two on/off setting rows (no screen builds one yet) over the setup panel: one on, one off.
void drawSettingRows(Composer& c) {
    drawMenu(c);
    c.dim(kW * kScale, kH * kScale);
    const Frame panel = c.place(c.background("res/bgs/setting_bg.png"), window(), kW / 2, kH / 2);
    for (int row = 0; row < 2; ++row) {
        const bool on = row == 0;
        const Frame bar = c.place("setting_bar.png", panel, kSetupPanelW / 2.0, kSetupPanelH * (0.62 - 0.2 * row));
        const Image& barImg = c.picture("setting_bar.png");
        const double w = barImg.width(), h = barImg.height();
        for (double x : {0.43 * w, 0.48 * w}) {
            c.place("icon_lamp.png", bar, x, 0.75 * h);
            // The lit lamp is laid over the unlit one at the same spot; a row that is off keeps
            // the unlit one alone.
            if (on) c.place("lamp_light.png", bar, x, 0.75 * h);
        }
        const Image& track = c.picture("switch_btn_bg.png");
        const Frame sw = c.place(track, bar, 0.6 * w, 0.45 * h);
        if (on) {
            // Anchor 0 at x = 0 puts the knob flush with the track's left end; the other branch
            // uses anchor 1 at the track's full width for the right end.
            c.place("btn_on.png", sw, 0, track.height() / 2.0, 0, 0.5);
        } else {
            c.place("btn_off.png", sw, track.width(), track.height() / 2.0, 1, 0.5);
        }
    }
}

}  // namespace

// Writes the previews into dir and stops with false at the first file that cannot be written;
// those saved before it stay.
bool writePreviews(const PictureRegistry& registry, const std::string& dir) {
    std::error_code ec;
    // The error code keeps this call from throwing. Its value is not read: if the directory could
    // not be made, the first writePng reports the failure.
    std::filesystem::create_directories(dir, ec);
    struct PreviewScreen {
        const char* name;
        void (*draw)(Composer&);
    };
    // The table holds plain function pointers, which lambdas without captures convert to. drawGame
    // needs such a wrapper because a default argument is not part of a function's type.
    const PreviewScreen screens[] = {
        {"menu", drawMenu},
        {"setup", drawSetup},
        {"resume_prompt",
         [](Composer& c) {
             drawSetup(c);
             drawPrompt(c, false);
         }},
        {"game", [](Composer& c) { drawGame(c, true); }},
        {"pause", drawPause},
        {"game_over",
         [](Composer& c) {
             drawGame(c);
             drawPrompt(c, true);
         }},
        {"help_1", [](Composer& c) { drawHelp(c, 1); }},
        {"help_2", [](Composer& c) { drawHelp(c, 2); }},
        {"help_3", [](Composer& c) { drawHelp(c, 3); }},
        {"help_4", [](Composer& c) { drawHelp(c, 4); }},
        {"setting_rows", drawSettingRows},
    };
    for (Lang lang : kLangs) {
        // Cached pictures are painted in one language, so each language gets its own composer; its
        // screens then share them.
        Composer c(registry, lang);
        for (const PreviewScreen& s : screens) {
            Image img(static_cast<int>(kW * kScale), static_cast<int>(kH * kScale));
            // The context belongs to img, which ends with this pass of the loop, so the composer
            // needs the new one before anything is drawn.
            c.setCanvas(img.cr());
            s.draw(c);
            const std::string path = dir + "/" + s.name + (lang == Lang::Zh ? "_zh" : "_en") + ".png";
            if (!img.writePng(path)) {
                std::fprintf(stderr, "resgen: cannot write %s\n", path.c_str());
                return false;
            }
        }
    }
    return true;
}

}  // namespace resgen
