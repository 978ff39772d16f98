// Drawing helpers on Cairo for the resource generator: colours, an owned ARGB image, common
// shapes, and text in the game font with outline, shadow and wrapping.
//
// Text is drawn as glyph outlines: Chinese (and every other script the font has) from the game
// font, Latin letters, digits and ASCII punctuation from the Latin font, which the game font
// lacks. Fonts::open must succeed before any text call; Fonts::close ends their use. All of it
// is single-threaded, like the generator.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace resgen {

struct Color {
    double r = 0, g = 0, b = 0, a = 1;
};
// 0xRRGGBB with an alpha.
constexpr Color rgb(uint32_t hex, double a = 1.0) {
    return {((hex >> 16) & 0xFF) / 255.0, ((hex >> 8) & 0xFF) / 255.0, (hex & 0xFF) / 255.0, a};
}
Color mix(Color a, Color b, double t);  // t = 0 gives a, 1 gives b (alpha too)
inline Color lighter(Color c, double t) { return mix(c, {1, 1, 1, c.a}, t); }
inline Color darker(Color c, double t) { return mix(c, {0, 0, 0, c.a}, t); }
inline Color withAlpha(Color c, double a) { return {c.r, c.g, c.b, a}; }
inline const Color kWhite{1, 1, 1, 1};
inline const Color kNone{0, 0, 0, 0};

// A transparent ARGB32 picture with a drawing context that lives as long as the image.
class Image {
public:
    Image(int width, int height);
    Image(Image&&) noexcept;
    Image& operator=(Image&&) noexcept;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    ~Image();

    int width() const { return width_; }
    int height() const { return height_; }
    cairo_surface_t* surface() const { return surface_; }
    cairo_t* cr() const { return cr_; }
    // Writes the picture as PNG; false when the file cannot be written.
    bool writePng(const std::string& path) const;

private:
    int width_ = 0;
    int height_ = 0;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
};

void setColor(cairo_t* cr, Color c);
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
// A rounded rectangle on a new path, filled with `fill`, then outlined in `line`, `lineWidth` wide.
void outlinedRoundedRect(cairo_t* cr, double x, double y, double w, double h, double r, Color fill, Color line,
                         double lineWidth);
void circlePath(cairo_t* cr, double cx, double cy, double r);
// Star with `points` tips, first tip straight up.
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points);
// Fills the current path (kept) with a vertical gradient from `top` at y0 to `bottom` at y1.
void fillVertical(cairo_t* cr, double y0, double y1, Color top, Color bottom);
// Fills the current path (kept) with a radial gradient centred at (cx, cy).
void fillRadial(cairo_t* cr, double cx, double cy, double r, Color inner, Color outer);
// A soft glow: concentric translucent rings around a rounded rectangle (r = corner radius).
void softGlowRect(cairo_t* cr, double x, double y, double w, double h, double r, double spread, Color c);
// A soft shadow under a rounded rectangle, shifted by dy.
void softShadowRect(cairo_t* cr, double x, double y, double w, double h, double r, double dy, double spread,
                    double alpha);
// A glossy rounded panel: gradient body, darker rim, lighter top highlight.
void glossyRoundedRect(cairo_t* cr, double x, double y, double w, double h, double r, Color base, double rim);
// A glossy round button face centred at (cx, cy) with radius r.
void glossyCircle(cairo_t* cr, double cx, double cy, double r, Color base);

// The two font files; open once at start-up.
class Fonts {
public:
    // Loads the game font (Chinese and more) and the Latin font; false with a message on stderr.
    static bool open(const std::string& gameFontPath, const std::string& latinFontPath);
    static void close();
};

// How a piece of text is painted.
struct TextStyle {
    double size = 40;          // font size in pixels
    Color fill = kWhite;       // glyph colour (top colour when fillBottom is set)
    Color fillBottom = kNone;  // when not transparent: vertical gradient from fill to this
    Color outline = kNone;     // outer outline colour
    double outlineWidth = 0;   // outline stroke width in pixels
    Color shadow = kNone;      // drop shadow colour
    double shadowDy = 0;       // shadow offset downwards in pixels
    double weight = 0.03;      // extra boldness: a stroke of fill colour, as a fraction of size
};

// Ink box of text laid out from the origin on the baseline.
struct TextBox {
    double x = 0, y = 0, w = 0, h = 0;
    double advance = 0;  // pen advance (for left-aligned layout)
};
TextBox measureText(cairo_t* cr, std::string_view text, double size);
// Draws one line with its ink box centred at (cx, cy).
void drawTextCentered(cairo_t* cr, std::string_view text, double cx, double cy, const TextStyle& style);
// Draws one line starting at pen position x on the baseline y.
void drawTextAt(cairo_t* cr, std::string_view text, double x, double baseline, const TextStyle& style);
// The largest size <= size at which the text fits in maxW x maxH.
double fitTextSize(cairo_t* cr, std::string_view text, double size, double maxW, double maxH);
// Breaks text into lines no wider than maxW: between words for Latin text, between characters
// for Chinese; "\n" forces a break.
std::vector<std::string> wrapText(cairo_t* cr, std::string_view text, double size, double maxW);

}  // namespace resgen
