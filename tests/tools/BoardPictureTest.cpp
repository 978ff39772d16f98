// The board picture against the board geometry: every ring square, home-column square, launch
// pad and hangar slot is drawn in its colour exactly around the point where the game puts an
// aeroplane.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

#include "ResourceFiles.h"
#include "game/BoardGeometry.h"
#include "tools/resgen/BoardStyle.h"

namespace {

// The colour a place must have: ring squares by the board rule, everything else its side's.
int expectedColor(int id) {
    if (id >= 0 && id < kRingSquareCount) return ringSquareColor(id);
    if (id >= kLaunchPositionBase && id < kLaunchPositionBase + kColorCount) return id - kLaunchPositionBase;
    if (id >= kHomePositionBase && id < kHangarPositionBase) return (id - kHomePositionBase) / 10;
    return (id - kHangarPositionBase) / 10;
}

bool isHangar(int id) { return id >= kHangarPositionBase; }
bool isLaunch(int id) { return id >= kLaunchPositionBase && id < kHomePositionBase; }

bool sameColor(const restest::Rgba& p, uint32_t hex, int tolerance) {
    return p.a == 255 && std::abs(p.r - static_cast<int>((hex >> 16) & 0xFF)) <= tolerance &&
           std::abs(p.g - static_cast<int>((hex >> 8) & 0xFF)) <= tolerance &&
           std::abs(p.b - static_cast<int>(hex & 0xFF)) <= tolerance;
}

class BoardPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto atlas = restest::readAtlas("game");
        ASSERT_TRUE(atlas);
        const auto it = atlas->frames.find("game_grid.png");
        ASSERT_NE(it, atlas->frames.end());
        rect_ = it->second;
        texture_ = restest::loadPng(restest::resourcePath("res/" + atlas->textureFileName));
        ASSERT_TRUE(texture_);
    }

    // Pixel at board-picture pixel (x, y), y down from the picture's top.
    restest::Rgba at(int x, int y) const { return restest::pixelAt(texture_.get(), rect_.x + x, rect_.y + y); }

    // How far the colour reaches from (x, y) in direction (dx, dy), in whole pixels.
    int reach(int x, int y, int dx, int dy, uint32_t hex) const {
        int n = 0;
        while (n < 60) {
            const int nx = x + dx * (n + 1), ny = y + dy * (n + 1);
            if (nx < 0 || ny < 0 || nx >= rect_.width || ny >= rect_.height) break;
            if (!sameColor(at(nx, ny), hex, 8)) break;
            ++n;
        }
        return n;
    }

    restest::FrameRect rect_;
    restest::Surface texture_{nullptr, cairo_surface_destroy};
};

TEST_F(BoardPictureTest, PictureHasTheBoardSize) {
    EXPECT_EQ(rect_.width, resgen::kBoardPictureSize);
    EXPECT_EQ(rect_.height, resgen::kBoardPictureSize);
}

TEST_F(BoardPictureTest, EveryPlaceIsItsColourCentredOnItsPoint) {
    const float w = static_cast<float>(rect_.width), h = static_cast<float>(rect_.height);
    const std::map<int, BoardPoint> map = buildPositionMap(w, h);
    ASSERT_EQ(static_cast<int>(map.size()), kBoardPositionCount);
    for (const auto& [id, p] : map) {
        const uint32_t hex = resgen::kSideColorHex[expectedColor(id)];
        // The geometry's origin is the picture's lower-left corner, y up.
        const double px = p.x, py = h - p.y;
        const int ix = static_cast<int>(std::floor(px)), iy = static_cast<int>(std::floor(py));
        ASSERT_TRUE(ix >= 0 && iy >= 0 && ix < rect_.width && iy < rect_.height) << "id " << id;
        const restest::Rgba c = at(ix, iy);
        EXPECT_TRUE(sameColor(c, hex, 3)) << "id " << id << " at (" << px << ", " << py << ") is (" << c.r << ", "
                                          << c.g << ", " << c.b << ", " << c.a << ")";
        // The plain colour spreads equally to both sides, so the place's centre is the point.
        const int left = reach(ix, iy, -1, 0, hex), right = reach(ix, iy, 1, 0, hex);
        const int up = reach(ix, iy, 0, -1, hex), down = reach(ix, iy, 0, 1, hex);
        const double cx = ix + 0.5 + (right - left) / 2.0, cy = iy + 0.5 + (down - up) / 2.0;
        EXPECT_NEAR(cx, px, 1.0) << "id " << id << " is not centred horizontally";
        EXPECT_NEAR(cy, py, 1.0) << "id " << id << " is not centred vertically";
        const double plain = isHangar(id)   ? resgen::kHangarSlotRadius - 5
                             : isLaunch(id) ? resgen::kLaunchPadRadius - 5
                                            : resgen::kSquarePlainHalf;
        EXPECT_GE(std::min({left, right, up, down}), plain - 1) << "id " << id << " is smaller than a place";
        EXPECT_LE(std::max({left, right, up, down}), 40) << "id " << id << " runs into its surroundings";
    }
}

// Neighbouring ring squares are drawn apart: halfway between two of them is neither colour.
TEST_F(BoardPictureTest, NeighbouringRingSquaresAreApart) {
    const float w = static_cast<float>(rect_.width), h = static_cast<float>(rect_.height);
    const std::map<int, BoardPoint> map = buildPositionMap(w, h);
    for (int p = 0; p < kRingSquareCount; ++p) {
        const int q = (p + 1) % kRingSquareCount;
        const BoardPoint a = map.at(p), b = map.at(q);
        const restest::Rgba mid = at(static_cast<int>((a.x + b.x) / 2), static_cast<int>(h - (a.y + b.y) / 2));
        EXPECT_FALSE(sameColor(mid, resgen::kSideColorHex[ringSquareColor(p)], 8)) << "squares " << p << " and " << q;
        EXPECT_FALSE(sameColor(mid, resgen::kSideColorHex[ringSquareColor(q)], 8)) << "squares " << p << " and " << q;
    }
}

}  // namespace
