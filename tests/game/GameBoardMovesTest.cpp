// Moves and encounters on the board: the walk and its sounds, turn-backs at rival stacks,
// captures, the fan-out of a colour's stack and arrival. Green is a person's seat: each move
// is a scripted roll, a tap on the die and a tap on the aeroplane, as in play.
#include "game/GameBoard.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "data/QBTools.h"
#include "data/SoundEngine.h"
#include "tests/game/GameTestSupport.h"

namespace {

using gametest::GameFixture;
using gametest::RecordingObserver;
using Kind = RecordingObserver::Kind;

constexpr PlayerType H = PLAYER_TYPE_HUMAN;
constexpr PlayerType C = PLAYER_TYPE_COMPUTER;
constexpr PlayerType N = PLAYER_TYPE_NONE;
const std::string kMove = SoundEngine::kEffectMove;
const std::string kJump = SoundEngine::kEffectJump;

// Route index on `color`'s route of ring square `id`.
int ringIndex(GAME_COLOR color, int id) { return (id - 13 * color + 52) % 52 + 1; }

// Plays each move through a pair of helpers: moveGreen starts a move and counts it in moves_,
// finishMove runs it to its end and hands back its sounds. Both compare moves_ with what observer_
// has recorded, so a lost or doubled move shows up at once.
class GameBoardMovesTest : public GameFixture {
protected:
    // The board is given a plain pointer to observer_, a member of this fixture, so the link is
    // cut before the base class tears the rest down. The null check covers a test that has already
    // released its board.
    void TearDown() override {
        if (board()) board()->setObserver(nullptr);
        GameFixture::TearDown();
    }
    // A board with green as a person and the other seats as given; no die value launches
    // unless `launch` says otherwise.
    GameBoard* makeMovesBoard(PlayerType red, PlayerType yellow, PlayerType blue, FlyNumber launch = 4) {
        setSeats(H, red, yellow, blue);
        setFlyNumber(launch);
        GameBoard* b = makeBoard();
        b->setObserver(&observer_);
        return b;
    }
    // Waits for green's turn, rolls `die` with a tap and taps green's aeroplane k: the move
    // starts in this frame.
    void moveGreen(int k, int die) {
        // runUntil gives a negative number when the condition is not met in time; 0 is fine, since
        // the die may be ready already. A failed ASSERT leaves this helper, not the test that
        // called it.
        ASSERT_GE(runUntil([&] { return board()->getDice()->getCanClick(); }), 0) << "green never got the die";
        scriptDice({die});
        tapDice();
        run(1.52f);
        AirPlane* p = plane(GAME_COLOR_GREEN, k);
        ASSERT_TRUE(p->isSelectEnable()) << "aeroplane " << k << " is not tappable";
        // Cleared before the tap, not after: a launch sound plays within the tap itself and would
        // be lost.
        clearSounds();
        tapPlane(p);
        ASSERT_EQ(observer_.of(Kind::MoveStarted).size(), ++moves_) << "the tap did not start a move";
    }
    // Sounds of the move just started, up to its end (0.4 s per square of `squares`).
    std::vector<std::string> finishMove(int squares) {
        // Takes the number of places on the route, not the die value. A jump or a flight is one
        // more place, so a die of 4 that passes six places needs 2.4 s.
        run(0.4f * squares);
        EXPECT_EQ(observer_.of(Kind::MoveEnded).size(), moves_);
        return sounds();
    }

    RecordingObserver observer_{engine()};
    // Moves started on the current board. It has to be reset together with observer_'s entries, or
    // the counts no longer match.
    std::size_t moves_ = 0;
};

TEST_F(GameBoardMovesTest, LaunchTakesOneStepToTheLaunchSquareWithTheLaunchAndMoveSounds) {
    // With launch setting 1 a six brings an aeroplane out; the helper's default of 4 would leave
    // it in the hangar.
    GameBoard* b = makeMovesBoard(N, C, N, 1);
    moveGreen(0, 6);
    AirPlane* p = plane(GAME_COLOR_GREEN, 0);
    EXPECT_EQ(p->getRouteIndex(), 0);  // at once, before the animation
    EXPECT_EQ(sounds(), std::vector<std::string>{SoundEngine::kEffectLaunch});
    // 0.38 s and then 0.02 s bracket the 0.4 s step: not yet ended just before, ended right on
    // time.
    run(0.38f);
    EXPECT_TRUE(observer_.of(Kind::MoveEnded).empty());
    run(0.02f);
    const auto ended = observer_.of(Kind::MoveEnded);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_NEAR(ended[0].time - observer_.of(Kind::MoveStarted)[0].time, 0.4, 1e-3);
    EXPECT_EQ(sounds(), (std::vector<std::string>{SoundEngine::kEffectLaunch, kMove}));
    EXPECT_EQ(p->getPosition(), b->pointOf(100));
}

// A walk of green's aeroplane 0 (or red's, for the wrap) and the sound of each step.
struct WalkCase {
    const char* name;
    GAME_COLOR mover;
    // A route index, not a place id. On green's route index n is ring square n - 1 up to 50, and
    // 51 to 56 are the home column 200 to 205.
    int start;
    int die;
    std::vector<int> ids;  // the places passed
    // The route index afterwards, which is not simply start + die: jumps add to it and a bounce
    // takes away from it.
    int end;
    std::vector<std::string> steps;
};

// Follows the ids in each case. From index 3 with a 3, green passes 3, 4, 5 and jumps from its own
// colour to 9: three moves and a jump. Stepping from 49 to 200, from 51 to 0 or backwards in a
// bounce also sounds as a jump, because the id does not go up by one. The step from launch square
// 100 to ring square 0 is the exception and sounds as a move.
TEST_F(GameBoardMovesTest, EachStepSoundsAsAMoveOnlyWhenItGoesToTheNextId) {
    const WalkCase cases[] = {
        {"steps then a jump", GAME_COLOR_GREEN, 3, 3, {3, 4, 5, 9}, 10, {kMove, kMove, kMove, kJump}},
        {"off the launch square", GAME_COLOR_GREEN, 0, 2, {0, 1, 5}, 6, {kMove, kMove, kJump}},
        {"into the home column", GAME_COLOR_GREEN, 49, 3, {49, 200, 201}, 52, {kMove, kJump, kMove}},
        {"jump, flight and jump",
         GAME_COLOR_GREEN,
         14,
         4,
         {14, 15, 16, 17, 29, 33},
         34,
         {kMove, kMove, kMove, kMove, kJump, kJump}},
        {"bounce from the terminal",
         GAME_COLOR_GREEN,
         53,
         6,
         {203, 204, 205, 204, 203, 202},
         53,
         {kMove, kMove, kMove, kJump, kJump, kJump}},
        {"round the ring's end", GAME_COLOR_RED, 38, 3, {51, 0, 1}, 41, {kMove, kJump, kMove}},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Red moves as the second person: green's own turn is used up by a roll that cannot fly.
        GameBoard* b = makeMovesBoard(c.mover == GAME_COLOR_RED ? H : N, N, N);
        // The observer and the counter outlive each case's board, so both start again from nothing
        // here.
        observer_.entries.clear();
        moves_ = 0;
        AirPlane* p = place(c.mover, 0, c.start);
        const engine::Vec2 before = p->getPosition();
        if (c.mover == GAME_COLOR_RED) {
            runUntil([&] { return b->getDice()->getCanClick(); });
            // Green has no aeroplane on the route and no value launches one, so this roll passes
            // the turn to red.
            scriptDice({2});
            tapDice();
            // Waits for both conditions, since the turn has to be red's and the die has to accept
            // a tap.
            ASSERT_GE(runUntil([&] { return b->getCurrentPlayerIndex() == 1 && b->getDice()->getCanClick(); }), 0);
            scriptDice({c.die});
            tapDice();
            run(1.52f);
            clearSounds();
            tapPlane(p);
            // Set by hand because this branch bypasses moveGreen; finishMove expects one ended
            // move.
            moves_ = 1;
        } else {
            moveGreen(0, c.die);
        }
        const auto started = observer_.of(Kind::MoveStarted);
        ASSERT_EQ(started.size(), 1u);
        EXPECT_EQ(started[0].route.positions, c.ids);
        // The index already holds its final value while the aeroplane has yet to travel.
        EXPECT_EQ(p->getRouteIndex(), c.end);
        EXPECT_EQ(finishMove(static_cast<int>(c.ids.size())), c.steps);
        EXPECT_EQ(p->getPosition(), b->pointOf(c.ids.back()));
        // The final heading comes from the last leg alone, so after a bounce the aeroplane faces
        // backwards. The starting point would serve for a route of one place.
        const engine::Vec2 from = c.ids.size() > 1 ? b->pointOf(c.ids[c.ids.size() - 2]) : before;
        const engine::Vec2 to = b->pointOf(c.ids.back());
        EXPECT_NEAR(p->getRotation(), QBTools::getRotateAngle({from.x, from.y}, {to.x, to.y}), 1e-3);
        // The observer is detached while the board still exists; then the board leaves the scene
        // and the instance is released, so the next case builds a fresh one.
        b->setObserver(nullptr);
        b->removeFromParent();
        GameBoard::releaseInstance();
    }
}

TEST_F(GameBoardMovesTest, LoneRivalOnTheLandingSquareIsSentHomeWithOneHitSound) {
    GameBoard* b = makeMovesBoard(C, N, N);
    place(GAME_COLOR_GREEN, 0, 3);
    AirPlane* red = place(GAME_COLOR_RED, 1, ringIndex(GAME_COLOR_RED, 4));
    // Turned away from 0 so that the reset on capture can be seen.
    red->setRotation(90);
    moveGreen(0, 2);                                                // green index 5 is ring square 4
    EXPECT_EQ(red->getRouteIndex(), ringIndex(GAME_COLOR_RED, 4));  // untouched until the move ends
    const auto played = finishMove(2);
    EXPECT_EQ(std::count(played.begin(), played.end(), SoundEngine::kEffectHit), 1);
    EXPECT_EQ(red->getRouteIndex(), -1);
    EXPECT_FLOAT_EQ(red->getRotation(), 0);
    EXPECT_EQ(red->getPosition(), b->pointOf(4));  // the flight home has just begun
    std::size_t bombs = 0;
    // The explosion is looked for among the scene's children, not the board's.
    for (const auto& child : scene()->getChildren()) bombs += dynamic_cast<AirPlaneBomb*>(child.get()) != nullptr;
    EXPECT_EQ(bombs, 1u);
    run(0.3f);
    // Slot 311 is 300 + 10 * 1 + 1: red's aeroplane 1 returns to its own slot.
    EXPECT_EQ(red->getPosition(), b->pointOf(311));
    EXPECT_EQ(plane(GAME_COLOR_GREEN, 0)->getRouteIndex(), 5);
}

TEST_F(GameBoardMovesTest, RivalStackTurnsTheMoverBackAndNothingIsHit) {
    GameBoard* b = makeMovesBoard(N, C, N);
    place(GAME_COLOR_GREEN, 0, 10);
    AirPlane* y0 = place(GAME_COLOR_YELLOW, 0, ringIndex(GAME_COLOR_YELLOW, 10));
    AirPlane* y1 = place(GAME_COLOR_YELLOW, 1, ringIndex(GAME_COLOR_YELLOW, 10));
    EXPECT_EQ(b->getOtherOverlayPlanePositions(player(GAME_COLOR_GREEN)), std::vector<int>{10});
    moveGreen(0, 3);
    // Green starts on ring square 9. The first step reaches the stack on 10 and the two left over
    // go back to 9 and 8, so all three steps are used. Stepping onto the stack captures nothing,
    // as the move does not end there.
    EXPECT_EQ(observer_.of(Kind::MoveStarted)[0].route.positions, (std::vector<int>{10, 9, 8}));
    const auto played = finishMove(3);
    EXPECT_EQ(played, (std::vector<std::string>{kMove, kJump, kJump}));
    EXPECT_EQ(plane(GAME_COLOR_GREEN, 0)->getRouteIndex(), 9);
    EXPECT_EQ(y0->getRouteIndex(), ringIndex(GAME_COLOR_YELLOW, 10));
    EXPECT_EQ(y1->getRouteIndex(), ringIndex(GAME_COLOR_YELLOW, 10));
}

TEST_F(GameBoardMovesTest, EndingExactlyOnARivalStackSendsTheWholeStackHome) {
    GameBoard* b = makeMovesBoard(N, C, C);
    // Index 8 is ring square 7, so a 3 passes 8 and 9 and ends on 10 with no step left to turn
    // back. That makes it a capture, unlike the case above.
    place(GAME_COLOR_GREEN, 0, 8);
    AirPlane* y0 = place(GAME_COLOR_YELLOW, 0, ringIndex(GAME_COLOR_YELLOW, 10));
    AirPlane* y3 = place(GAME_COLOR_YELLOW, 3, ringIndex(GAME_COLOR_YELLOW, 10));
    AirPlane* blue = place(GAME_COLOR_BLUE, 2, ringIndex(GAME_COLOR_BLUE, 12));  // elsewhere: stays
    moveGreen(0, 3);
    const auto played = finishMove(3);
    EXPECT_EQ(std::count(played.begin(), played.end(), SoundEngine::kEffectHit), 1);
    EXPECT_EQ(plane(GAME_COLOR_GREEN, 0)->getRouteIndex(), 11);
    EXPECT_EQ(y0->getRouteIndex(), -1);
    EXPECT_EQ(y3->getRouteIndex(), -1);
    EXPECT_EQ(blue->getRouteIndex(), ringIndex(GAME_COLOR_BLUE, 12));
    run(0.3f);
    EXPECT_EQ(y0->getPosition(), b->pointOf(320));
    EXPECT_EQ(y3->getPosition(), b->pointOf(323));
}

TEST_F(GameBoardMovesTest, AeroplanesOfOneColourFanOutAtTheStackOffsetsInTheirOrder) {
    // With no other seat taken, the turn comes round to green after each move.
    GameBoard* b = makeMovesBoard(N, N, N);
    const engine::Vec2 p = b->pointOf(4);  // green index 5
    place(GAME_COLOR_GREEN, 0, 5);
    place(GAME_COLOR_GREEN, 1, 3);
    place(GAME_COLOR_GREEN, 2, 4);
    place(GAME_COLOR_GREEN, 3, 1);

    moveGreen(1, 2);
    finishMove(2);
    // Time for the stack to slide apart after the move has ended.
    run(0.1f);
    EXPECT_EQ(plane(GAME_COLOR_GREEN, 0)->getPosition(), p + engine::Vec2(-5, 5));
    EXPECT_EQ(plane(GAME_COLOR_GREEN, 1)->getPosition(), p + engine::Vec2(5, 5));

    moveGreen(2, 1);
    finishMove(1);
    run(0.1f);
    EXPECT_EQ(plane(GAME_COLOR_GREEN, 0)->getPosition(), p + engine::Vec2(-5, 5));
    EXPECT_EQ(plane(GAME_COLOR_GREEN, 1)->getPosition(), p + engine::Vec2(5, 5));
    // Places fill clockwise from the upper left, and those already standing keep theirs.
    EXPECT_EQ(plane(GAME_COLOR_GREEN, 2)->getPosition(), p + engine::Vec2(5, -5));

    // The last comes from index 1, four squares back: it takes the fourth place.
    moveGreen(3, 4);
    finishMove(4);
    run(0.1f);
    EXPECT_EQ(plane(GAME_COLOR_GREEN, 3)->getPosition(), p + engine::Vec2(-5, -5));
    // The newcomer is drawn above the others.
    EXPECT_EQ(b->getBoardSprite()->getChildren().back().get(), plane(GAME_COLOR_GREEN, 3));
}

// Here arrival order and aeroplane number disagree: 3 stands first and 0 joins it. Ordering by
// number would swap the two offsets.
TEST_F(GameBoardMovesTest, AStackMemberThatArrivedFirstKeepsTheFirstPlace) {
    GameBoard* b = makeMovesBoard(N, N, N);
    const engine::Vec2 p = b->pointOf(4);
    place(GAME_COLOR_GREEN, 3, 5);
    place(GAME_COLOR_GREEN, 0, 3);
    moveGreen(0, 2);
    finishMove(2);
    run(0.1f);
    EXPECT_EQ(plane(GAME_COLOR_GREEN, 3)->getPosition(), p + engine::Vec2(-5, 5));
    EXPECT_EQ(plane(GAME_COLOR_GREEN, 0)->getPosition(), p + engine::Vec2(5, 5));
}

TEST_F(GameBoardMovesTest, ReachingTheTerminalParksTheAeroplaneWithTheTick) {
    GameBoard* b = makeMovesBoard(N, C, N);
    // Index 54 is 203, so a 2 lands exactly on 205, the terminal at index 56.
    AirPlane* p = place(GAME_COLOR_GREEN, 2, 54);
    p->setRotation(-90);
    moveGreen(2, 2);
    const auto played = finishMove(2);
    EXPECT_EQ(played, (std::vector<std::string>{kMove, kMove, SoundEngine::kEffectArrive}));
    EXPECT_TRUE(p->getReachTarget());
    // An arrived aeroplane has the same index as one waiting in the hangar; only getReachTarget()
    // tells them apart.
    EXPECT_EQ(p->getRouteIndex(), -1);
    EXPECT_TRUE(p->getCheckIcon()->isVisible());
    EXPECT_FLOAT_EQ(p->getRotation(), 0);
    EXPECT_EQ(p->getPosition(), b->pointOf(302));
    EXPECT_EQ(b->getGameState(), GAME_STATE_PLAYING);
    EXPECT_EQ(player(GAME_COLOR_GREEN)->getPlayerState(), PLAYER_STATE_DONE);
}

TEST_F(GameBoardMovesTest, AMoveWithNoSquareToPassShowsTheBlockedToastAndEndsTheTurn) {
    makeMovesBoard(N, C, N);
    run(0.1f);  // green's turn has begun; the die has not been rolled, so it shows 0
    AirPlane* p = place(GAME_COLOR_GREEN, 0, 3);
    // Called directly, as no tap could start a move before the roll. A die of 0 gives a route
    // without places.
    board()->moveAirPlaneOfPlayer(player(GAME_COLOR_GREEN), p);
    EXPECT_EQ(toasts(), std::vector<std::string>{gametest::kTextBlocked});
    EXPECT_EQ(p->getRouteIndex(), 3);
    EXPECT_EQ(player(GAME_COLOR_GREEN)->getPlayerState(), PLAYER_STATE_DONE);
    // The end is reported even though nothing moved, so whoever waits for it is not left hanging.
    EXPECT_EQ(observer_.of(Kind::MoveEnded).size(), 1u);
}

TEST_F(GameBoardMovesTest, ARivalsOrAnArrivedAeroplaneIsNeverMoved) {
    makeMovesBoard(C, N, N);
    // A usable value is rolled first, so an empty route cannot be what keeps the aeroplanes still.
    scriptDice({3});
    board()->shakeDice();
    AirPlane* red = place(GAME_COLOR_RED, 0, 7);
    board()->moveAirPlaneOfPlayer(player(GAME_COLOR_GREEN), red);
    EXPECT_EQ(red->getRouteIndex(), 7);
    EXPECT_TRUE(observer_.of(Kind::MoveStarted).empty());
    AirPlane* home = plane(GAME_COLOR_GREEN, 1);
    home->reachTarget();
    board()->moveAirPlaneOfPlayer(player(GAME_COLOR_GREEN), home);
    EXPECT_EQ(home->getRouteIndex(), -1);
    EXPECT_EQ(home->getPosition(), board()->pointOf(301));
    EXPECT_TRUE(observer_.of(Kind::MoveStarted).empty());
    EXPECT_EQ(player(GAME_COLOR_GREEN)->getPlayerState(), PLAYER_STATE_DONE);
}

TEST_F(GameBoardMovesTest, BlockingSquaresCountEveryRivalAeroplaneOnTheRouteBySquare) {
    GameBoard* b = makeMovesBoard(C, C, C);
    place(GAME_COLOR_RED, 0, ringIndex(GAME_COLOR_RED, 10));
    place(GAME_COLOR_RED, 1, ringIndex(GAME_COLOR_RED, 10));
    place(GAME_COLOR_YELLOW, 0, ringIndex(GAME_COLOR_YELLOW, 20));
    place(GAME_COLOR_RED, 2, ringIndex(GAME_COLOR_RED, 40));
    place(GAME_COLOR_BLUE, 3, ringIndex(GAME_COLOR_BLUE, 40));
    place(GAME_COLOR_BLUE, 0, 0);  // launch square 103
    place(GAME_COLOR_BLUE, 1, 0);
    place(GAME_COLOR_GREEN, 0, 5);
    place(GAME_COLOR_GREEN, 1, 5);
    plane(GAME_COLOR_YELLOW, 3)->reachTarget();
    plane(GAME_COLOR_YELLOW, 2)->reachTarget();
    // Square 10 holds two reds and 103 two blues. Square 40 holds one red and one blue, which
    // together block green, while red and blue each see a single rival there. The lone yellow on
    // 20 blocks nobody, and the two arrived yellows are not counted.
    EXPECT_EQ(b->getOtherOverlayPlanePositions(player(GAME_COLOR_GREEN)), (std::vector<int>{10, 40, 103}));
    EXPECT_EQ(b->getOtherOverlayPlanePositions(player(GAME_COLOR_RED)), (std::vector<int>{4, 103}));
    EXPECT_EQ(b->getOtherOverlayPlanePositions(player(GAME_COLOR_BLUE)), (std::vector<int>{4, 10}));
    // Off the route an aeroplane shares no square.
    EXPECT_FALSE(b->willHitOtherPlanes(plane(GAME_COLOR_GREEN, 3)));
    // Green's aeroplanes 2 and 3 both have index -1, which must not be taken for a shared square.
    EXPECT_TRUE(b->getSamePlanesAtSamePos(plane(GAME_COLOR_GREEN, 3)).empty());
    // The aeroplane asked about is left out of its own result.
    EXPECT_EQ(b->getSamePlanesAtSamePos(plane(GAME_COLOR_GREEN, 0)).size(), 1u);
}

}  // namespace
