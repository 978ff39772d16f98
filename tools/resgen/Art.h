// The shared drawings that several pictures reuse: the side colours, the four aeroplane
// styles, the die, round buttons and their icons, dialog panels and caption text styles.
// Everything draws on a Cairo context in pixel units with y downward.
#pragma once

#include <string>
#include <string_view>

#include "tools/resgen/Canvas.h"
#include "tools/resgen/ResourceManifest.h"

namespace resgen {

// The colour of side c (0 green, 1 red, 2 yellow, 3 blue).
Color sideColor(int c);
// Display names for captions and file names.
const char* sideName(int c);

// Theme colours shared by panels and buttons.
inline constexpr uint32_t kInkHex = 0x23305A;        // dark navy for outlines and text
inline constexpr uint32_t kPanelHex = 0x2F5FB8;      // dialog panel body
inline constexpr uint32_t kPanelRimHex = 0xFFC93C;   // golden rim
inline constexpr uint32_t kButtonHex = 0xFF9A1F;     // orange action button
inline constexpr uint32_t kButtonAltHex = 0x39B54A;  // green action button
inline constexpr uint32_t kGlowHex = 0xFFE45C;       // yellow press glow

// An aeroplane of `style` (0 airliner, 1 propeller plane, 2 delta jet, 3 round toy plane)
// facing up, fitting a size x size box centred at (cx, cy).
void drawPlane(cairo_t* cr, double cx, double cy, double size, Color body, int style, bool shadow = true);

// A die face: value 1..6 shows pips, 0 a blank face. `angle` in radians; `blur` > 0 adds motion
// streaks (rolling frames).
void drawDie(cairo_t* cr, double cx, double cy, double size, int value, double angle = 0, double blur = 0);

// A glossy round button of radius r.
void drawRoundButton(cairo_t* cr, double cx, double cy, double r, Color base);
// White icon glyphs with a dark outline, sized to a button of radius r.
enum class Icon { Pause, Help, SoundOn, SoundOff, Star, More, Close, Home, ArrowLeft, ArrowRight };
void drawIcon(cairo_t* cr, Icon icon, double cx, double cy, double r);

// The yellow glow laid over a pressed round button (ring slightly outside radius r).
void drawRoundGlow(cairo_t* cr, double cx, double cy, double r);
// The glow laid over a pressed rounded-rectangle button filling (x, y, w, h).
void drawRectGlow(cairo_t* cr, double x, double y, double w, double h, double radius);

// A dialog panel: shadow, body gradient, golden rim, inner line; fills (x, y, w, h).
void drawPanel(cairo_t* cr, double x, double y, double w, double h, double radius, Color body);
// A pill-shaped action button body filling (x, y, w, h).
void drawPillButton(cairo_t* cr, double x, double y, double w, double h, Color base);

// Caption styles: a large white title with a navy outline, a button label, a small badge text.
TextStyle titleStyle(double size);
TextStyle buttonStyle(double size);
TextStyle inkStyle(double size);

// Draws a caption centred in a box, shrinking it to fit.
void drawCaption(cairo_t* cr, std::string_view text, double cx, double cy, double maxW, double maxH, TextStyle style);

// A title whose characters take the four side colours in turn, centred at (cx, cy).
void drawColourfulTitle(cairo_t* cr, std::string_view text, double cx, double cy, double size, double maxW);
// A navy ribbon banner with folded ends and a caption, centred at (cx, cy).
void drawRibbon(cairo_t* cr, double cx, double cy, double w, double h, std::string_view text, double size);
// A size x size picture of a round button of radius r with an icon; and the matching glow.
Image roundButtonImage(int size, double r, Color base, Icon icon);
Image roundGlowImage(int size, double r);

// Picks the caption for a language.
inline std::string_view pick(Lang lang, std::string_view zh, std::string_view en) { return lang == Lang::Zh ? zh : en; }

}  // namespace resgen
