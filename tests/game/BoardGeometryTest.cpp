#include "game/BoardGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

// Every id the board must place: launch squares, ring, home columns, hangar slots.
std::set<int> expectedIds() {
    std::set<int> ids;
    for (int c = 0; c < 4; ++c) ids.insert(100 + c);
    for (int p = 0; p < 52; ++p) ids.insert(p);
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k < 6; ++k) ids.insert(200 + 10 * c + k);
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k < 4; ++k) ids.insert(300 + 10 * c + k);
    return ids;
}

TEST(BoardGeometry, HoldsExactlyTheNinetySixIds) {
    const auto map = buildPositionMap(1000.0f, 1000.0f);
    std::set<int> ids;
    for (const auto& [id, point] : map) ids.insert(id);
    EXPECT_EQ(map.size(), 96u);
    EXPECT_EQ(static_cast<int>(map.size()), kBoardPositionCount);
    EXPECT_EQ(ids, expectedIds());
}

TEST(BoardGeometry, IdHelpersNameTheSamePlaces) {
    EXPECT_EQ(launchPositionId(GAME_COLOR_YELLOW), 102);
    EXPECT_EQ(homePositionId(GAME_COLOR_RED, 5), 215);
    EXPECT_EQ(hangarPositionId(GAME_COLOR_BLUE, 2), 332);
    EXPECT_EQ(ringSquareColor(0), GAME_COLOR_BLUE);
    EXPECT_EQ(ringSquareColor(1), GAME_COLOR_GREEN);
    EXPECT_EQ(ringSquareColor(51), GAME_COLOR_YELLOW);
}

struct KnownPoint {
    int id;
    float x, y;
};

// Worked out by hand for a 1000 x 1000 picture.
const KnownPoint kKnownPoints[] = {
    // Launch squares.
    {100, 240, 40},
    {101, 40, 765},
    {102, 755, 960},
    {103, 960, 235},
    // Both ends of each straight run of the ring.
    {0, 300, 70},
    {3, 300, 256},
    {4, 250, 300},
    {7, 58, 300},
    {8, 60, 370},
    {12, 60, 634},
    {13, 56, 700},
    {16, 248, 700},
    {17, 300, 750},
    {20, 300, 942},
    {21, 370, 940},
    {25, 626, 940},
    {26, 700, 940},
    {29, 700, 745},
    {30, 750, 700},
    {33, 942, 700},
    {34, 940, 630},
    {38, 940, 370},
    {39, 943, 300},
    {42, 751, 300},
    {43, 700, 250},
    {46, 700, 61},
    {47, 625, 68},
    {51, 369, 68},
    // Home columns, first and last step.
    {200, 500, 130},
    {205, 500, 435},
    {210, 120, 500},
    {215, 430, 500},
    {220, 500, 880},
    {225, 500, 575},
    {230, 880, 500},
    {235, 570, 500},
    {202, 500, 252},
    {233, 694, 500},
    // Hangar slots: lower-left, lower-right, upper-left, upper-right of each centre.
    {300, 73, 88},
    {301, 169, 88},
    {302, 73, 178},
    {303, 169, 178},
    {311, 169, 835},
    {313, 169, 925},
    {322, 822, 925},
    {320, 822, 835},
    {333, 918, 178},
    {330, 822, 88},
};

TEST(BoardGeometry, KnownPointsOnASquarePicture) {
    const auto map = buildPositionMap(1000.0f, 1000.0f);
    for (const KnownPoint& k : kKnownPoints) {
        auto it = map.find(k.id);
        ASSERT_NE(it, map.end()) << k.id;
        EXPECT_NEAR(it->second.x, k.x, 1e-3) << "id " << k.id;
        EXPECT_NEAR(it->second.y, k.y, 1e-3) << "id " << k.id;
    }
}

TEST(BoardGeometry, WidthAndHeightScaleTheirOwnAxis) {
    const auto map = buildPositionMap(800.0f, 400.0f);
    // Ring square 8 at (0.06w, 0.37h), red home end at (0.43w, 0.5h), blue launch (0.96w, 0.235h).
    EXPECT_NEAR(map.at(8).x, 48.0f, 1e-3);
    EXPECT_NEAR(map.at(8).y, 148.0f, 1e-3);
    EXPECT_NEAR(map.at(215).x, 344.0f, 1e-3);
    EXPECT_NEAR(map.at(215).y, 200.0f, 1e-3);
    EXPECT_NEAR(map.at(103).x, 768.0f, 1e-3);
    EXPECT_NEAR(map.at(103).y, 94.0f, 1e-3);
}

struct Size {
    float w, h;
};
const Size kSizes[] = {{1000, 1000}, {750, 750}, {640, 480}, {512, 900}, {1, 1}};

TEST(BoardGeometry, EveryPointLiesInsideThePicture) {
    for (const Size& s : kSizes) {
        for (const auto& [id, p] : buildPositionMap(s.w, s.h)) {
            EXPECT_GT(p.x, 0.0f) << "id " << id << " size " << s.w << "x" << s.h;
            EXPECT_LT(p.x, s.w) << "id " << id << " size " << s.w << "x" << s.h;
            EXPECT_GT(p.y, 0.0f) << "id " << id << " size " << s.w << "x" << s.h;
            EXPECT_LT(p.y, s.h) << "id " << id << " size " << s.w << "x" << s.h;
        }
    }
}

// No two places overlap: in picture-relative units every pair is at least 5% apart (the closest
// pair, ring square 26 and the yellow launch square, is about 5.9% apart).
TEST(BoardGeometry, NoTwoPlacesCoincide) {
    for (const Size& s : kSizes) {
        const auto map = buildPositionMap(s.w, s.h);
        for (auto a = map.begin(); a != map.end(); ++a) {
            for (auto b = std::next(a); b != map.end(); ++b) {
                const double dx = (a->second.x - b->second.x) / s.w;
                const double dy = (a->second.y - b->second.y) / s.h;
                EXPECT_GT(std::hypot(dx, dy), 0.05) << a->first << " and " << b->first;
            }
        }
    }
}

// Ring, home column and hangar are worked out in double and rounded once; launch squares are
// worked out in float. The sizes are picked where the two ways round differently.
TEST(BoardGeometry, PrecisionOfEachKindOfPlace) {
    const float w750 = 750.0f;
    ASSERT_NE(0.3f * w750, static_cast<float>(0.3 * static_cast<double>(w750)));
    EXPECT_EQ(buildPositionMap(w750, w750).at(0).x, static_cast<float>(0.3 * static_cast<double>(w750)));

    const float w640 = 640.0f;
    ASSERT_NE(0.24f * w640, static_cast<float>(0.24 * static_cast<double>(w640)));
    EXPECT_EQ(buildPositionMap(w640, w640).at(100).x, 0.24f * w640);
}

}  // namespace
