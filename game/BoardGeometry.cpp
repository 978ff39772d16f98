#include "game/BoardGeometry.h"

namespace {

// One straight run of ring squares: square i lies at
// (x0·w + dx·w·(i − first), y0·h + dy·h·(i − first)).
struct RingSegment {
    int first;
    int last;
    double x0, dx;
    double y0, dy;
};

// The ring runs clockwise in twelve straight runs, starting below the green hangar's corner.
constexpr RingSegment kRingSegments[] = {
    {0, 3, 0.3, 0.0, 0.07, 0.062},     {4, 7, 0.25, -0.064, 0.3, 0.0},   {8, 12, 0.06, 0.0, 0.37, 0.066},
    {13, 16, 0.056, 0.064, 0.7, 0.0},  {17, 20, 0.3, 0.0, 0.75, 0.064},  {21, 25, 0.37, 0.064, 0.94, 0.0},
    {26, 29, 0.7, 0.0, 0.94, -0.065},  {30, 33, 0.75, 0.064, 0.7, 0.0},  {34, 38, 0.94, 0.0, 0.63, -0.065},
    {39, 42, 0.943, -0.064, 0.3, 0.0}, {43, 46, 0.7, 0.0, 0.25, -0.063}, {47, 51, 0.625, -0.064, 0.068, 0.0},
};

// Launch square of each colour as a fraction of the picture size (computed in float).
constexpr float kLaunchFraction[kColorCount][2] = {
    {0.24f, 0.04f},   // green
    {0.04f, 0.765f},  // red
    {0.755f, 0.96f},  // yellow
    {0.96f, 0.235f},  // blue
};

// Home column of each colour: start (sx, sy) as a fraction of the picture, direction (dx, dy).
struct HomeColumn {
    double sx, sy;
    double dx, dy;
};
constexpr HomeColumn kHomeColumns[kColorCount] = {
    {0.5, 0.13, 0.0, 1.0},   // green, upward
    {0.12, 0.5, 1.0, 0.0},   // red, rightward
    {0.5, 0.88, 0.0, -1.0},  // yellow, downward
    {0.88, 0.5, -1.0, 0.0},  // blue, leftward
};
constexpr double kHomeStepX = 0.062;
constexpr double kHomeStepY = 0.061;

// Hangar centre of each colour as a fraction of the picture.
constexpr double kHangarCentre[kColorCount][2] = {
    {0.121, 0.133},  // green
    {0.121, 0.88},   // red
    {0.87, 0.88},    // yellow
    {0.87, 0.133},   // blue
};
// Offset of hangar slot k from the centre, in units of the slot spacing.
constexpr double kHangarSlotOffset[kHangarSlotCount][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
constexpr double kHangarSpacingX = 0.048;
constexpr double kHangarSpacingY = 0.045;

}  // namespace

std::map<int, BoardPoint> buildPositionMap(float w, float h) {
    const double dw = w;
    const double dh = h;
    std::map<int, BoardPoint> map;

    for (int c = 0; c < kColorCount; ++c) {
        map[launchPositionId(c)] = {kLaunchFraction[c][0] * w, kLaunchFraction[c][1] * h};
    }

    for (const RingSegment& s : kRingSegments) {
        for (int i = s.first; i <= s.last; ++i) {
            const int n = i - s.first;
            const double x = s.x0 * dw + s.dx * dw * n;
            const double y = s.y0 * dh + s.dy * dh * n;
            map[i] = {static_cast<float>(x), static_cast<float>(y)};
        }
    }

    for (int c = 0; c < kColorCount; ++c) {
        const HomeColumn& col = kHomeColumns[c];
        for (int k = 0; k < kHomeColumnLength; ++k) {
            const double x = dw * (col.dx * k) * kHomeStepX + col.sx * dw;
            const double y = dh * (col.dy * k) * kHomeStepY + col.sy * dh;
            map[homePositionId(c, k)] = {static_cast<float>(x), static_cast<float>(y)};
        }
    }

    for (int c = 0; c < kColorCount; ++c) {
        for (int k = 0; k < kHangarSlotCount; ++k) {
            const double x = dw * kHangarSlotOffset[k][0] * kHangarSpacingX + kHangarCentre[c][0] * dw;
            const double y = dh * kHangarSlotOffset[k][1] * kHangarSpacingY + kHangarCentre[c][1] * dh;
            map[hangarPositionId(c, k)] = {static_cast<float>(x), static_cast<float>(y)};
        }
    }

    return map;
}
