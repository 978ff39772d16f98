#include "game/MapData.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "tests/support/LogCapture.h"

namespace {

constexpr GAME_COLOR G = GAME_COLOR_GREEN;
constexpr GAME_COLOR R = GAME_COLOR_RED;
constexpr GAME_COLOR Y = GAME_COLOR_YELLOW;
constexpr GAME_COLOR B = GAME_COLOR_BLUE;
constexpr GAME_COLOR kAllColors[] = {G, R, Y, B};

using testsupport::LogCapture;

MapData& map() { return *MapData::getInstance(); }

// ---------------------------------------------------------------------------------------------
// Route tables

TEST(MapDataInstance, IsOneObjectForTheProcess) {
    MapData* first = MapData::getInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, MapData::getInstance());
}

struct RouteRow {
    int index;
    int32_t position[kColorCount];  // green, red, yellow, blue
};

// Rows of the full route tables: launch, ring entry, the wrap past square 51, the shortcut
// squares, the last ring square and both ends of the home column.
const RouteRow kRouteRows[] = {
    {0, {100, 101, 102, 103}},  {1, {0, 13, 26, 39}},   {2, {1, 14, 27, 40}},       {13, {12, 25, 38, 51}},
    {14, {13, 26, 39, 0}},      {18, {17, 30, 43, 4}},  {26, {25, 38, 51, 12}},     {27, {26, 39, 0, 13}},
    {30, {29, 42, 3, 16}},      {34, {33, 46, 7, 20}},  {39, {38, 51, 12, 25}},     {40, {39, 0, 13, 26}},
    {46, {45, 6, 19, 32}},      {50, {49, 10, 23, 36}}, {51, {200, 210, 220, 230}}, {53, {202, 212, 222, 232}},
    {56, {205, 215, 225, 235}},
};

TEST(MapDataRoutes, PositionsMatchTheRouteTableRows) {
    for (const RouteRow& row : kRouteRows) {
        for (GAME_COLOR c : kAllColors) {
            EXPECT_EQ(map().getCellDataAtIndex(c, row.index).position, row.position[c])
                << "colour " << c << " index " << row.index;
        }
    }
}

TEST(MapDataRoutes, EveryRingIndexFollowsTheRingOffsetOfItsColour) {
    for (GAME_COLOR c : kAllColors) {
        std::set<int32_t> seen;
        for (int k = 1; k <= 50; ++k) {
            const int32_t p = map().getCellDataAtIndex(c, k).position;
            EXPECT_EQ(p, (k - 1 + 13 * c) % 52) << "colour " << c << " index " << k;
            seen.insert(p);
        }
        EXPECT_EQ(seen.size(), 50u) << "colour " << c << " visits a ring square twice";
    }
}

TEST(MapDataRoutes, RingSquareColourIsPositionPlusThreeModFour) {
    for (GAME_COLOR c : kAllColors) {
        for (int k = 1; k <= 50; ++k) {
            const CellData cell = map().getCellDataAtIndex(c, k);
            EXPECT_EQ(cell.color, (cell.position + 3) % 4) << "colour " << c << " index " << k;
        }
    }
    // The first squares around the ring: blue, green, red, yellow, blue.
    const GAME_COLOR expected[] = {B, G, R, Y, B};
    for (int p = 0; p < 5; ++p) {
        EXPECT_EQ(map().getCellDataAtIndex(G, p + 1).color, expected[p]) << "ring square " << p;
    }
}

TEST(MapDataRoutes, OwnColourSquaresAreExactlyTheIndicesTwoModFour) {
    for (GAME_COLOR c : kAllColors) {
        for (int k = 1; k <= 50; ++k) {
            const bool own = map().getCellDataAtIndex(c, k).color == c;
            EXPECT_EQ(own, k % 4 == 2) << "colour " << c << " index " << k;
        }
    }
}

TEST(MapDataRoutes, LaunchAndHomeColumnCarryTheOwnColour) {
    for (GAME_COLOR c : kAllColors) {
        EXPECT_EQ(map().getCellDataAtIndex(c, 0).color, c);
        for (int k = 51; k <= 56; ++k) {
            const CellData cell = map().getCellDataAtIndex(c, k);
            EXPECT_EQ(cell.color, c) << "colour " << c << " index " << k;
            EXPECT_EQ(cell.position, 200 + 10 * c + (k - 51)) << "colour " << c << " index " << k;
        }
    }
}

TEST(MapDataRoutes, OnlyIndexEighteenHasTheShortcutToThirty) {
    for (GAME_COLOR c : kAllColors) {
        for (int k = 0; k <= 56; ++k) {
            EXPECT_EQ(map().getCellDataAtIndex(c, k).shortcutTarget, k == 18 ? 30 : -1)
                << "colour " << c << " index " << k;
        }
    }
}

TEST(MapDataRoutes, RunningInitAgainGivesTheSameTables) {
    std::vector<CellData> before;
    for (GAME_COLOR c : kAllColors)
        for (int k = 0; k <= 56; ++k) before.push_back(map().getCellDataAtIndex(c, k));
    map().initMapData();
    size_t i = 0;
    for (GAME_COLOR c : kAllColors) {
        for (int k = 0; k <= 56; ++k, ++i) {
            const CellData now = map().getCellDataAtIndex(c, k);
            EXPECT_EQ(now.position, before[i].position);
            EXPECT_EQ(now.color, before[i].color);
            EXPECT_EQ(now.shortcutTarget, before[i].shortcutTarget);
        }
    }
}

TEST(MapDataRoutes, TerminalIsIndexFiftySixForEveryColour) {
    struct Case {
        int index;
        bool terminal;
    };
    const Case cases[] = {{56, true}, {55, false}, {50, false}, {0, false}, {-1, false}, {57, false}};
    for (GAME_COLOR c : kAllColors) {
        for (const Case& tc : cases) {
            EXPECT_EQ(map().isAtRouteTerminal(c, tc.index), tc.terminal) << "colour " << c << " index " << tc.index;
        }
    }
}

// Off-route indices are a caller's mistake: asserted in debug builds, and in release builds
// answered from inside the table with a log line instead of reading past it.
TEST(MapDataRoutesDeathTest, CellOffTheRouteIsAssertedOrClamped) {
    struct Case {
        int index;
        int clampedTo;
    };
    const Case cases[] = {{-1, 0}, {57, 56}, {-1000, 0}, {1000, 56}};
    for (const Case& tc : cases) {
        EXPECT_DEBUG_DEATH(map().getCellDataAtIndex(R, tc.index), "route index") << tc.index;
#ifdef NDEBUG
        LogCapture log;
        const CellData cell = map().getCellDataAtIndex(R, tc.index);
        EXPECT_EQ(cell.position, map().getCellDataAtIndex(R, tc.clampedTo).position) << tc.index;
        EXPECT_EQ(log.lines.size(), 1u) << tc.index;
#else
        (void)tc.clampedTo;
#endif
    }
}

// ---------------------------------------------------------------------------------------------
// Moves

struct MoveCase {
    const char* name;
    GAME_COLOR color;
    int from;
    std::vector<int> blocked;
    int steps;
    std::vector<int32_t> positions;
    int endIndex;
};

void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class MapDataMove : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MapDataMove, PassesThePlacesAndStopsAtTheIndex) {
    const MoveCase& c = GetParam();
    const FlyRoute route = map().getFlyRoute(c.color, c.from, c.blocked, c.steps);
    EXPECT_EQ(route.positions, c.positions);
    EXPECT_EQ(route.endIndex, c.endIndex);
}

// Position ids by colour: ring index k is square (k - 1 + 13c) mod 52; launch 100 + c; home
// column index 51 + j is 200 + 10c + j.
const MoveCase kMoveCases[] = {
    // From the hangar: the launch square alone, whatever the die and the blocked list say.
    {"HangarGreenSix", G, -1, {0, 100}, 6, {100}, 0},
    {"HangarRedOne", R, -1, {}, 1, {101}, 0},
    {"HangarBlueThree", B, -1, {}, 3, {103}, 0},

    // Plain walks that end on another colour's square: no jump.
    {"LaunchGreenOneOntoBlue", G, 0, {}, 1, {0}, 1},
    {"GreenOntoRedSquare", G, 0, {}, 3, {0, 1, 2}, 3},
    {"BlueOntoYellowSquare", B, 20, {}, 1, {7}, 21},
    {"YellowOntoBlueSquare", Y, 5, {}, 2, {31, 32}, 7},

    // Landing on the own colour: jump to the next square of the colour.
    {"LaunchGreenTwoJumps", G, 0, {}, 2, {0, 1, 5}, 6},
    {"LaunchRedTwoJumps", R, 0, {}, 2, {13, 14, 18}, 6},
    {"YellowJumpsSixToTen", Y, 3, {}, 3, {29, 30, 31, 35}, 10},
    {"BlueJumpsTwentySixToThirty", B, 23, {}, 3, {10, 11, 12, 16}, 30},
    {"RedJumpsThirtyFourToThirtyEight", R, 31, {}, 3, {44, 45, 46, 50}, 38},

    // Jump onto the shortcut start, then the flight: 14 -> 18 -> 30.
    {"GreenJumpIntoFlight", G, 10, {}, 4, {10, 11, 12, 13, 17, 29}, 30},
    {"BlueJumpIntoFlight", B, 12, {}, 2, {51, 0, 4, 16}, 30},
    // Flight from the shortcut start, then one jump: 18 -> 30 -> 34.
    {"GreenFlightThenJump", G, 15, {}, 3, {15, 16, 17, 29, 33}, 34},
    {"RedFlightThenJump", R, 17, {}, 1, {30, 42, 46}, 34},
    {"YellowFlightThenJump", Y, 12, {}, 6, {38, 39, 40, 41, 42, 43, 3, 7}, 34},

    // Landing on 46: jump to 50 and nothing more. Landing on 50 from below: no jump.
    {"GreenJumpToFiftyStops", G, 44, {}, 2, {44, 45, 49}, 50},
    {"RedJumpToFiftyStops", R, 42, {}, 4, {3, 4, 5, 6, 10}, 50},
    {"GreenWalkOntoFiftyNoJump", G, 47, {}, 3, {47, 48, 49}, 50},
    {"YellowWalkOntoFiftyNoJump", Y, 48, {}, 2, {22, 23}, 50},
    // Past 50 into the home column from the ring.
    {"GreenFortyNineSixToFiftyFive", G, 49, {}, 6, {49, 200, 201, 202, 203, 204}, 55},
    {"BlueFortySixSixIntoHome", B, 46, {}, 6, {33, 34, 35, 36, 230, 231}, 52},

    // Turned back by a rival stack: enter the blocked square, walk back the steps left.
    {"GreenTurnBackAtBlocked", G, 10, {10}, 3, {10, 9, 8}, 9},
    {"RedTurnBackAtBlocked", R, 10, {23}, 3, {23, 22, 21}, 9},
    {"BlueTurnBackOverSquareZero", B, 12, {0}, 5, {51, 0, 51, 50, 49}, 11},
    {"TurnBackOnlyAtTheFirstBlocked", G, 20, {23, 21}, 6, {20, 21, 20, 19, 18, 17}, 18},
    // ... but never behind the launch square; the steps left over are dropped.
    {"GreenTurnBackStopsAtLaunch", G, 1, {1}, 4, {1, 0, 100}, 0},
    {"YellowTurnBackStopsAtLaunch", Y, 1, {27}, 5, {27, 26, 102}, 0},
    {"BlockedNextToLaunch", G, 0, {0}, 3, {0, 100}, 0},
    // The turn-back never jumps, even when it ends on the own colour.
    {"TurnBackOntoOwnColourNoJump", G, 4, {6}, 4, {4, 5, 6, 5}, 6},
    // Only ring squares up to index 50 are compared with the blocked list.
    {"GreenFortyNineBlockedAtFifty", G, 49, {49}, 6, {49, 48, 47, 46, 45, 44}, 45},
    {"HomeColumnIdsNeverBlock", G, 49, {200, 201, 202}, 6, {49, 200, 201, 202, 203, 204}, 55},

    // Landing exactly on a blocked square ends there, then the jump check applies.
    {"LandOnBlockedOtherColour", G, 10, {40, 12}, 3, {10, 11, 12}, 13},
    {"LandOnBlockedOwnColourJumps", G, 0, {1}, 2, {0, 1, 5}, 6},
    {"BlueLandOnBlockedOwnColourJumps", B, 4, {44}, 2, {43, 44, 48}, 10},
    {"LandOnBlockedShortcutFlies", R, 14, {30}, 4, {27, 28, 29, 30, 42, 46}, 34},
    // The jump and the flight do not look at the blocked list.
    {"JumpOntoBlockedSquare", G, 0, {5}, 2, {0, 1, 5}, 6},
    {"FlightOverBlockedSquares", G, 17, {20, 29}, 1, {17, 29, 33}, 34},
    // Blocked squares beyond the reach of the die change nothing.
    {"BlockedOutOfReach", Y, 6, {40, 41}, 3, {32, 33, 34}, 9},

    // Last ring square and home column: straight on, no blocked list, no jump.
    {"GreenFiftyBySixToTerminal", G, 50, {200, 201}, 6, {200, 201, 202, 203, 204, 205}, 56},
    {"YellowHomeStretch", Y, 51, {}, 3, {221, 222, 223}, 54},
    {"RedExactlyOntoTerminal", R, 54, {}, 2, {214, 215}, 56},
    // Bounce back from the terminal by the excess.
    {"GreenBounceFromFiftyThree", G, 53, {}, 6, {203, 204, 205, 204, 203, 202}, 53},
    {"RedBounceFromFiftyFive", R, 55, {}, 4, {215, 214, 213, 212}, 53},
    {"BlueBounceFromTerminal", B, 56, {}, 2, {234, 233}, 54},
    {"YellowBounceFromFiftyOneBySix", Y, 51, {}, 6, {221, 222, 223, 224, 225, 224}, 55},

    // No steps, no move.
    {"NegativeStepsOnRing", G, 5, {}, -1, {}, 5},
    {"ZeroStepsInHome", B, 52, {}, 0, {}, 52},

    // Route indices outside -1..56 never move.
    {"IndexBelowHangar", G, -2, {}, 3, {}, -2},
    {"IndexPastTerminal", R, 57, {}, 1, {}, 57},
    {"IndexFarAway", Y, 100000, {}, 6, {}, 100000},
};

INSTANTIATE_TEST_SUITE_P(Cases, MapDataMove, ::testing::ValuesIn(kMoveCases),
                         [](const ::testing::TestParamInfo<MoveCase>& p) { return p.param.name; });

TEST(MapDataMoveLog, OffRouteIndexOrColourIsLoggedAndDoesNotMove) {
    struct Case {
        GAME_COLOR color;
        int from;
    };
    const Case cases[] = {{G, -2}, {B, 57}, {static_cast<GAME_COLOR>(4), 3}, {static_cast<GAME_COLOR>(-1), 0}};
    for (const Case& c : cases) {
        LogCapture log;
        const FlyRoute route = map().getFlyRoute(c.color, c.from, {}, 4);
        EXPECT_TRUE(route.positions.empty()) << c.color << "/" << c.from;
        EXPECT_EQ(route.endIndex, c.from);
        EXPECT_EQ(log.lines.size(), 1u) << c.color << "/" << c.from;
    }
}

// Every move from every place with any die value: the route ends on the route, its last place
// is the square of its end index, and a die value always moves the aeroplane. Step counts far
// beyond a die must still stay inside the table.
TEST(MapDataMoveProperties, EveryMoveStaysOnTheRouteAndEndsOnItsLastPlace) {
    const std::vector<std::vector<int>> blockedLists = {{}, {5, 18, 30, 44}, {0, 13, 26, 39, 49, 10, 23, 36}};
    for (GAME_COLOR c : kAllColors) {
        std::set<int32_t> routeIds;
        for (int k = 0; k <= 56; ++k) routeIds.insert(map().getCellDataAtIndex(c, k).position);
        for (const auto& blocked : blockedLists) {
            for (int from = -1; from <= 56; ++from) {
                for (int steps = 1; steps <= 120; ++steps) {
                    const FlyRoute route = map().getFlyRoute(c, from, blocked, steps);
                    ASSERT_GE(route.endIndex, 0);
                    ASSERT_LE(route.endIndex, 56);
                    ASSERT_FALSE(route.positions.empty());
                    for (int32_t id : route.positions) ASSERT_TRUE(routeIds.count(id)) << id;
                    ASSERT_EQ(route.positions.back(), map().getCellDataAtIndex(c, route.endIndex).position)
                        << "colour " << c << " from " << from << " steps " << steps;
                    if (steps <= 6 && from >= 0) {
                        // A die value walks its squares plus at most two jumps or flights.
                        ASSERT_LE(route.positions.size(), static_cast<size_t>(steps) + 2);
                    }
                }
            }
        }
    }
}

}  // namespace
