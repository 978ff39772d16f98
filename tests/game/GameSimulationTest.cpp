// Whole games of four computer seats through the real board, with the rules' invariants
// checked after every move and at every turn.
#include "game/GameSimulation.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <optional>
#include <set>

#include "engine/Log.h"
#include "game/MapData.h"

namespace {

constexpr int kGames = 200;

// Checks the invariants of the board as the simulation reports its events.
class InvariantChecker : public GameBoardObserver {
public:
    void onTurnBegan(GameBoard& board, Player& player) override {
        const GAME_COLOR color = player.getPlayerColor();
        if (lastTurn_) {
            // Another turn for the same colour only after a six; else the next seat.
            if (board.getCurrentDiceNumber() == 6) {
                EXPECT_EQ(color, *lastTurn_) << where();
            } else {
                EXPECT_EQ(color, (*lastTurn_ + 1) % kColorCount) << where();
            }
        }
        lastTurn_ = color;
        movesThisTurn_ = 0;
        ++turns;
    }
    void onMoveStarted(GameBoard&, Player& player, AirPlane& plane, const FlyRoute& route) override {
        EXPECT_EQ(++movesThisTurn_, 1) << where();
        EXPECT_EQ(plane.getPlaneColor(), player.getPlayerColor()) << where();
        EXPECT_FALSE(plane.getReachTarget()) << where();
        EXPECT_FALSE(route.positions.empty()) << where();
        ++moves;
    }
    void onMoveEnded(GameBoard& board, Player& player, AirPlane&) override {
        check(board);
        EXPECT_TRUE(player.getPlayerState() == PLAYER_STATE_DONE || board.getGameState() == GAME_STATE_OVER)
            << where();
    }
    void onGameOver(GameBoard& board, GAME_COLOR winner) override {
        Player* current = board.getCurrentPlayer();
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(current->getPlayerColor(), winner);
        EXPECT_TRUE(current->isAllPlaneReachTarget());
        for (const auto& p : board.getPlayers()) {
            if (p.get() != current) {
                EXPECT_FALSE(p->isAllPlaneReachTarget()) << where();
            }
        }
        ++gamesOver;
    }
    // A new game starts: the turn order starts again with green.
    void newGame(int number) {
        game_ = number;
        lastTurn_.reset();
        arrived_.fill(0);
    }

    int turns = 0;
    int moves = 0;
    int gamesOver = 0;
    int checks = 0;

private:
    void check(GameBoard& board) {
        ++checks;
        ASSERT_EQ(board.getPlayers().size(), 4u) << where();
        std::map<int, std::set<int>> colorsOnSquare;
        int planes = 0;
        for (const auto& p : board.getPlayers()) {
            ASSERT_EQ(p->getPlanes().size(), 4u) << where();
            int arrived = 0;
            for (const auto& a : p->getPlanes()) {
                ++planes;
                EXPECT_EQ(a->getParent(), board.getBoardSprite()) << where();
                const int index = a->getRouteIndex();
                if (a->getReachTarget()) {
                    ++arrived;
                    EXPECT_EQ(index, -1) << where();
                    continue;
                }
                EXPECT_GE(index, -1) << where();
                EXPECT_LE(index, 56) << where();
                if (index >= 0 && index <= 56) {
                    const int square = MapData::getInstance()->getCellDataAtIndex(a->getPlaneColor(), index).position;
                    colorsOnSquare[square].insert(a->getPlaneColor());
                }
            }
            // Arrival is final.
            EXPECT_GE(arrived, arrived_[p->getPlayerColor()]) << where();
            arrived_[p->getPlayerColor()] = arrived;
        }
        EXPECT_EQ(planes, 16) << where();
        for (const auto& [square, colors] : colorsOnSquare) {
            EXPECT_EQ(colors.size(), 1u) << "square " << square << " " << where();
        }
    }
    std::string where() const { return "in game " + std::to_string(game_) + " after move " + std::to_string(moves); }

    int game_ = 0;
    std::optional<GAME_COLOR> lastTurn_;
    int movesThisTurn_ = 0;
    std::array<int, kColorCount> arrived_{};
};

// Keeps the simulation's log lines (the atlas notice, the board's restarts) off the console.
struct QuietLog {
    QuietLog() : previous(engine::setLogSink([this](const std::string& l) { lines.push_back(l); })) {}
    ~QuietLog() { engine::setLogSink(previous); }
    std::vector<std::string> lines;
    engine::LogSink previous;
};

TEST(GameSimulation, HundredsOfComputerGamesEndWithTheRulesHeldAfterEveryMove) {
    QuietLog quiet;
    InvariantChecker checker;
    GameSimulation simulation(20261230u);
    simulation.setExtraObserver(&checker);
    std::array<int, kColorCount> wins{};
    for (int g = 1; g <= kGames; ++g) {
        checker.newGame(g);
        const int turnsBefore = checker.turns;
        const int movesBefore = checker.moves;
        std::optional<SimulatedGame> game = simulation.playNextGame();
        ASSERT_TRUE(game) << "game " << g << " did not end";
        EXPECT_EQ(game->number, g);
        EXPECT_EQ(game->turns, checker.turns - turnsBefore);
        EXPECT_EQ(game->moves, checker.moves - movesBefore);
        // Sixteen aeroplanes need at least one launch and a few moves each.
        EXPECT_GE(game->moves, 4 * 4 * 2);
        ++wins[game->winner];
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_EQ(checker.gamesOver, kGames);
    EXPECT_GE(checker.checks, checker.moves);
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
    EXPECT_EQ(GameSimulation::describe({7, GAME_COLOR_YELLOW, 301, 220, 0}), "game 7 winner yellow turns 301 moves 220");
    EXPECT_EQ(GameSimulation::describe({1, GAME_COLOR_BLUE, 5, 4, 0}), "game 1 winner blue turns 5 moves 4");
}

}  // namespace
