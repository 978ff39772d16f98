// Board geometry: the position ids of every place an aeroplane can stand, and where each one
// lies on the board picture.
//
// Pure functions and constants, no engine dependency: the board node uses them at run time and
// the resource generator uses them to draw the board picture, so both agree on every point.
#pragma once

#include <cstdint>
#include <map>

#include "data/GameTypes.h"

// A point in the local coordinates of the board picture (origin lower-left, y upward).
struct BoardPoint {
    float x = 0.0f;
    float y = 0.0f;
};

// Position ids: 0..51 ring (clockwise), 100+c launch squares, 200+10c+k home columns (k = 0
// nearest the ring, 5 the end), 300+10c+k hangar slots (the aeroplanes' airport numbers).
constexpr int32_t kRingSquareCount = 52;
constexpr int32_t kHomeColumnLength = 6;
constexpr int32_t kHangarSlotCount = 4;
constexpr int32_t kLaunchPositionBase = 100;
constexpr int32_t kHomePositionBase = 200;
constexpr int32_t kHangarPositionBase = 300;
// Number of ids in the board geometry: 4 launch squares, the ring, 4 home columns, 4 hangars.
constexpr int32_t kBoardPositionCount =
    kColorCount + kRingSquareCount + kColorCount * kHomeColumnLength + kColorCount * kHangarSlotCount;

// Launch square id of colour c.
constexpr int32_t launchPositionId(int32_t color) { return kLaunchPositionBase + color; }
// Home column id of colour c, step k (0..5).
constexpr int32_t homePositionId(int32_t color, int32_t k) { return kHomePositionBase + 10 * color + k; }
// Hangar slot id of colour c, slot k (0..3).
constexpr int32_t hangarPositionId(int32_t color, int32_t k) { return kHangarPositionBase + 10 * color + k; }
// Colour of ring square p (0..51): 0 blue, 1 green, 2 red, 3 yellow, and so on around the ring.
constexpr GAME_COLOR ringSquareColor(int32_t p) { return static_cast<GAME_COLOR>((p + 3) % 4); }

// Builds the point of every one of the kBoardPositionCount ids for a board picture of content
// size w x h. Ring, home-column and hangar points are computed in double precision and stored
// as float; launch squares are computed in float.
std::map<int, BoardPoint> buildPositionMap(float w, float h);
