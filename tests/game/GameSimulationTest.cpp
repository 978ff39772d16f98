// Whole games of four computer seats through the real board, with the rules' invariants
// (GameInvariants) checked after every move and at every turn.
#include "game/GameSimulation.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Log.h"
#include "game/GameInvariants.h"
#include "tests/support/LogCapture.h"

namespace {

constexpr int kGames = 200;

// Keeps the simulation's log lines (the atlas notice, the board's restarts) off the console.
using QuietLog = testsupport::LogCapture;

TEST(GameSimulation, HundredsOfComputerGamesEndWithTheRulesHeldAfterEveryMove) {
    QuietLog quiet;
    GameInvariants rules;
    GameSimulation simulation(20261230u);
    simulation.setExtraObserver(&rules);
    std::array<int, kColorCount> wins{};
    for (int g = 1; g <= kGames; ++g) {
        rules.newGame(g);
        const int turnsBefore = rules.turns();
        const int movesBefore = rules.moves();
        std::optional<SimulatedGame> game = simulation.playNextGame();
        ASSERT_TRUE(game) << "game " << g << " did not end";
        EXPECT_EQ(game->number, g);
        EXPECT_EQ(game->turns, rules.turns() - turnsBefore);
        EXPECT_EQ(game->moves, rules.moves() - movesBefore);
        // Sixteen aeroplanes need at least one launch and a few moves each.
        EXPECT_GE(game->moves, 4 * 4 * 2);
        ++wins[game->winner];
        if (rules.violations() > 0 || ::testing::Test::HasFailure()) break;
    }
    EXPECT_EQ(rules.violations(), 0) << ::testing::PrintToString(rules.violationLines());
    EXPECT_EQ(rules.gamesOver(), kGames);
    EXPECT_GE(rules.boardChecks(), rules.moves());
    // Every seat wins now and then.
    for (int c = 0; c < kColorCount; ++c) EXPECT_GT(wins[c], 0) << c;
}

TEST(GameSimulation, TheSameSeedPlaysTheSameGames) {
    QuietLog quiet;
    auto play = [](uint32_t seed) {
        std::vector<std::string> lines;
        GameSimulation simulation(seed);
        for (int g = 0; g < 3; ++g) {
            auto game = simulation.playNextGame();
            lines.push_back(game ? GameSimulation::describe(*game) : "stuck");
        }
        return lines;
    };
    const auto first = play(99);
    EXPECT_EQ(first, play(99));
    EXPECT_NE(first, play(100));
    EXPECT_EQ(first[0].rfind("game 1 winner ", 0), 0u) << first[0];
}

// Every board event with the virtual moment it happened at, in milliseconds.
class EventTimes : public GameBoardObserver {
public:
    std::vector<std::string> lines;

private:
    void add(const char* what, int color) {
        const double t = engine::Director::getInstance()->getTotalTime();
        lines.push_back(std::string(what) + " " + std::to_string(color) + " at " +
                        std::to_string(std::lround(t * 1000)));
    }
    void onTurnBegan(GameBoard&, Player& player) override { add("turn", player.getPlayerColor()); }
    void onMoveStarted(GameBoard&, Player& player, AirPlane& plane, const FlyRoute& route) override {
        add(("move " + std::to_string(plane.getAirportNumber()) + " to " + std::to_string(route.endIndex)).c_str(),
            player.getPlayerColor());
    }
    void onMoveEnded(GameBoard&, Player& player, AirPlane&) override { add("moved", player.getPlayerColor()); }
    void onGameOver(GameBoard&, GAME_COLOR winner) override { add("over", winner); }
};

// The clock's jumps (past frames without an event, and past the game loop's ticks while it has
// nothing to do) play the same games with every event at the same moment as stepping every frame.
TEST(GameSimulation, JumpingTheClockPlaysEveryEventAtItsSteppedMoment) {
    QuietLog quiet;
    std::vector<std::string> events[2];
    for (int every = 0; every < 2; ++every) {
        EventTimes times;
        GameSimulation simulation(7u);
        simulation.setStepEveryFrame(every == 1);
        simulation.setExtraObserver(&times);
        for (int g = 0; g < 2; ++g) ASSERT_TRUE(simulation.playNextGame()) << g;
        events[every] = std::move(times.lines);
    }
    ASSERT_GT(events[0].size(), 200u);
    ASSERT_EQ(events[0].size(), events[1].size());
    for (std::size_t i = 0; i < events[0].size(); ++i) ASSERT_EQ(events[0][i], events[1][i]) << "event " << i;
}

TEST(GameSimulation, DescribeNamesTheWinnerByColour) {
    EXPECT_EQ(GameSimulation::describe({7, GAME_COLOR_YELLOW, 301, 220, 0}),
              "game 7 winner yellow turns 301 moves 220");
    EXPECT_EQ(GameSimulation::describe({1, GAME_COLOR_BLUE, 5, 4, 0}), "game 1 winner blue turns 5 moves 4");
}

}  // namespace
