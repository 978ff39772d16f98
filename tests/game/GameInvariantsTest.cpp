// The rules checker of the simulation mode: a sound board passes, each kind of broken rule is
// caught and described, and a short run of whole games (the soak's short form) breaks none.
#include "game/GameInvariants.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/Log.h"
#include "game/GameSimulation.h"
#include "game/MapData.h"
#include "tests/game/GameTestSupport.h"

namespace {

using gametest::GameFixture;

constexpr PlayerType C = PLAYER_TYPE_COMPUTER;
constexpr PlayerType N = PLAYER_TYPE_NONE;

// Route index on `color`'s route (0..50) of the square at `otherIndex` of `other`'s route.
int sameSquareIndex(GAME_COLOR color, GAME_COLOR other, int otherIndex) {
    const int square = MapData::getInstance()->getCellDataAtIndex(other, otherIndex).position;
    // Routes of different colours reach the same square at different indexes, so the square's
    // position is looked up and searched for on the other route. The result is -1 if none of the
    // indexes 0 to 50 matches.
    for (int i = 0; i <= 50; ++i) {
        if (MapData::getInstance()->getCellDataAtIndex(color, i).position == square) return i;
    }
    return -1;
}

class GameInvariantsTest : public GameFixture {
protected:
    // Four computer seats, everyone done with a move of green's aeroplane 0 just ended.
    GameBoard* makeFourSeatBoard() {
        setSeats(C, C, C, C);
        GameBoard* b = makeBoard();
        // The checker demands that the moving player is done when a move ends. A fresh board has
        // not played a turn, so the state is set by hand.
        for (const auto& p : b->getPlayers()) p->setPlayerState(PLAYER_STATE_DONE);
        rules.newGame(1);
        return b;
    }
    // The event is passed straight to the checker without playing a move. The check looks at the
    // whole board, so ending a move of green also finds a fault in another colour.
    void endMove(GAME_COLOR color, int k = 0) { rules.onMoveEnded(*board(), *player(color), *plane(color, k)); }
    bool saw(const std::string& part) const {
        for (const auto& l : rules.violationLines()) {
            if (l.find(part) != std::string::npos) return true;
        }
        return false;
    }

    GameInvariants rules;
};

TEST_F(GameInvariantsTest, ASoundBoardBreaksNoRule) {
    makeFourSeatBoard();
    place(GAME_COLOR_GREEN, 0, 10);
    place(GAME_COLOR_GREEN, 1, 10);  // a stack of one colour is fine
    // Index 56 is the terminal and the highest one allowed.
    place(GAME_COLOR_RED, 2, 56);
    plane(GAME_COLOR_BLUE, 3)->reachTarget();
    endMove(GAME_COLOR_GREEN);
    // The text after << is evaluated only when the assertion fails, and then there is at least one
    // line for front() to return.
    EXPECT_EQ(rules.violations(), 0) << rules.violationLines().front();
    EXPECT_EQ(rules.boardChecks(), 1);
}

TEST_F(GameInvariantsTest, EveryBrokenBoardRuleIsCaughtAndNamed) {
    struct Case {
        const char* name;
        std::function<void()> breakIt;
        const char* says;
    };
    const Case cases[] = {
        {"two colours on one square",
         [&] {
             place(GAME_COLOR_GREEN, 0, 10);
             // Green's index 10 is translated into yellow's index for the same square, because the
             // rule compares squares and not indexes.
             place(GAME_COLOR_YELLOW, 1, sameSquareIndex(GAME_COLOR_YELLOW, GAME_COLOR_GREEN, 10));
         },
         "holds 2 colours"},
        {"route index past the terminal", [&] { plane(GAME_COLOR_RED, 1)->setRouteIndex(57); },
         "red aeroplane 1 holds route index 57"},
        {"arrived but still on its route",
         [&] {
             // The order matters: arriving sets the flag, and the index set afterwards contradicts
             // it.
             plane(GAME_COLOR_BLUE, 2)->reachTarget();
             plane(GAME_COLOR_BLUE, 2)->setRouteIndex(20);
         },
         "arrived but holds route index 20"},
        {"off the board picture", [&] { plane(GAME_COLOR_YELLOW, 3)->removeFromParent(); },
         "yellow aeroplane 3 is not on the board picture"},
        {"the player not done", [&] { player(GAME_COLOR_GREEN)->setPlayerState(PLAYER_STATE_PLAYING); },
         "the player is not done"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new checker for each case lets the test demand exactly one violation, so a broken rule
        // must not set off a second one.
        rules = GameInvariants();
        makeFourSeatBoard();
        c.breakIt();
        endMove(GAME_COLOR_GREEN);
        EXPECT_EQ(rules.violations(), 1);
        // This assertion can also fail with no violation recorded, so the list is tested for being
        // empty before front() is called.
        EXPECT_TRUE(saw(c.says)) << (rules.violationLines().empty() ? "" : rules.violationLines().front());
        // The next case on a board of its own.
        board()->removeFromParent();
        GameBoard::releaseInstance();
    }
}

TEST_F(GameInvariantsTest, AnArrivedAeroplaneNeverLeavesHome) {
    makeFourSeatBoard();
    plane(GAME_COLOR_RED, 0)->reachTarget();
    endMove(GAME_COLOR_RED);
    EXPECT_EQ(rules.violations(), 0);
    board()->restartGame();  // red's aeroplane is back in its hangar, but no new game was announced
    // The restart puts the players back to waiting. Without this the checker would also report
    // that the player is not done.
    for (const auto& p : board()->getPlayers()) p->setPlayerState(PLAYER_STATE_DONE);
    endMove(GAME_COLOR_RED);
    EXPECT_TRUE(saw("red lost an arrived aeroplane"));
    // A new game starts the count again.
    rules.newGame(2);
    // newGame() forgets how many aeroplanes had arrived but keeps the running total of violations,
    // so the test compares with the count from before the move.
    const int before = rules.violations();
    endMove(GAME_COLOR_RED);
    EXPECT_EQ(rules.violations(), before);
}

TEST_F(GameInvariantsTest, TurnsGoToTheNextOccupiedSeatUnlessTheDieShowedSix) {
    setSeats(C, N, C, C);  // red's seat is empty
    makeBoard();
    rules.newGame(1);
    // A six would allow the same player again and change the order expected below. The checker is
    // not attached to the board here, so it sees just the turns this test reports.
    ASSERT_NE(board()->getCurrentDiceNumber(), 6);
    rules.onTurnBegan(*board(), *player(GAME_COLOR_GREEN));
    rules.onTurnBegan(*board(), *player(GAME_COLOR_YELLOW));  // skips the empty seat
    rules.onTurnBegan(*board(), *player(GAME_COLOR_BLUE));
    rules.onTurnBegan(*board(), *player(GAME_COLOR_GREEN));  // round again
    EXPECT_EQ(rules.violations(), 0) << rules.violationLines().front();
    rules.onTurnBegan(*board(), *player(GAME_COLOR_BLUE));
    EXPECT_TRUE(saw("the turn went to blue instead of yellow"));
    // After a wrong turn the checker goes on from the player who actually got it. Blue was
    // reported in place of yellow, so the next one expected is green.
    rules.onTurnBegan(*board(), *player(GAME_COLOR_BLUE));  // the same player again without a six
    EXPECT_TRUE(saw("the turn went to blue instead of green"));
    EXPECT_EQ(rules.turns(), 6);

    // After a six the same player rolls again.
    scriptDice({6});
    board()->getDice()->randomADiceNumber();
    // The die's number is read only after the full roll duration, with 0.1 s to spare.
    run(RandomDice::kRollDuration + 0.1f);
    ASSERT_EQ(board()->getCurrentDiceNumber(), 6);
    const int before = rules.violations();
    rules.onTurnBegan(*board(), *player(GAME_COLOR_BLUE));
    EXPECT_EQ(rules.violations(), before);
    rules.onTurnBegan(*board(), *player(GAME_COLOR_GREEN));
    EXPECT_TRUE(saw("the turn went to green instead of blue"));
}

TEST_F(GameInvariantsTest, AMoveIsOneOwnAeroplaneNotHomeAlongARoute) {
    makeFourSeatBoard();
    FlyRoute route;
    route.positions = {1, 2, 3};
    rules.onTurnBegan(*board(), *player(GAME_COLOR_GREEN));
    rules.onMoveStarted(*board(), *player(GAME_COLOR_GREEN), *plane(GAME_COLOR_GREEN, 0), route);
    EXPECT_EQ(rules.violations(), 0);
    rules.onMoveStarted(*board(), *player(GAME_COLOR_GREEN), *plane(GAME_COLOR_GREEN, 1), route);
    EXPECT_TRUE(saw("a second move in one turn"));
    // A new turn allows one move again, so the next fault is judged by itself.
    rules.onTurnBegan(*board(), *player(GAME_COLOR_RED));
    rules.onMoveStarted(*board(), *player(GAME_COLOR_RED), *plane(GAME_COLOR_BLUE, 0), route);
    EXPECT_TRUE(saw("red moved an aeroplane of blue"));
    rules.onTurnBegan(*board(), *player(GAME_COLOR_YELLOW));
    plane(GAME_COLOR_YELLOW, 2)->reachTarget();
    // This single call breaks two rules, an arrived aeroplane and an empty route, and both are
    // reported. Faulty moves are counted too, which makes four.
    rules.onMoveStarted(*board(), *player(GAME_COLOR_YELLOW), *plane(GAME_COLOR_YELLOW, 2), FlyRoute());
    EXPECT_TRUE(saw("an aeroplane that had arrived moved"));
    EXPECT_TRUE(saw("a move along an empty route"));
    EXPECT_EQ(rules.moves(), 4);
}

TEST_F(GameInvariantsTest, TheWinnerIsTheCurrentPlayerWithEveryAeroplaneHome) {
    makeFourSeatBoard();
    ASSERT_EQ(board()->getCurrentPlayer()->getPlayerColor(), GAME_COLOR_GREEN);
    for (int k = 0; k < 4; ++k) plane(GAME_COLOR_GREEN, k)->reachTarget();
    rules.onGameOver(*board(), GAME_COLOR_GREEN);
    EXPECT_EQ(rules.violations(), 0) << rules.violationLines().front();
    // Naming red breaks three rules at once: green is the current player, red's aeroplanes are
    // still out, and green, now a loser, has all four home.
    rules.onGameOver(*board(), GAME_COLOR_RED);
    EXPECT_TRUE(saw("the winner red is not the current player"));
    EXPECT_TRUE(saw("the winner has an aeroplane out"));
    EXPECT_TRUE(saw("the loser green has every aeroplane home"));
    EXPECT_EQ(rules.gamesOver(), 2);
}

// Keeps the simulation's log lines off the console.
struct QuietLog {
    QuietLog() : previous(engine::setLogSink([](const std::string&) {})) {}
    // Restoring in the destructor also covers a test that an ASSERT leaves early.
    ~QuietLog() { engine::setLogSink(previous); }
    engine::LogSink previous;
};

TEST(GameInvariantsRun, WholeSimulatedGamesBreakNoRule) {
    QuietLog quiet;
    GameInvariants rules;
    int moves = 0;
    {
        // The inner block destroys the simulation, which was given a pointer to the checker,
        // before the totals are read. The fixed seed makes each run play the same games.
        GameSimulation simulation(424242u);
        simulation.setExtraObserver(&rules);
        for (int g = 1; g <= 30; ++g) {
            rules.newGame(g);
            auto game = simulation.playNextGame();
            ASSERT_TRUE(game) << "game " << g << " did not end";
            moves += game->moves;
        }
    }
    EXPECT_EQ(rules.violations(), 0) << rules.violationLines().front();
    EXPECT_EQ(rules.gamesOver(), 30);
    EXPECT_EQ(rules.moves(), moves);
    // The board is checked once for each move, so equal counts show that no move ended unchecked.
    EXPECT_EQ(rules.boardChecks(), moves);
}

}  // namespace
