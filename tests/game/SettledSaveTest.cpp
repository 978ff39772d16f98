// A saved game is always a settled position. Home is pressed at every frame of a move (from the
// frame it starts to the next turn) and the game is resumed from the store; the resumed board
// must stand exactly where the uninterrupted move settles (squares, captures, arrivals, whose
// turn), and play on from there to a winner without two colours ever sharing a square.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "data/GameData.h"
#include "game/GameBoard.h"
#include "game/GameInvariants.h"
#include "game/MapData.h"
#include "tests/game/GameTestSupport.h"

namespace {

using gametest::GameFixture;
using gametest::RecordingObserver;
using Kind = RecordingObserver::Kind;

constexpr PlayerType C = PLAYER_TYPE_COMPUTER;

// Where every aeroplane stands, and whose turn it is.
struct Position {
    std::map<int, int> routeIndex;  // airport number -> route index
    std::map<int, bool> arrived;    // airport number -> arrived
    GAME_COLOR turn = GAME_COLOR_GREEN;

    bool operator==(const Position& o) const {
        return routeIndex == o.routeIndex && arrived == o.arrived && turn == o.turn;
    }
};

std::ostream& operator<<(std::ostream& out, const Position& p) {
    out << "turn " << p.turn << ":";
    for (const auto& [airport, index] : p.routeIndex) {
        out << " " << airport << "=" << (p.arrived.at(airport) ? std::string("home") : std::to_string(index));
    }
    return out;
}

// One aeroplane placed before the move: colour, its index among the colour's four, route index
// (-1 hangar, 99 arrived).
struct Placed {
    GAME_COLOR color;
    int k;
    int index;
};
constexpr int kHome = 99;

struct MoveCase {
    const char* name;
    std::vector<Placed> placed;
    int die;                   // green's roll; green moves the only aeroplane it can
    std::vector<int> squares;  // the squares the move passes (position ids)
    bool wins;                 // the move brings green's last aeroplane home
};

class SettledSaveTest : public GameFixture {
protected:
    // Four computer seats, a fresh board with the case's aeroplanes; green's roll is scripted,
    // later rolls come from the seeded generator.
    GameBoard* setUpMove(const MoveCase& c, uint32_t seed) {
        setSeats(C, C, C, C);
        setFlyNumber(3);  // only a six launches
        GameData::getInstance()->clearGameData();
        GameBoard* b = makeBoard();
        for (const Placed& p : c.placed) {
            if (p.index == kHome) {
                plane(p.color, p.k)->reachTarget();
            } else {
                place(p.color, p.k, p.index);
            }
        }
        const int die = c.die;
        RandomDice::seedRandom(seed);
        RandomDice::setValueSource([die] { return die; });
        b->setObserver(&observer_);
        return b;
    }

    // Steps until green's move starts; after it, the die's own generator rolls.
    bool startMove() {
        if (runUntil([&] { return !observer_.of(Kind::MoveStarted).empty(); }, 5) < 0) return false;
        RandomDice::setValueSource({});
        return true;
    }

    Position positionOf(GameBoard* b) const {
        Position p;
        for (const auto& player : b->getPlayers()) {
            for (const auto& a : player->getPlanes()) {
                p.routeIndex[a->getAirportNumber()] = a->getRouteIndex();
                p.arrived[a->getAirportNumber()] = a->getReachTarget();
            }
        }
        if (b->getCurrentPlayer()) p.turn = b->getCurrentPlayer()->getPlayerColor();
        return p;
    }

    void releaseBoard() {
        if (board()) {
            board()->setObserver(nullptr);
            board()->removeFromParent();
        }
        GameBoard::releaseInstance();
        observer_.entries.clear();
    }

    // No two colours on one ring or launch square.
    static std::string sharedSquare(GameBoard* b) {
        std::map<int, GAME_COLOR> owner;
        for (const auto& player : b->getPlayers()) {
            for (const auto& a : player->getPlanes()) {
                if (a->getReachTarget() || a->getRouteIndex() < 0) continue;
                const int square =
                    MapData::getInstance()->getCellDataAtIndex(a->getPlaneColor(), a->getRouteIndex()).position;
                auto [it, fresh] = owner.emplace(square, a->getPlaneColor());
                if (!fresh && it->second != a->getPlaneColor()) return "square " + std::to_string(square);
            }
        }
        return "";
    }

    RecordingObserver observer_{engine()};
};

const MoveCase kCases[] = {
    // Green 14 + 4: three steps, the jump on its colour, the shortcut flight and the jump after
    // it, landing on ring square 33 where a lone red aeroplane (red index 21) is captured.
    {"jump, flight and capture",
     {{GAME_COLOR_GREEN, 0, 14}, {GAME_COLOR_RED, 0, 21}, {GAME_COLOR_RED, 1, 30}, {GAME_COLOR_YELLOW, 2, 5}},
     4,
     {14, 15, 16, 17, 29, 33},
     false},
    // Green 54 + 2 arrives; another green aeroplane is still out.
    {"arrival", {{GAME_COLOR_GREEN, 0, 54}, {GAME_COLOR_GREEN, 1, 10}, {GAME_COLOR_BLUE, 3, 12}}, 2, {204, 205}, false},
    // Green 54 + 2 brings the last green aeroplane home: the game is won.
    {"winning arrival",
     {{GAME_COLOR_GREEN, 0, 54},
      {GAME_COLOR_GREEN, 1, kHome},
      {GAME_COLOR_GREEN, 2, kHome},
      {GAME_COLOR_GREEN, 3, kHome},
      {GAME_COLOR_RED, 2, 40}},
     2,
     {204, 205},
     true},
};

TEST_F(SettledSaveTest, HomeAtEveryFrameOfAMoveSavesThePositionTheMoveSettlesIn) {
    for (const MoveCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // The uninterrupted move, and where it settles: the position at the next turn (or at
        // the end of the game).
        constexpr uint32_t kSeed = 77;
        GameBoard* b = setUpMove(c, kSeed);
        ASSERT_TRUE(startMove());
        ASSERT_EQ(observer_.of(Kind::MoveStarted)[0].airport, 300);
        ASSERT_EQ(observer_.of(Kind::MoveStarted)[0].route.positions, c.squares);
        int frames = 0;
        while (observer_.of(Kind::TurnBegan).size() < 2 && observer_.of(Kind::GameOver).empty()) {
            engine().step();
            ASSERT_LT(++frames, 1000);
        }
        const Position settled = positionOf(b);
        ASSERT_EQ(b->getGameState() == GAME_STATE_OVER, c.wins);
        releaseBoard();

        // Home at each of those frames, then resume and play on.
        const int lastFrame = c.wins ? frames - 1 : frames;  // once the game is won, Home has nothing to save
        for (int k = 0; k < lastFrame; ++k) {
            SCOPED_TRACE("Home " + std::to_string(k) + " frames into the move");
            b = setUpMove(c, kSeed);
            ASSERT_TRUE(startMove());
            for (int f = 0; f < k; ++f) engine().step();
            ASSERT_TRUE(b->pauseTurn());
            auto saved = b->snapshotForHome();
            ASSERT_TRUE(saved.has_value());
            GameData::getInstance()->saveGameData(*saved);
            releaseBoard();
            GameData::releaseInstance();  // the next GameData reads the store, as a new launch would
            ASSERT_TRUE(GameData::getInstance()->getHaveInCompleteGame());

            GameInvariants rules;
            rules.newGame(1);
            GameBoard* resumed = makeBoard();
            resumed->setObserver(&rules);
            const Position atResume = positionOf(resumed);
            // The resumed board's first turn goes to the player whose turn was next; a won game
            // ends at the first tick.
            EXPECT_EQ(atResume, settled);
            EXPECT_EQ(sharedSquare(resumed), "");
            if (c.wins) {
                run(0.1f);
                EXPECT_EQ(rules.gamesOver(), 1);
                EXPECT_EQ(resumed->getGameState(), GAME_STATE_OVER);
            } else {
                RandomDice::seedRandom(kSeed + k);
                ASSERT_GE(runUntil([&] { return rules.gamesOver() == 1; }, 20000), 0) << "no winner";
                EXPECT_EQ(rules.violations(), 0) << (rules.violationLines().empty() ? "" : rules.violationLines()[0]);
                EXPECT_GT(rules.boardChecks(), 10);
            }
            resumed->setObserver(nullptr);
            releaseBoard();
        }
    }
}

}  // namespace
