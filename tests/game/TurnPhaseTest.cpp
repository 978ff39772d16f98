// The turn's phases and its entry points: every input in every phase (running and paused), on a
// person's turn and on a computer's; and a turn moves one aeroplane whatever the fingers do.
#include "game/TurnPhase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "data/SoundEngine.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "game/AirPlane.h"
#include "game/GameBoard.h"
#include "game/RandomDice.h"
#include "tests/game/GameTestSupport.h"

namespace {

using gametest::GameFixture;
using gametest::RecordingObserver;
using Kind = RecordingObserver::Kind;
using turn::Input;
using turn::Phase;

constexpr PlayerType H = PLAYER_TYPE_HUMAN;
constexpr PlayerType C = PLAYER_TYPE_COMPUTER;
constexpr PlayerType N = PLAYER_TYPE_NONE;

constexpr Phase kPhases[] = {Phase::BetweenTurns, Phase::AwaitingRoll, Phase::Rolling, Phase::Choosing,
                             Phase::Moving,       Phase::TurnDone,     Phase::GameOver};
constexpr Input kInputs[] = {Input::DieTap,  Input::PlaneTap, Input::ComputerRoll, Input::Pause,
                             Input::BackKey, Input::Resume,   Input::Home,         Input::Quit};

// Which inputs act, by phase in the order of kPhases: 'Y' acts, '-' is ignored. Paused boards
// cannot be over (the game-over phase refuses a pause), so the last paused column is unused.
struct Expectation {
    Input input;
    const char* person;          // a person's turn, board running
    const char* computer;        // a computer's turn, board running (its choosing lasts no time)
    const char* pausedPerson;    // a person's turn, board paused
    const char* pausedComputer;  // a computer's turn, board paused
};
//                                   Betw Await Roll Choose Move Done Over
const Expectation kExpected[] = {
    {Input::DieTap, "-Y-----", "-------", "------.", "------."},
    {Input::PlaneTap, "---Y---", "-------", "------.", "------."},
    {Input::ComputerRoll, "-------", "-Y-----", "------.", "------."},
    {Input::Pause, "YYYYYY-", "YYYYYY-", "------.", "------."},
    {Input::BackKey, "YYYYYY-", "YYYYYY-", "------.", "------."},
    {Input::Resume, "-------", "-------", "YYYYYY.", "YYYYYY."},
    {Input::Home, "-------", "-------", "YYYYYY.", "YYYYYY."},
    {Input::Quit, "YYYYYY-", "YYYYYY-", "YYYYYY.", "YYYYYY."},
};

class TurnPhaseTest : public GameFixture {
protected:
    void TearDown() override {
        if (board()) board()->setObserver(nullptr);
        GameFixture::TearDown();
    }

    // A board with green (a person or the computer) against a computer yellow, brought to
    // `phase` of green's first turn; false when that phase cannot be reached for this seat.
    bool boardIn(Phase phase, bool person) {
        setSeats(person ? H : C, N, C, N);
        setFlyNumber(0);  // 1, 3 and 5 launch
        GameBoard* b = makeBoard();
        b->setObserver(&observer_);
        RandomDice::setValueSource([] { return 1; });  // a launch face: every aeroplane may move
        auto reach = [&](Phase p) { return runUntil([&] { return b->getTurnPhase() == p; }, 10) >= 0; };
        switch (phase) {
            case Phase::BetweenTurns: return b->getTurnPhase() == Phase::BetweenTurns;
            case Phase::AwaitingRoll: return reach(Phase::AwaitingRoll);
            case Phase::Rolling:
                if (!reach(Phase::AwaitingRoll)) return false;
                if (person) tapDice();
                return reach(Phase::Rolling);
            case Phase::Choosing:
                if (!person || !reach(Phase::AwaitingRoll)) return false;
                tapDice();
                return reach(Phase::Choosing);
            case Phase::Moving:
            case Phase::TurnDone:
                if (!reach(Phase::AwaitingRoll)) return false;
                if (person) {
                    tapDice();
                    if (!reach(Phase::Choosing)) return false;
                    tapPlane(plane(GAME_COLOR_GREEN, 0));
                }
                return reach(phase);
            case Phase::GameOver:
                run(0.1f);
                b->changeGameState(GAME_STATE_OVER);
                return b->getTurnPhase() == Phase::GameOver;
        }
        return false;
    }

    // Sends `input` to the board through its entry point; true when it acted.
    bool send(Input input) {
        GameBoard* b = board();
        Player* green = player(GAME_COLOR_GREEN);
        switch (input) {
            case Input::DieTap: return b->dieTapped();
            case Input::PlaneTap: {
                const std::size_t before = observer_.of(Kind::MoveStarted).size();
                b->planeTapped(*green, *plane(GAME_COLOR_GREEN, 1));
                return observer_.of(Kind::MoveStarted).size() > before;
            }
            case Input::ComputerRoll: {
                const int rolls = soundCount(SoundEngine::kEffectDice);
                b->computerRollDue(*green);
                return soundCount(SoundEngine::kEffectDice) > rolls;
            }
            case Input::Pause: return b->pauseTurn(Input::Pause);
            case Input::BackKey: return b->pauseTurn(Input::BackKey);
            case Input::Resume: return b->resumeTurn();
            case Input::Home: return b->snapshotForHome().has_value();
            case Input::Quit: return b->snapshotForQuit().has_value();
        }
        return false;
    }

    std::size_t ignoredLines(Input input) const {
        const std::string prefix = std::string("debug: turn: ") + turn::nameOf(input) + " ignored";
        return std::count_if(logLines().begin(), logLines().end(),
                             [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
    }

    RecordingObserver observer_{engine()};
};

TEST_F(TurnPhaseTest, EveryInputActsOnlyInThePhasesThatAllowItAndIsOtherwiseIgnoredWithADebugLine) {
    for (Input input : kInputs) {
        EXPECT_TRUE(std::any_of(std::begin(kExpected), std::end(kExpected),
                                [input](const Expectation& e) { return e.input == input; }))
            << turn::nameOf(input) << " has no row in the table";
    }
    int checked = 0;
    for (const Expectation& e : kExpected) {
        for (bool person : {true, false}) {
            for (bool paused : {false, true}) {
                const char* row =
                    paused ? (person ? e.pausedPerson : e.pausedComputer) : (person ? e.person : e.computer);
                for (std::size_t i = 0; i < std::size(kPhases); ++i) {
                    const Phase phase = kPhases[i];
                    if (row[i] == '.') continue;
                    SCOPED_TRACE(std::string(turn::nameOf(e.input)) + (person ? ", person" : ", computer") +
                                 (paused ? ", paused, " : ", ") + turn::nameOf(phase));
                    if (!boardIn(phase, person)) {
                        // Only the computer's choosing is too short to catch.
                        EXPECT_TRUE(!person && phase == Phase::Choosing);
                    } else {
                        GameBoard* b = board();
                        if (paused) {
                            ASSERT_TRUE(b->pauseTurn());
                        }
                        const std::size_t linesBefore = ignoredLines(e.input);
                        const bool acted = send(e.input);
                        EXPECT_EQ(acted, row[i] == 'Y');
                        if (!acted) {
                            EXPECT_EQ(ignoredLines(e.input), linesBefore + 1);
                            EXPECT_EQ(b->getTurnPhase(), phase);
                            EXPECT_EQ(b->isPaused(), paused);
                        }
                        ++checked;
                    }
                    board()->setObserver(nullptr);
                    board()->removeFromParent();
                    GameBoard::releaseInstance();
                    observer_.entries.clear();
                }
            }
        }
    }
    // Eight inputs; seven phases and six paused ones for a person, one fewer of each for the computer.
    EXPECT_EQ(checked, static_cast<int>(std::size(kInputs)) * (7 + 6 + 6 + 5));
}

// Enter or Space on the die and Enter on an aeroplane go through the board's entry points as a
// tap does: they act in the phases a tap acts in and are refused, with the tap's debug line, in
// the others (a paused board, a move under way).
TEST_F(TurnPhaseTest, TheKeyboardRollsAndChoosesThroughTheEntryPointsATapUses) {
    ASSERT_TRUE(boardIn(Phase::AwaitingRoll, true));
    GameBoard* b = board();
    ASSERT_TRUE(b->pauseTurn());
    const std::size_t refusedRolls = ignoredLines(Input::DieTap);
    b->getDice()->activateFocus();
    EXPECT_EQ(ignoredLines(Input::DieTap), refusedRolls + 1) << "a paused board refuses the key as it refuses a tap";
    EXPECT_EQ(b->getTurnPhase(), Phase::AwaitingRoll);
    EXPECT_FALSE(b->getDice()->isRolling());
    ASSERT_TRUE(b->resumeTurn());

    b->getDice()->activateFocus();
    EXPECT_EQ(b->getTurnPhase(), Phase::Rolling);
    ASSERT_GE(runUntil([&] { return b->getTurnPhase() == Phase::Choosing; }, 3), 0);
    AirPlane* first = plane(GAME_COLOR_GREEN, 0);
    AirPlane* second = plane(GAME_COLOR_GREEN, 1);
    ASSERT_TRUE(first->isFocusUsable());
    first->activateFocus();
    EXPECT_EQ(b->getTurnPhase(), Phase::Moving);
    second->activateFocus();  // a second choice in the same turn
    EXPECT_EQ(observer_.of(Kind::MoveStarted).size(), 1u);
    ASSERT_GE(runUntil([&] { return b->getTurnPhase() == Phase::TurnDone; }, 3), 0);
    EXPECT_EQ(observer_.of(Kind::MoveStarted).size(), 1u);
}

TEST_F(TurnPhaseTest, APausedBoardHoldsItsPhaseAndPicksTheTurnUpWhereItStopped) {
    ASSERT_TRUE(boardIn(Phase::Moving, true));
    GameBoard* b = board();
    const engine::Vec2 at = plane(GAME_COLOR_GREEN, 0)->getPosition();
    ASSERT_TRUE(b->pauseTurn());
    run(3);
    EXPECT_EQ(b->getTurnPhase(), Phase::Moving);
    EXPECT_EQ(plane(GAME_COLOR_GREEN, 0)->getPosition(), at);
    ASSERT_TRUE(b->resumeTurn());
    ASSERT_GE(runUntil([&] { return b->getTurnPhase() == Phase::TurnDone; }, 1), 0);
    EXPECT_EQ(plane(GAME_COLOR_GREEN, 0)->getPosition(), b->pointOf(100));
}

TEST_F(TurnPhaseTest, NoTurnMessageOrSoundComesAfterTheGameIsOver) {
    // Green wins with its last aeroplane while yellow's pending events would still arrive.
    setSeats(H, N, C, N);
    setFlyNumber(0);
    GameBoard* b = makeBoard();
    for (int k = 0; k < 3; ++k) plane(GAME_COLOR_GREEN, k)->reachTarget();
    place(GAME_COLOR_GREEN, 3, 55);
    scriptDice({1});
    run(0.1f);
    tapDice();
    run(1.52f);
    tapPlane(plane(GAME_COLOR_GREEN, 3));
    ASSERT_GE(runUntil([&] { return b->getTurnPhase() == Phase::GameOver; }, 2), 0);
    const std::size_t toastsAtEnd = toasts().size();
    clearSounds();
    // Whatever still arrives: taps, a stray roll, a late report of the die.
    b->dieTapped();
    b->computerRollDue(*player(GAME_COLOR_YELLOW));
    b->diceOverHandler(b->getDice());
    tapDice();
    run(10);
    EXPECT_EQ(toasts().size(), toastsAtEnd);
    EXPECT_TRUE(sounds().empty());
    EXPECT_EQ(b->getTurnPhase(), Phase::GameOver);
}

// ---- One move per turn, whatever the fingers do ---------------------------------------------

struct FingerCase {
    const char* name;
    // Each step: a finger goes down or up on one of green's first two aeroplanes, then that many
    // frames run (0: the next step comes in the same frame).
    struct Step {
        int finger;
        bool down;
        int planeIndex;
        int framesAfter;
    };
    std::vector<Step> steps;
};

TEST_F(TurnPhaseTest, TwoFingersOnTwoMovableAeroplanesMoveExactlyOne) {
    const FingerCase cases[] = {
        {"down in one frame, lifted in order", {{0, true, 0, 0}, {1, true, 1, 1}, {0, false, 0, 1}, {1, false, 1, 1}}},
        {"down in one frame, lifted in reverse",
         {{0, true, 0, 0}, {1, true, 1, 1}, {1, false, 1, 1}, {0, false, 0, 1}}},
        {"down in one frame, lifted in one frame",
         {{0, true, 0, 0}, {1, true, 1, 1}, {0, false, 0, 0}, {1, false, 1, 1}}},
        {"down in consecutive frames, lifted in order",
         {{0, true, 0, 1}, {1, true, 1, 1}, {0, false, 0, 1}, {1, false, 1, 1}}},
        {"down in consecutive frames, lifted in reverse",
         {{0, true, 0, 1}, {1, true, 1, 1}, {1, false, 1, 1}, {0, false, 0, 1}}},
        // The tap starts the move; the held finger lifts while that aeroplane flies.
        {"a second finger taps while the first is held",
         {{0, true, 0, 10}, {1, true, 1, 1}, {1, false, 1, 8}, {0, false, 0, 1}}},
        {"the held finger lifts in the frame of the second finger's tap",
         {{0, true, 0, 10}, {1, true, 1, 1}, {1, false, 1, 0}, {0, false, 0, 1}}},
    };
    for (const FingerCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(boardIn(Phase::Choosing, true));
        AirPlane* planes[2] = {plane(GAME_COLOR_GREEN, 0), plane(GAME_COLOR_GREEN, 1)};
        ASSERT_TRUE(planes[0]->isSelectEnable());
        ASSERT_TRUE(planes[1]->isSelectEnable());
        engine::EventDispatcher* input = engine::Director::getInstance()->getEventDispatcher();
        for (const FingerCase::Step& s : c.steps) {
            const engine::Vec2 at = worldOf(planes[s.planeIndex]);
            input->postTouch(s.down ? engine::TouchPhase::Began : engine::TouchPhase::Ended, s.finger, at);
            for (int f = 0; f < s.framesAfter; ++f) engine().step();
        }
        ASSERT_EQ(observer_.of(Kind::MoveStarted).size(), 1u);
        const int moved = observer_.of(Kind::MoveStarted)[0].airport;
        // The move runs to its end (nothing stopped the moving aeroplane), and the other one
        // stayed in its hangar.
        ASSERT_GE(runUntil([&] { return board()->getTurnPhase() == Phase::TurnDone; }, 1), 0);
        int onRoute = 0;
        for (AirPlane* p : planes) {
            onRoute += p->getRouteIndex() == 0;
            EXPECT_FALSE(p->isSelectEnable());
        }
        EXPECT_EQ(onRoute, 1);
        ASSERT_EQ(observer_.of(Kind::MoveEnded).size(), 1u);
        EXPECT_EQ(observer_.of(Kind::MoveEnded)[0].airport, moved);
        // The turn passes on to yellow as usual.
        ASSERT_GE(runUntil([&] { return observer_.of(Kind::TurnBegan).size() == 2; }, 1), 0);
        EXPECT_EQ(observer_.of(Kind::TurnBegan)[1].color, GAME_COLOR_YELLOW);
        board()->setObserver(nullptr);
        board()->removeFromParent();
        GameBoard::releaseInstance();
        observer_.entries.clear();
        input->clearInput();
    }
}

TEST_F(TurnPhaseTest, TwoFingersOnTheDieRollItOnce) {
    for (bool sameFrame : {true, false}) {
        SCOPED_TRACE(sameFrame ? "same frame" : "consecutive frames");
        ASSERT_TRUE(boardIn(Phase::AwaitingRoll, true));
        clearSounds();
        engine::EventDispatcher* input = engine::Director::getInstance()->getEventDispatcher();
        const engine::Vec2 at = worldOf(board()->getDice());
        input->postTouch(engine::TouchPhase::Began, 0, at);
        if (!sameFrame) engine().step();
        input->postTouch(engine::TouchPhase::Began, 1, at);
        engine().step();
        input->postTouch(engine::TouchPhase::Ended, 0, at);
        if (!sameFrame) engine().step();
        input->postTouch(engine::TouchPhase::Ended, 1, at);
        engine().step();
        run(1.6f);
        EXPECT_EQ(soundCount(SoundEngine::kEffectDice), 1);
        EXPECT_EQ(board()->getTurnPhase(), Phase::Choosing);
        board()->setObserver(nullptr);
        board()->removeFromParent();
        GameBoard::releaseInstance();
        observer_.entries.clear();
        input->clearInput();
    }
}

}  // namespace
