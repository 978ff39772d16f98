// Whole games of four computer seats through the real board, with the rules' invariants
// (GameInvariants) checked after every move and at every turn.
#include "game/GameSimulation.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>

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

TEST(GameSimulation, DescribeNamesTheWinnerByColour) {
    EXPECT_EQ(GameSimulation::describe({7, GAME_COLOR_YELLOW, 301, 220, 0}),
              "game 7 winner yellow turns 301 moves 220");
    EXPECT_EQ(GameSimulation::describe({1, GAME_COLOR_BLUE, 5, 4, 0}), "game 1 winner blue turns 5 moves 4");
}

}  // namespace
