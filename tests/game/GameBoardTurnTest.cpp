// The turn engine of the board: creation, the road of a turn and its timings, the six rule,
// seat order, launch faces, resuming, pausing, game over and restart.
#include "game/GameBoard.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "data/GameData.h"
#include "data/SoundEngine.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "game/BoardGeometry.h"
#include "tests/game/GameTestSupport.h"

namespace {

using gametest::GameFixture;
using gametest::RecordingObserver;
using Kind = RecordingObserver::Kind;

constexpr PlayerType H = PLAYER_TYPE_HUMAN;
constexpr PlayerType C = PLAYER_TYPE_COMPUTER;
constexpr PlayerType N = PLAYER_TYPE_NONE;
// Timings are compared in seconds, so this allows an error of one millisecond either way.
constexpr double kTol = 1e-3;

// Each test builds a board, drives virtual time with run() or runUntil(), and then compares what
// the observer, the sound record and the board's getters report. The observer belongs to the
// fixture and outlives the boards, so its entries add up across all boards made within one test.
class GameBoardTurnTest : public GameFixture {
protected:
    // The observer is a member of this class and is destroyed before the base fixture, so the
    // board must let go of it first. The null check covers a test that has no board left at this
    // point.
    void TearDown() override {
        if (board()) board()->setObserver(nullptr);
        GameFixture::TearDown();
    }
    // The observer is attached only after the board exists, so nothing that happens during
    // creation is recorded. The first turn is not missed, because it begins 0.1 s later.
    GameBoard* makeObservedBoard() {
        GameBoard* b = makeBoard();
        b->setObserver(&observer_);
        return b;
    }
    std::size_t turns() const { return observer_.of(Kind::TurnBegan).size(); }
    std::size_t movesEnded() const { return observer_.of(Kind::MoveEnded).size(); }

    RecordingObserver observer_{engine()};
};

TEST_F(GameBoardTurnTest, CreationLaysOutTheRowBelowTheBoardAndParksEveryAeroplane) {
    setSeats(H, N, C, N);
    GameBoard* b = makeObservedBoard();
    EXPECT_EQ(b->getGameState(), GAME_STATE_PLAYING);
    EXPECT_EQ(b->getBoardSize(), engine::Size(700, 700));
    EXPECT_EQ(b->getBoardSprite()->getPosition(), engine::Vec2(0, 0));
    // The offsets are fractions of the 700-point board measured from its centre. The die sits at y
    // = -0.6 * 700 = -420 and the current-player sprite at x = -0.22 * 700 = -154 on the same row.
    EXPECT_EQ(b->getDice()->getPosition(), engine::Vec2(0, -0.6f * 700));
    EXPECT_EQ(b->getCurrentPlaneSprite()->getPosition(), engine::Vec2(-0.22f * 700, -0.6f * 700));
    EXPECT_EQ(b->getPositionMap().size(), static_cast<std::size_t>(kBoardPositionCount));
    EXPECT_EQ(b->getPositionMap().at(100), engine::Vec2(0.24f * 700, 0.04f * 700));

    ASSERT_EQ(b->getPlayers().size(), 2u);
    // Players are stored without gaps for empty seats. With red's seat empty, yellow is entry 1
    // here although it holds the third seat, so a player index must not be used as a colour.
    EXPECT_EQ(b->getPlayers()[0]->getPlayerColor(), GAME_COLOR_GREEN);
    EXPECT_FALSE(b->getPlayers()[0]->getIsAI());
    EXPECT_EQ(b->getPlayers()[1]->getPlayerColor(), GAME_COLOR_YELLOW);
    EXPECT_TRUE(b->getPlayers()[1]->getIsAI());
    EXPECT_EQ(b->getCurrentPlayerIndex(), 0);
    for (const auto& p : b->getPlayers()) {
        for (int k = 0; k < 4; ++k) {
            AirPlane* plane = p->getPlanes()[k].get();
            EXPECT_EQ(plane->getAirportNumber(), hangarPositionId(p->getPlayerColor(), k));
            EXPECT_EQ(plane->getParent(), b->getBoardSprite());
            EXPECT_EQ(plane->getPosition(), b->pointOf(plane->getAirportNumber()));
            EXPECT_EQ(plane->getRouteIndex(), -1);
        }
    }
    // The first tick, 0.1 s after the board enters the stage, gives green the die.
    run(0.08f);
    // The two runs bracket the tick: no turn after 0.08 s, exactly one after 0.10 s.
    EXPECT_EQ(turns(), 0u);
    run(0.02f);
    ASSERT_EQ(turns(), 1u);
    EXPECT_NEAR(observer_.entries[0].time, 0.1, kTol);
    EXPECT_TRUE(b->getDice()->getCanClick());
    EXPECT_TRUE(b->getCurrentPlaneSprite()->isFrameDisplayed(
        engine::SpriteFrameCache::getInstance().getSpriteFrameByName("game_plane_0_0.png").get()));
}

TEST_F(GameBoardTurnTest, LaunchSettingChoosesTheLaunchFaces) {
    struct Case {
        FlyNumber setting;
        std::vector<int> faces;
    };
    // Settings 0 to 3 each choose a set of faces. Values outside that range, here 4 and -1, give
    // an empty list, so no roll can launch an aeroplane.
    const Case cases[] = {{0, {1, 3, 5}}, {1, {2, 4, 6}}, {2, {5, 6}}, {3, {6}}, {4, {}}, {-1, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        setSeats(C, C, N, N);
        setFlyNumber(c.setting);
        GameBoard* b = makeBoard();
        EXPECT_EQ(b->getLaunchFaces(), c.faces);
        // The board is a single shared instance. It has to leave the scene and be released before
        // the next case, so that makeBoard() builds one with the new launch setting.
        b->removeFromParent();
        GameBoard::releaseInstance();
    }
}

// A computer's turn on a board where only aeroplane 0 of green may be out.
struct TimingCase {
    const char* name;
    int start;  // route index of green's aeroplane 0 (-1: hangar)
    FlyNumber launch;
    int die;
    // This counts the positions in the route, which can differ from the die. From index 3 a roll
    // of 3 passes four: three steps and the landing square of the jump. From index 53 a six goes
    // 54, 55, 56 and back 55, 54, 53, which is six.
    int squares;  // squares the move passes
};

TEST_F(GameBoardTurnTest, ComputerTurnRollsAfterPauseReportsAfterRollAndMovesAtPointFourPerSquare) {
    const TimingCase cases[] = {
        {"launch", -1, 3, 6, 1},
        {"two steps", 3, 3, 2, 2},
        {"steps and a jump", 3, 3, 3, 4},
        {"jump, flight and jump", 14, 3, 4, 6},
        {"bounce in the home column", 53, 4, 6, 6},  // no launch faces: the six moves the aeroplane out
    };
    for (const TimingCase& c : cases) {
        SCOPED_TRACE(c.name);
        setSeats(C, N, N, N);
        setFlyNumber(c.launch);
        GameBoard* b = makeObservedBoard();
        if (c.start >= 0) place(GAME_COLOR_GREEN, 0, c.start);
        scriptDice({c.die});
        // Entries of the previous case would spoil the counts below. Clearing here loses nothing,
        // because the new board has not ticked yet.
        observer_.entries.clear();
        // The run covers the first tick (0.1), the computer's wait before rolling (0.8), the roll
        // with the pause after it (1.52) and 0.4 per square. The last 0.06 s lets the end of the
        // move be recorded while still only one turn has begun. For two squares that makes 3.28 s.
        const auto sounds = runRecordingSounds(0.1f + 0.8f + 1.52f + 0.4f * c.squares + 0.06f);

        const auto turnsBegan = observer_.of(Kind::TurnBegan);
        const auto started = observer_.of(Kind::MoveStarted);
        const auto ended = observer_.of(Kind::MoveEnded);
        const auto rolls = timesOf(sounds, SoundEngine::kEffectDice);
        ASSERT_EQ(turnsBegan.size(), 1u);
        ASSERT_EQ(rolls.size(), 1u);
        ASSERT_EQ(started.size(), 1u);
        ASSERT_EQ(ended.size(), 1u);
        EXPECT_NEAR(rolls[0] - turnsBegan[0].time, 0.8, kTol);
        // The die rolls for 0.72 s and the computer waits another 0.8 s before it moves, which
        // together are the 1.52 s used in the run above.
        EXPECT_NEAR(started[0].time - rolls[0], 0.72 + 0.8, kTol);
        EXPECT_EQ(started[0].route.positions.size(), static_cast<std::size_t>(c.squares));
        EXPECT_NEAR(ended[0].time - started[0].time, 0.4 * c.squares, kTol);
        // An aeroplane is identified by its hangar position, and 300 is green's aeroplane 0. This
        // shows that the computer picked the expected one.
        EXPECT_EQ(started[0].airport, 300);
        EXPECT_EQ(b->getPlayers()[0]->getPlayerState(), PLAYER_STATE_DONE);

        b->setObserver(nullptr);
        b->removeFromParent();
        GameBoard::releaseInstance();
    }
}

TEST_F(GameBoardTurnTest, PersonsTurnWaitsForTheDieAndThenForAPulsingAeroplane) {
    setSeats(H, N, C, N);
    setFlyNumber(0);
    GameBoard* b = makeObservedBoard();
    scriptDice({1});
    run(0.1f);
    ASSERT_EQ(turns(), 1u);
    EXPECT_TRUE(b->getDice()->getCanClick());
    // Five seconds without a sound or a new turn show that no timer rolls for a person. The turn
    // stays open until the die is tapped.
    auto waiting = runRecordingSounds(5);
    EXPECT_TRUE(waiting.empty());
    EXPECT_EQ(turns(), 1u);

    tapDice();
    EXPECT_EQ(soundCount(SoundEngine::kEffectDice), 1);
    run(1.52f);
    Player* green = player(GAME_COLOR_GREEN);
    // Setting 0 launches on 1, 3 and 5, so the scripted 1 makes all four parked aeroplanes
    // selectable. The die is locked at the same time, so it cannot be rolled twice in a turn.
    for (const auto& p : green->getPlanes()) EXPECT_TRUE(p->isSelectEnable());
    EXPECT_FALSE(b->getDice()->getCanClick());
    run(3);
    EXPECT_TRUE(observer_.of(Kind::MoveStarted).empty());

    tapPlane(plane(GAME_COLOR_GREEN, 1));
    const auto started = observer_.of(Kind::MoveStarted);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].airport, 301);
    // A launch has a single position in its route, the launch square 100, which is why the move is
    // over 0.4 s later.
    EXPECT_EQ(started[0].route.positions, std::vector<int>{100});
    // One tap ends the choice for all four aeroplanes. The scale is checked because the pulse
    // changes it and could otherwise leave an aeroplane at the wrong size.
    for (const auto& p : green->getPlanes()) {
        EXPECT_FALSE(p->isSelectEnable());
        EXPECT_FLOAT_EQ(p->getScale(), 1.0f);
    }
    run(0.4f);
    EXPECT_EQ(movesEnded(), 1u);
    EXPECT_EQ(plane(GAME_COLOR_GREEN, 1)->getRouteIndex(), 0);
    EXPECT_EQ(plane(GAME_COLOR_GREEN, 1)->getPosition(), b->pointOf(100));
}

TEST_F(GameBoardTurnTest, SixThatCannotBeUsedStillGivesAnotherRoll) {
    setSeats(C, N, C, N);
    setFlyNumber(0);  // a six launches nothing
    makeObservedBoard();
    scriptDice({6, 2, 2});
    // The run stops as the third turn begins, before yellow has rolled. Only the six and the first
    // 2 have been used, and both find nothing to move, hence two alerts and two "cannot fly"
    // toasts. The last 2 is there for yellow and is not reached.
    ASSERT_GT(runUntil([&] { return turns() == 3; }), 0);
    EXPECT_EQ(observer_.turnColors(), (std::vector<GAME_COLOR>{GAME_COLOR_GREEN, GAME_COLOR_GREEN, GAME_COLOR_YELLOW}));
    EXPECT_EQ(toasts(),
              (std::vector<std::string>{gametest::kTextOnceMore, gametest::kTextCannotFly, gametest::kTextCannotFly}));
    EXPECT_EQ(soundCount(SoundEngine::kEffectAlert), 2);
    EXPECT_EQ(soundCount(SoundEngine::kEffectSix), 1);
    EXPECT_TRUE(observer_.of(Kind::MoveStarted).empty());
}

TEST_F(GameBoardTurnTest, PersonsSixShowsTheToastAndAfterTheMoveTheSamePersonRollsAgain) {
    setSeats(H, N, C, N);
    setFlyNumber(1);
    GameBoard* b = makeObservedBoard();
    scriptDice({6});
    run(0.1f);
    tapDice();
    run(1.52f);
    // The toast appears once the roll is over and before an aeroplane is chosen, so the extra roll
    // is announced even though it comes only after the move.
    EXPECT_EQ(toasts(), std::vector<std::string>{gametest::kTextOnceMore});
    tapPlane(plane(GAME_COLOR_GREEN, 0));
    ASSERT_GT(runUntil([&] { return turns() == 2; }), 0);
    EXPECT_EQ(observer_.turnColors(), (std::vector<GAME_COLOR>{GAME_COLOR_GREEN, GAME_COLOR_GREEN}));
    EXPECT_EQ(plane(GAME_COLOR_GREEN, 0)->getRouteIndex(), 0);
    // The second turn is a full one: the die can be tapped again and the player index has not
    // moved on.
    EXPECT_TRUE(b->getDice()->getCanClick());
    EXPECT_EQ(b->getCurrentPlayerIndex(), 0);
}

TEST_F(GameBoardTurnTest, TurnsGoInSeatOrderSkippingEmptySeats) {
    struct Case {
        const char* name;
        PlayerType seats[4];
        std::vector<GAME_COLOR> order;
    };
    const GAME_COLOR G = GAME_COLOR_GREEN, R = GAME_COLOR_RED, Y = GAME_COLOR_YELLOW, B = GAME_COLOR_BLUE;
    const Case cases[] = {
        {"person green, red empty", {H, N, C, C}, {G, Y, B, G, Y, B}},
        {"all four", {C, C, C, C}, {G, R, Y, B, G, R}},
        {"red and blue", {N, C, N, C}, {R, B, R, B, R, B}},
        {"red and yellow", {N, H, C, N}, {R, Y, R, Y, R, Y}},
        {"blue alone", {N, N, N, C}, {B, B, B, B, B, B}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setSeats(c.seats[0], c.seats[1], c.seats[2], c.seats[3]);
        setFlyNumber(0);
        // With setting 0 a 2 launches nothing and it is not a six, so no turn moves an aeroplane
        // or earns a repeat. The recorded colours then depend on the seats alone.
        RandomDice::setValueSource([] { return 2; });  // nothing can fly: every turn is short
        GameBoard* b = makeObservedBoard();
        observer_.entries.clear();
        std::size_t tapped = 0;
        ASSERT_GT(runUntil([&] {
                      const std::size_t n = turns();
                      // The condition is evaluated again and again while time runs. Remembering
                      // the turn count at the last tap gives each person's turn one tap, and
                      // computer turns are left to roll by themselves.
                      if (n > tapped && b->getDice()->getCanClick()) {
                          tapped = n;
                          tapDice();
                      }
                      return n == c.order.size();
                  }),
                  0);
        EXPECT_EQ(observer_.turnColors(), c.order);
        b->setObserver(nullptr);
        b->removeFromParent();
        GameBoard::releaseInstance();
    }
}

TEST_F(GameBoardTurnTest, LaunchFacesDecideWhichAeroplanesAPersonMayTap) {
    struct Case {
        int die;
        bool launches;
    };
    // FlyNumber 2: 5 and 6 launch.
    const Case cases[] = {{4, false}, {5, true}, {6, true}, {1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.die);
        setSeats(H, N, C, N);
        setFlyNumber(2);
        GameBoard* b = makeObservedBoard();
        // Aeroplane 2 is already on its route and can move with any of these faces, while the
        // other three need a launch face. A 4 therefore enables only aeroplane 2, and a 5 enables
        // all four.
        place(GAME_COLOR_GREEN, 2, 7);
        scriptDice({c.die});
        run(0.1f);
        tapDice();
        run(1.52f);
        EXPECT_EQ(b->isCanLaunchPlane(), c.launches);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(plane(GAME_COLOR_GREEN, k)->isSelectEnable(), c.launches || k == 2) << k;
        }
        b->setObserver(nullptr);
        b->removeFromParent();
        GameBoard::releaseInstance();
    }
}

TEST_F(GameBoardTurnTest, BoardWithNoPlayersStaysIdle) {
    setSeats(N, N, N, N);
    GameBoard* b = makeObservedBoard();
    EXPECT_TRUE(b->getPlayers().empty());
    EXPECT_EQ(std::count(logLines().begin(), logLines().end(),
                         "GameBoard: no occupied seat; the game loop has nobody to give a turn"),
              1);
    run(3);
    EXPECT_EQ(turns(), 0u);
    // Both calls would normally pass the turn on. With an empty player list they must leave the
    // index at 0 and must not end the game.
    b->moveToNextPlayer();
    b->currentPlayerPlayDone();
    EXPECT_FALSE(b->isGameOver());
    EXPECT_EQ(b->getCurrentPlayerIndex(), 0);
    const auto snapshot = b->getSnapShot();
    // The snapshot has one entry per colour and not one per player, so it still holds four when
    // nobody plays.
    ASSERT_EQ(snapshot.size(), 4u);
    for (const auto& r : snapshot) EXPECT_EQ(r.playerType, PLAYER_TYPE_NONE);
}

TEST_F(GameBoardTurnTest, ResumedGameStartsWithTheSavedColourAndFansOutStacks) {
    // The saved state is indexed by colour. Red is left at its defaults, which count as an empty
    // seat, so three players are created.
    std::vector<PlayerGameState> saved(4);
    saved[GAME_COLOR_GREEN].playerType = PLAYER_TYPE_HUMAN;
    saved[GAME_COLOR_GREEN].planes[0].routeIndex = 5;
    saved[GAME_COLOR_GREEN].planes[1].routeIndex = 5;
    saved[GAME_COLOR_GREEN].planes[3].arrived = true;
    saved[GAME_COLOR_YELLOW].playerType = PLAYER_TYPE_COMPUTER;
    saved[GAME_COLOR_YELLOW].planes[0].routeIndex = 10;
    saved[GAME_COLOR_YELLOW].current = true;
    saved[GAME_COLOR_BLUE].playerType = PLAYER_TYPE_COMPUTER;
    saveGame(saved);

    GameBoard* b = makeObservedBoard();
    EXPECT_EQ(b->getPlayers().size(), 3u);
    // The saved "current" flag sits on yellow, which is entry 1 of the players green, yellow and
    // blue.
    EXPECT_EQ(b->getCurrentPlayerIndex(), 1);
    // The logged pairs match the player index and aeroplane index of the three aeroplanes saved on
    // their routes: green 0 and 1, and yellow 0. The arrived aeroplane is not among them.
    EXPECT_EQ(std::count(logLines().begin(), logLines().end(), "(0, 0)"), 1);
    EXPECT_EQ(std::count(logLines().begin(), logLines().end(), "(0, 1)"), 1);
    EXPECT_EQ(std::count(logLines().begin(), logLines().end(), "(1, 0)"), 1);

    const engine::Vec2 square = b->pointOf(4);  // green index 5 is ring square 4
    AirPlane* arrived = plane(GAME_COLOR_GREEN, 3);
    EXPECT_TRUE(arrived->getReachTarget());
    EXPECT_TRUE(arrived->getCheckIcon()->isVisible());
    EXPECT_EQ(arrived->getPosition(), b->pointOf(303));
    EXPECT_EQ(plane(GAME_COLOR_YELLOW, 0)->getRouteIndex(), 10);
    // An index has a meaning only together with a colour: yellow's index 10 is position 35, while
    // green's index 5 is square 4.
    EXPECT_EQ(plane(GAME_COLOR_YELLOW, 0)->getPosition(), b->pointOf(35));

    scriptDice({2});
    run(0.1f);
    // Two aeroplanes of one colour share the square, so they are drawn 5 points left and right of
    // its centre and 5 points above it. Their route indexes stay equal; only the drawing positions
    // differ.
    EXPECT_EQ(plane(GAME_COLOR_GREEN, 0)->getPosition(), square + engine::Vec2(-5, 5));
    EXPECT_EQ(plane(GAME_COLOR_GREEN, 1)->getPosition(), square + engine::Vec2(5, 5));
    ASSERT_EQ(turns(), 1u);
    EXPECT_EQ(observer_.entries[0].color, GAME_COLOR_YELLOW);
}

TEST_F(GameBoardTurnTest, BoardOffTheStageHoldsTheLoopTheRollAndTheComputersPendingRoll) {
    setSeats(C, N, C, N);
    setFlyNumber(0);
    GameBoard* b = makeObservedBoard();
    // Leaving the scene gives up the parent's reference, so this one keeps the board alive until
    // it is added again.
    engine::RefPtr<GameBoard> keep(b);
    scriptDice({2});
    run(0.5f);  // green's turn began at 0.1; its roll is due at 0.9
    ASSERT_EQ(turns(), 1u);
    b->removeFromParent();
    auto paused = runRecordingSounds(3);
    EXPECT_TRUE(paused.empty());
    scene()->addChild(keep);
    auto resumed = runRecordingSounds(1);
    const auto rolls = timesOf(resumed, SoundEngine::kEffectDice);
    ASSERT_EQ(rolls.size(), 1u);
    // now() - 1 is the moment the board came back. At 0.5 s the roll was still 0.4 s away, and it
    // comes 0.4 s after the return, so the three seconds off the stage do not count and the wait
    // does not start afresh.
    EXPECT_NEAR(rolls[0] - (engine().now() - 1), 0.4, kTol);
    EXPECT_EQ(turns(), 1u);
}

TEST_F(GameBoardTurnTest, LastAeroplaneHomeEndsTheGameAndRestartParksEveryAeroplane) {
    std::vector<PlayerGameState> saved(4);
    saved[GAME_COLOR_GREEN].playerType = PLAYER_TYPE_COMPUTER;
    // Three aeroplanes are home and the fourth stands at index 54, so a 2 brings it exactly to the
    // terminal 56 and ends the game on the first move.
    for (int k = 0; k < 3; ++k) saved[GAME_COLOR_GREEN].planes[k].arrived = true;
    saved[GAME_COLOR_GREEN].planes[3].routeIndex = 54;
    saved[GAME_COLOR_GREEN].current = true;
    saved[GAME_COLOR_YELLOW].playerType = PLAYER_TYPE_COMPUTER;
    saved[GAME_COLOR_YELLOW].planes[2].routeIndex = 20;
    saveGame(saved);
    ASSERT_TRUE(GameData::getInstance()->getHaveInCompleteGame());

    std::vector<GAME_COLOR> winners;
    engine::RefPtr<engine::Node> shown = engine::Node::create();
    GameBoard::setGameOverLayerFactory([&](GAME_COLOR winner) {
        winners.push_back(winner);
        return shown;
    });
    GameBoard* b = makeObservedBoard();
    scriptDice({2});
    ASSERT_GT(runUntil([&] { return !observer_.of(Kind::GameOver).empty(); }), 0);
    EXPECT_EQ(b->getGameState(), GAME_STATE_OVER);
    EXPECT_EQ(winners, std::vector<GAME_COLOR>{GAME_COLOR_GREEN});
    EXPECT_EQ(shown->getParent(), scene());
    EXPECT_EQ(soundCount(SoundEngine::kEffectArrive), 1);
    EXPECT_EQ(soundCount(SoundEngine::kEffectWin), 1);
    // The end of the game also clears the saved game. Yellow's aeroplane 2, saved at index 20,
    // reads -1 afterwards.
    EXPECT_FALSE(GameData::getInstance()->getHaveInCompleteGame());
    EXPECT_EQ(GameData::getInstance()->getPlaneStateOfPlayer(GAME_COLOR_YELLOW, 2).routeIndex, -1);
    EXPECT_TRUE(plane(GAME_COLOR_GREEN, 3)->getReachTarget());
    EXPECT_EQ(plane(GAME_COLOR_GREEN, 3)->getPosition(), b->pointOf(303));

    // The loop stays idle until the restart.
    const std::size_t turnsAtEnd = turns();
    run(5);
    EXPECT_EQ(turns(), turnsAtEnd);

    b->restartGame();
    EXPECT_EQ(b->getGameState(), GAME_STATE_PLAYING);
    EXPECT_EQ(b->getCurrentPlayerIndex(), 0);
    // Two players with four aeroplanes each make eight children. A higher count would mean that
    // the restart left old aeroplanes on the picture.
    EXPECT_EQ(b->getBoardSprite()->getChildrenCount(), 8u);
    for (const auto& p : b->getPlayers()) {
        EXPECT_EQ(p->getPlayerState(), PLAYER_STATE_WAITING);
        for (const auto& a : p->getPlanes()) {
            EXPECT_EQ(a->getRouteIndex(), -1);
            EXPECT_FALSE(a->getReachTarget());
            EXPECT_FALSE(a->getCheckIcon()->isVisible());
            EXPECT_EQ(a->getPosition(), b->pointOf(a->getAirportNumber()));
            EXPECT_EQ(a->getParent(), b->getBoardSprite());
        }
    }
    scriptDice({2});
    run(0.1f);
    // The observer was not cleared, so the new turn is counted on top of those of the finished
    // game.
    ASSERT_EQ(turns(), turnsAtEnd + 1);
    EXPECT_EQ(observer_.entries.back().color, GAME_COLOR_GREEN);
}

TEST_F(GameBoardTurnTest, WithoutAFactoryTheGameOverIsLoggedAndGameOverHandlerKeepsTheState) {
    setSeats(H, N, C, N);
    GameBoard* b = makeObservedBoard();
    // The handler called directly logs the winner and plays the win sound but leaves the state
    // alone. changeGameState(GAME_STATE_OVER) sets the state and plays the sound as well, hence
    // the second one below.
    b->gameOverHandler();
    EXPECT_EQ(b->getGameState(), GAME_STATE_PLAYING);
    EXPECT_EQ(soundCount(SoundEngine::kEffectWin), 1);
    EXPECT_EQ(std::count(logLines().begin(), logLines().end(),
                         "GameBoard: game over, green wins (no game-over layer installed)"),
              1);
    b->changeGameState(GAME_STATE_OVER);
    EXPECT_EQ(b->getGameState(), GAME_STATE_OVER);
    EXPECT_EQ(soundCount(SoundEngine::kEffectWin), 2);
}

}  // namespace
