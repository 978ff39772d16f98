// The game's application icon: a rounded tile with the four side colours around a flight ring and
// the game's red airliner crossing it, the same aeroplane the board uses. Drawn for the desktop's
// icon theme (hicolor PNGs of several sizes and a scalable SVG) and for the window.
#pragma once

#include <string>

#include "tools/resgen/Canvas.h"

namespace resgen {

// Pixel sizes of the hicolor PNG icons.
inline constexpr int kAppIconSizes[] = {48, 64, 128, 256, 512};
// Pixel size of the window icon kept in the resource root.
inline constexpr int kWindowIconSize = 128;

// Draws the icon filling a size x size box at the origin (pixel units, y down).
void drawAppIcon(cairo_t* cr, double size);
// The icon as a size x size picture.
Image appIconImage(int size);
// Writes the icon as an SVG document of size x size points; false when it cannot be written.
bool writeAppIconSvg(const std::string& path, int size);
// Writes hicolor/<N>x<N>/apps/<name>.png for every kAppIconSizes and
// hicolor/scalable/apps/<name>.svg under `dir`; false (with a message) on the first failure.
bool writeAppIcons(const std::string& dir, const std::string& name);

}  // namespace resgen
