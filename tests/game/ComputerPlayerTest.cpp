// The computer's fixed preferences: a position and a die value give one aeroplane.
//
// Each case sets green's four aeroplanes (and any rivals) on a board that is not on the stage,
// so nothing moves by itself; the die is rolled once with the case's value and the choice is
// read from green's computer player.
#include "game/Player.h"

#include <gtest/gtest.h>

#include "data/SoundEngine.h"
#include "game/GameBoard.h"
#include "tests/game/GameTestSupport.h"

namespace {

using gametest::GameFixture;

constexpr PlayerType C = PLAYER_TYPE_COMPUTER;
constexpr int kHangar = -1;
constexpr int kArrived = 99;  // marks an aeroplane as arrived in the tables below

struct Rival {
    GAME_COLOR color;
    int k;
    int ringSquare;  // ring position id
};

enum class Choice { Fly, LaunchOrFly };

struct PreferenceCase {
    const char* name;
    int planes[4];  // green's route indices, kHangar or kArrived
    std::vector<Rival> rivals;
    int die;
    Choice choice;
    int expected;  // green's aeroplane index, -1 for none
};

class ComputerPlayerTest : public GameFixture {
protected:
    // A board with four computer seats, off the stage, green's aeroplanes as given.
    Player* setUp(const PreferenceCase& c) {
        setSeats(C, C, C, C);
        GameBoard* b = GameBoard::getInstance();
        for (int k = 0; k < 4; ++k) {
            if (c.planes[k] == kArrived) {
                plane(GAME_COLOR_GREEN, k)->reachTarget();
            } else {
                place(GAME_COLOR_GREEN, k, c.planes[k]);
            }
        }
        for (const Rival& r : c.rivals) place(r.color, r.k, (r.ringSquare - 13 * r.color + 52) % 52 + 1);
        scriptDice({c.die});
        b->shakeDice();
        EXPECT_EQ(b->getCurrentDiceNumber(), c.die);
        return player(GAME_COLOR_GREEN);
    }
    int indexOf(const AirPlane* chosen) {
        const auto& planes = player(GAME_COLOR_GREEN)->getPlanes();
        for (int k = 0; k < 4; ++k) {
            if (planes[k].get() == chosen) return k;
        }
        return -1;
    }
};

TEST_F(ComputerPlayerTest, PreferencesPickTheSameAeroplaneForTheSamePositionAndDie) {
    const GAME_COLOR Y = GAME_COLOR_YELLOW, R = GAME_COLOR_RED;
    const PreferenceCase cases[] = {
        {"high launch face advances the leader", {23, kHangar, kHangar, kHangar}, {}, 6, Choice::LaunchOrFly, 0},
        {"low launch face launches", {23, kHangar, kHangar, kHangar}, {}, 1, Choice::LaunchOrFly, 1},
        {"own-colour landing beats the leader", {40, 14, kHangar, kHangar}, {}, 4, Choice::Fly, 1},
        {"reaching the terminal", {52, 54, kHangar, kHangar}, {}, 2, Choice::Fly, 1},
        {"home column only: deepest end", {51, 52, kHangar, kHangar}, {}, 3, Choice::Fly, 1},
        {"tie for the furthest: the earlier", {kHangar, 20, 20, kHangar}, {}, 1, Choice::Fly, 1},
        {"sharing a square with a rival comes first", {55, kHangar, 5, kHangar}, {{R, 0, 4}}, 1, Choice::Fly, 2},
        {"terminal beats an own-colour landing", {2, 52, kHangar, kHangar}, {}, 4, Choice::Fly, 1},
        {"entering the home column counts as own colour", {48, 30, kHangar, kHangar}, {}, 4, Choice::Fly, 0},
        {"a preferred move beats a low launch face", {7, kHangar, kHangar, kHangar}, {}, 3, Choice::LaunchOrFly, 0},
        {"low launch face without a preferred move", {8, kHangar, kHangar, kHangar}, {}, 3, Choice::LaunchOrFly, 1},
        {"low launch face with nothing in the hangar", {8, 12, 13, 36}, {}, 3, Choice::LaunchOrFly, 3},
        {"high launch face with nothing on the ring",
         {kHangar, kArrived, kHangar, kArrived},
         {},
         5,
         Choice::LaunchOrFly,
         0},
        {"a rival stack spoils a jump in the look-ahead",
         {10, 2, kHangar, kHangar},
         {{Y, 0, 10}, {Y, 1, 10}},
         4,
         Choice::Fly,
         1},
        {"without the stack the same jump is taken", {10, 2, kHangar, kHangar}, {{Y, 0, 10}}, 4, Choice::Fly, 0},
        {"arrived aeroplanes are never chosen", {kArrived, kArrived, kArrived, kHangar}, {}, 2, Choice::Fly, -1},
        {"last one out bounces in the home column", {kArrived, kArrived, 53, kArrived}, {}, 6, Choice::LaunchOrFly, 2},
        {"launch square counts as on the ring", {0, kHangar, kHangar, kHangar}, {}, 5, Choice::LaunchOrFly, 0},
    };
    for (const PreferenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        Player* green = setUp(c);
        AirPlane* chosen =
            c.choice == Choice::Fly ? green->chooseFlyPlaneByComputer() : green->chooseLaunchOrFlyPlaneByComputer();
        EXPECT_EQ(indexOf(chosen), c.expected);
        // Asking again changes nothing: the choice is a pure function of the position.
        AirPlane* again =
            c.choice == Choice::Fly ? green->chooseFlyPlaneByComputer() : green->chooseLaunchOrFlyPlaneByComputer();
        EXPECT_EQ(again, chosen);
        GameBoard::releaseInstance();
    }
}

TEST_F(ComputerPlayerTest, SinglePreferencesOnOnePosition) {
    // Green: 0 at index 46 (die 4 lands on 50, own colour), 1 at 23, 2 in the hangar, 3 at 51.
    const PreferenceCase position = {"", {46, 23, kHangar, 51}, {}, 4, Choice::Fly, 0};
    Player* green = setUp(position);
    EXPECT_EQ(indexOf(green->chooseBestMovePlaneByComputer()), 0);
    EXPECT_EQ(indexOf(green->chooseStraightForwardPlaneByComputer()), 0);
    EXPECT_EQ(indexOf(green->chooseLaunchPlane()), 2);
    EXPECT_EQ(indexOf(green->choosePlaneNearestTerminal()), 3);  // 51 + 4 = 55
    const auto movable = green->getCanMovePlanes();
    ASSERT_EQ(movable.size(), 3u);
    EXPECT_EQ(indexOf(movable[0].get()), 0);
    EXPECT_EQ(indexOf(movable[1].get()), 1);
    EXPECT_EQ(indexOf(movable[2].get()), 3);
    EXPECT_FALSE(green->isAllPlaneReachTarget());
}

TEST_F(ComputerPlayerTest, ComputerWithNothingToMoveOnANonLaunchFaceLosesTheTurn) {
    setSeats(C, PLAYER_TYPE_NONE, C, PLAYER_TYPE_NONE);
    setFlyNumber(3);
    makeBoard();
    scriptDice({4});
    run(0.1f + 0.8f + 1.52f);
    EXPECT_EQ(player(GAME_COLOR_GREEN)->getPlayerState(), PLAYER_STATE_DONE);
    EXPECT_EQ(toasts(), std::vector<std::string>{gametest::kTextCannotFly});
    EXPECT_EQ(soundCount(SoundEngine::kEffectAlert), 1);
}

}  // namespace
