// The look of the board picture that the resource tests check against: its size and the
// colour every square, launch pad and hangar slot has at its centre point. Header-only.
#pragma once

#include <cstdint>

namespace resgen {

// The board picture "game_grid.png" is square, this many pixels on a side; the board node
// gets w = h = this from it.
inline constexpr int kBoardPictureSize = 720;

// Colour of each side (GAME_COLOR order: green, red, yellow, blue) as 0xRRGGBB. Ring squares,
// home-column squares, launch pads and hangar slots are filled with exactly this colour
// around their centre point.
inline constexpr uint32_t kSideColorHex[4] = {0x36B84A, 0xEC4A3C, 0xF7BE22, 0x3B8BE6};

// Side length of a ring or home-column square, radius of a hangar slot and of a launch pad,
// all in pixels of the board picture. A square's plain centre area spans at least
// kSquarePlainHalf pixels each way from its centre.
inline constexpr double kSquareSize = 36;
inline constexpr double kSquarePlainHalf = 13;
inline constexpr double kHangarSlotRadius = 21;
inline constexpr double kLaunchPadRadius = 17;

}  // namespace resgen
