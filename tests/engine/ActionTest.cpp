// Actions on the virtual clock: when they end, the values they end on, compositions carrying
// left-over time, easing, reversing, repeating, stopping and pausing with the stage.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/ActionEase.h"
#include "engine/ActionInstants.h"
#include "engine/ActionIntervals.h"
#include "engine/ActionManager.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// Helpers for tests that put nodes on the fixture's scene and read times from the engine's virtual
// clock, so results do not depend on real time.
class ActionTest : public testsupport::EngineFixture {
protected:
    // Adds the node to the scene that is current at the call. A test that resets the director must
    // therefore ask for its nodes afterwards, as actions only advance on stage.
    RefPtr<Node> stagedNode() {
        auto n = Node::create();
        scene()->addChild(n);
        return n;
    }
    // Steps by `dt` until `node` has no running action; returns the virtual time then (or -1
    // after `limit` seconds).
    double runUntilDone(Node* node, float dt, double limit = 10) {
        // The result is the end of a whole frame, so it is a multiple of `dt` when the clock
        // started at zero. The limit keeps an action that never ends from hanging the test, and -1
        // matches no expected time.
        while (node->getNumberOfRunningActions() > 0) {
            if (engine().now() > limit) return -1;
            engine().step(dt);
        }
        return engine().now();
    }
};

// The call takes no time, so a step lasts 0.3 + 0.1 = 0.4 s and three in a row 1.2 s. Each use
// builds new action objects.
RefPtr<Action> moveStep() {
    // One square of an aeroplane's walk: 0.3 s of moving and turning, a call, 0.1 s of pause.
    return Sequence::create(Spawn::create(MoveBy::create(0.3f, Vec2(10, 0)), RotateTo::create(0.3f, 90)),
                            CallFunc::create(nullptr), DelayTime::create(0.1f));
}

}  // namespace

TEST_F(ActionTest, EndsWhenItsDurationHasRun) {
    struct Case {
        const char* name;
        std::function<RefPtr<Action>()> make;
        float dt;
        double expectedEnd;
    } cases[] = {
        {"move 0.4", [] { return RefPtr<Action>(MoveTo::create(0.4f, Vec2(1, 1))); }, 0.02f, 0.4},
        {"sequence 0.3 + 0.1",
         [] { return RefPtr<Action>(Sequence::create(ScaleTo::create(0.3f, 2), DelayTime::create(0.1f))); }, 0.02f,
         0.4},
        {"spawn of 0.2 and 0.5",
         [] { return RefPtr<Action>(Spawn::create(ScaleTo::create(0.2f, 2), MoveBy::create(0.5f, Vec2(5, 5)))); },
         0.02f, 0.5},
        {"three squares", [] { return RefPtr<Action>(Sequence::create(moveStep(), moveStep(), moveStep())); }, 0.02f,
         1.2},
        {"pulse twice",
         [] {
             // One round is 0.4 growing, 0.1 resting and 0.4 shrinking, 0.9 s in all, so two
             // rounds end at 1.8.
             auto grow = ScaleBy::create(0.4f, 1.2f);
             return RefPtr<Action>(Repeat::create(Sequence::create(grow, DelayTime::create(0.1f), grow->reverse()), 2));
         },
         0.02f, 1.8},
        {"delay chain",
         [] {
             return RefPtr<Action>(
                 Sequence::create(DelayTime::create(0.5f), DelayTime::create(0.3f), DelayTime::create(0.7f)));
         },
         0.02f, 1.5},
        {"a call alone ends in the first frame", [] { return RefPtr<Action>(CallFunc::create(nullptr)); }, 0.02f, 0.02},
        {"zero delay then call",
         [] { return RefPtr<Action>(Sequence::create(DelayTime::create(0), CallFunc::create(nullptr))); }, 0.02f, 0.02},
        // Left-over time carries into the next part: five 0.1 s parts at 0.03 s frames end in the
        // frame that reaches 0.5 (0.51), not after 5 x 4 frames.
        {"carry in a sequence",
         [] {
             std::vector<RefPtr<Action>> parts;
             parts.reserve(5);
             for (int i = 0; i < 5; ++i) parts.push_back(DelayTime::create(0.1f));
             return RefPtr<Action>(Sequence::createWithArray(parts));
         },
         0.03f, 0.51},
        {"carry in a repeat", [] { return RefPtr<Action>(Repeat::create(DelayTime::create(0.1f), 5)); }, 0.03f, 0.51},
        {"nested sequences",
         [] {
             // The inner sequence gives 0.25 + 0.25 = 0.5 s and the repeat 3 x 0.1 = 0.3 s,
             // together 0.8.
             return RefPtr<Action>(
                 Sequence::create(Sequence::create(DelayTime::create(0.25f), DelayTime::create(0.25f)),
                                  Repeat::create(Sequence::create(DelayTime::create(0.1f)), 3)));
         },
         0.02f, 0.8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts on a reset director and a new scene, so the clock begins at zero and
        // expectedEnd can be compared as an absolute time.
        Director::getInstance()->reset();
        director()->runWithScene(Scene::create());
        auto node = stagedNode();
        RefPtr<Action> action = c.make();
        ASSERT_TRUE(action);
        auto* finite = dynamic_cast<FiniteTimeAction*>(action.get());
        ASSERT_NE(finite, nullptr);
        node->runAction(action);
        // The tolerance is far below one frame, so ending a single frame early or late fails.
        EXPECT_NEAR(runUntilDone(node.get(), c.dt), c.expectedEnd, 1e-6);
        // The local reference keeps the action alive after the node has finished with it.
        EXPECT_TRUE(action->isDone());
    }
}

// An opening call has no part before it and runs in the first frame, at 0.02. "b" and "c" have no
// time between them, so both run in the frame that reaches 0.3, in their order.
TEST_F(ActionTest, CallsInASequenceRunWhenThePartBeforeThemEnds) {
    auto node = stagedNode();
    std::vector<std::pair<std::string, double>> calls;
    // The callback holds `calls` by reference and the name as a pointer, which is fine for the
    // string literals passed here.
    auto call = [&](const char* name) {
        return CallFunc::create([&calls, this, name] { calls.emplace_back(name, engine().now()); });
    };
    node->runAction(Sequence::create(call("start"), DelayTime::create(0.1f), call("a"), DelayTime::create(0.2f),
                                     call("b"), call("c")));
    engine().stepFor(1.0f);
    // The loop below indexes four entries, so a missing call must end the test first.
    ASSERT_EQ(calls.size(), 4u);
    const std::pair<std::string, double> expected[] = {{"start", 0.02}, {"a", 0.1}, {"b", 0.3}, {"c", 0.3}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(calls[i].first, expected[i].first);
        EXPECT_NEAR(calls[i].second, expected[i].second, 1e-6);
    }
}

// One call and one pause at several places of a sequence: each place runs in full, in turn.
TEST_F(ActionTest, APartAtSeveralPlacesOfASequenceRunsAtEach) {
    auto node = stagedNode();
    std::vector<double> calls;
    auto call = CallFunc::create([&calls, this] { calls.push_back(engine().now()); });
    auto pause = DelayTime::create(0.1f);
    node->runAction(Sequence::create(MoveBy::create(0.2f, Vec2(10, 0)), call, pause, MoveBy::create(0.2f, Vec2(10, 0)),
                                     call, pause, call));
    EXPECT_NEAR(runUntilDone(node.get(), 0.02f), 0.6, 1e-6);
    // The first move ends at 0.2, the pause and second move bring the clock to 0.5, and the second
    // pause to 0.6. A shared pause that kept its elapsed time would bring the later calls forward.
    const double expected[] = {0.2, 0.5, 0.6};
    ASSERT_EQ(calls.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(calls[i], expected[i], 1e-6);
    EXPECT_EQ(node->getPositionX(), 20.0f);
}

// Actions made while others of their sizes come and go (their storage is kept for reuse) are
// each their own: every one runs with its own values, and none changes another.
TEST_F(ActionTest, ActionsMadeAsOthersEndKeepTheirOwnValues) {
    std::vector<RefPtr<Action>> kept;
    for (int round = 0; round < 3; ++round) {
        // Destroyed at the end of each round, so the next round creates its actions after a
        // hundred others of the same sizes have been released.
        std::vector<RefPtr<Action>> dropped;
        for (int i = 0; i < 200; ++i) {
            // Different for every action: round 2 with i = 6 gives 2006. A value leaking from one
            // action into another would therefore show.
            const float x = static_cast<float>(round * 1000 + i);
            auto move = MoveTo::create(0.1f, Vec2(x, -x));
            auto call = CallFunc::create([] {});
            auto step = Sequence::create(Spawn::create(move, RotateTo::create(0.1f, x)), call, DelayTime::create(0.1f));
            (i % 2 == 0 ? kept : dropped).push_back(step);
        }
    }
    ASSERT_EQ(kept.size(), 300u);
    for (std::size_t k = 0; k < kept.size(); ++k) {
        // Finds the x an entry was made with. Each round kept its 100 even values of i, so k = 105
        // is round 1, i = 10, and x = 1010.
        const int round = static_cast<int>(k / 100);
        const float x = static_cast<float>(round * 1000 + static_cast<int>(k % 100) * 2);
        auto node = stagedNode();
        ASSERT_NE(node->runAction(kept[k]), nullptr);
        // Covers the whole sequence: 0.1 s of moving and turning together, then 0.1 s of delay.
        engine().stepFor(0.2f);
        EXPECT_EQ(node->getPosition(), Vec2(x, -x)) << k;
        EXPECT_FLOAT_EQ(node->getRotation(), x) << k;
        EXPECT_FLOAT_EQ(static_cast<FiniteTimeAction*>(kept[k].get())->getDuration(), 0.2f);
        // Takes the finished node off the scene so that 300 of them do not pile up.
        node->removeFromParent();
    }
}

TEST_F(ActionTest, ToAndByActionsEndExactlyOnTheirValues) {
    auto node = stagedNode();
    node->setPosition(3.3f, 7.7f);
    node->runAction(
        Sequence::create(MoveTo::create(0.37f, Vec2(123.456f, -78.9f)), MoveBy::create(0.23f, Vec2(10, 20))));
    // Frames of 0.017 s divide neither 0.37 nor 0.23, so both parts end inside a frame. The end
    // values must still come out as 123.456 + 10 and -78.9 + 20, without the overshoot of the last
    // frame.
    engine().stepFor(0.37f + 0.24f, 0.017f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 133.456f);
    EXPECT_FLOAT_EQ(node->getPositionY(), -58.9f);

    auto scaled = stagedNode();
    scaled->runAction(ScaleTo::create(0.3f, 0.75f, 1.5f));
    engine().stepFor(0.4f);
    // Exact comparison is meant here: the last update has to leave the target itself, not a value
    // interpolated close to it.
    EXPECT_EQ(scaled->getScaleX(), 0.75f);
    EXPECT_EQ(scaled->getScaleY(), 1.5f);
}

TEST_F(ActionTest, MovesHalfWayAtHalfTime) {
    auto node = stagedNode();
    node->runAction(MoveTo::create(0.4f, Vec2(100, -50)));
    engine().stepFor(0.2f);
    EXPECT_NEAR(node->getPositionX(), 50, 1e-3);
    EXPECT_NEAR(node->getPositionY(), -25, 1e-3);
}

// The turn is the difference to the target brought to at most half a circle. From 350 to 10 that
// is +20, so half way is 360; from 0 to 270 it is -90, giving -45. Whole turns in the start are
// dropped, as 720 to 45 passes 22.5, and an exact half circle turns upwards, as -90 to 90 passes
// 0.
TEST_F(ActionTest, RotateToTurnsTheShorterWay) {
    struct Case {
        float start;
        float target;
        float halfWay;  // rotation after half the duration
    } cases[] = {
        {0, 90, 45}, {350, 10, 360}, {10, 350, 0}, {0, 270, -45}, {-90, 90, 0}, {720, 45, 22.5f}, {-30, 300, -45},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " -> " + std::to_string(c.target));
        auto node = stagedNode();
        node->setRotation(c.start);
        node->runAction(RotateTo::create(0.4f, c.target));
        engine().stepFor(0.2f);
        EXPECT_NEAR(node->getRotation(), c.halfWay, 1e-3);
        engine().stepFor(0.2f);
        // The end is the target as written, not the equal angle reached by turning: -30 to 300
        // passes -45 on its way towards -60, but finishes on 300.
        EXPECT_EQ(node->getRotation(), c.target);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(ActionTest, BackOutEasingOvershootsAndSettlesOnTheTarget) {
    // An overlay popping in: scale 0 to 1 in 0.4 s with back-out easing.
    auto panel = stagedNode();
    panel->setScale(0);
    panel->runAction(EaseBackOut::create(ScaleTo::create(0.4f, 1.0f)));
    std::vector<float> scales;
    // Twenty default frames of 0.02 s cover the 0.4 s exactly, so the last sample is the finished
    // state.
    for (int i = 0; i < 20; ++i) {
        engine().step();
        scales.push_back(panel->getScale());
    }
    const float peak = *std::max_element(scales.begin(), scales.end());
    EXPECT_GT(peak, 1.05f);
    EXPECT_LT(peak, 1.11f);  // the curve's maximum with overshoot 1.70158 is about 1.0998
    const auto peakAt = std::max_element(scales.begin(), scales.end()) - scales.begin();
    // The curve peaks at about 0.58 of the duration, near the twelfth frame, which is index 11.
    // The bounds are loose and only require the overshoot to lie between the start and the settled
    // end.
    EXPECT_GT(peakAt, 5);
    EXPECT_LT(peakAt, 19);
    EXPECT_GT(scales[0], 0.0f);
    EXPECT_EQ(scales.back(), 1.0f);
    EXPECT_EQ(panel->getNumberOfRunningActions(), 0u);

    // Back-in goes below the start before heading for the target.
    auto other = stagedNode();
    other->runAction(EaseBackIn::create(MoveBy::create(0.4f, Vec2(100, 0))));
    // A quarter of the way in, the back-in curve stands at about -0.064, so x is near -6.4.
    engine().stepFor(0.1f);
    EXPECT_LT(other->getPositionX(), 0.0f);
    engine().stepFor(0.3f);
    EXPECT_EQ(other->getPositionX(), 100.0f);
}

TEST_F(ActionTest, ReversesUndoByActionsAndCompositions) {
    auto node = stagedNode();
    node->setPosition(10, 10);
    node->setRotation(15);
    // Lasts 0.2 + 0.2 + 0.1 = 0.5 s and takes the node from (10, 10) to (40, 50), from 15 to 45
    // degrees and from scale 1 to 2.
    auto there = Sequence::create(MoveBy::create(0.2f, Vec2(30, 0)), MoveBy::create(0.2f, Vec2(0, 40)),
                                  Spawn::create(RotateBy::create(0.1f, 30), ScaleBy::create(0.1f, 2)));
    // The reverse is built before anything runs, so it can only rely on the relative amounts of
    // the parts, not on where the node stands.
    node->runAction(Sequence::create(there, there->reverse()));
    engine().stepFor(0.5f);
    EXPECT_NEAR(node->getPositionX(), 40, 1e-4);
    EXPECT_NEAR(node->getPositionY(), 50, 1e-4);
    EXPECT_NEAR(node->getRotation(), 45, 1e-4);
    EXPECT_NEAR(node->getScale(), 2, 1e-6);
    // The reverse runs the parts backwards: the scale and turn undo first, then the y move.
    engine().stepFor(0.1f);
    EXPECT_NEAR(node->getScale(), 1, 1e-6);
    EXPECT_NEAR(node->getPositionY(), 50, 1e-4);
    // The remaining 0.4 s undo the y move and then the x move, back to the starting values.
    engine().stepFor(0.4f);
    EXPECT_NEAR(node->getPositionX(), 10, 1e-4);
    EXPECT_NEAR(node->getPositionY(), 10, 1e-4);
    EXPECT_NEAR(node->getRotation(), 15, 1e-4);

    // A "to" action has no reverse, and neither has a composition holding one.
    enginetest::LogCapture log;
    EXPECT_FALSE(MoveTo::create(1, Vec2())->reverse());
    // The delay alone could be reversed; one part without a reverse is enough to make the whole
    // result null, and the log names that part.
    EXPECT_FALSE(Sequence::create(DelayTime::create(1), ScaleTo::create(1, 2))->reverse());
    EXPECT_TRUE(log.contains("ScaleTo: has no reverse"));
}

TEST_F(ActionTest, RepeatForeverPulsesUntilStopped) {
    // The tappable aeroplane's pulse: scale by 1.2 in 0.4 s, 0.1 s rest, back in 0.4 s.
    auto plane = stagedNode();
    // A relative scale is needed here, because the pulse uses its reverse and a "to" action has
    // none.
    auto grow = ScaleBy::create(0.4f, 1.2f);
    auto pulse = RepeatForever::create(Sequence::create(grow, DelayTime::create(0.1f), grow->reverse()));
    plane->runAction(pulse);
    // Each pair is the time to step further and the scale then expected. The points fall at 0.4,
    // 0.5, 0.9, 1.1 and 1.3 s; a round lasts 0.9 s, so the fourth is 0.2 s into the second round,
    // half way up at 1.1.
    const std::pair<float, float> samples[] = {{0.4f, 1.2f}, {0.1f, 1.2f}, {0.4f, 1.0f}, {0.2f, 1.1f}, {0.2f, 1.2f}};
    for (const auto& [dt, scale] : samples) {
        engine().stepFor(dt);
        EXPECT_NEAR(plane->getScale(), scale, 1e-4);
    }
    EXPECT_FALSE(pulse->isDone());
    plane->stopAllActions();
    // Stopping leaves the scale where it was, at 1.2, so it is set back by hand. The second that
    // follows shows that no pulse is left to change it.
    plane->setScale(1);
    engine().stepFor(1.0f);
    EXPECT_EQ(plane->getScale(), 1.0f);
}

// The callback stops the very sequence that is running it. The parts after it must not run,
// neither in the same frame nor later, and under RepeatForever no new round may begin either.
TEST_F(ActionTest, ACallThatStopsItsOwnSequenceEndsIt) {
    auto node = stagedNode();
    auto other = stagedNode();
    int later = 0;
    node->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { node->stopAllActions(); }),
                                     CallFunc::create([&] { ++later; }), MoveBy::create(0.1f, Vec2(5, 0))));
    other->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.1f),
                                                            CallFunc::create([&] { other->stopAllActions(); }),
                                                            CallFunc::create([&] { ++later; }))));
    // Long enough for the move to finish and for several more rounds, had either sequence gone on.
    engine().stepFor(0.5f);
    EXPECT_EQ(later, 0);
    EXPECT_EQ(node->getPositionX(), 0.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(other->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, ActionsHoldStillWhileTheNodeIsOffTheStage) {
    auto parent = stagedNode();
    auto piece = Node::create();
    parent->addChild(piece);
    piece->runAction(MoveBy::create(0.4f, Vec2(100, 0)));
    engine().stepFor(0.2f);
    // Called on the parent, while the action runs on the child: leaving the stage has to reach the
    // nodes below.
    parent->onExit();  // the game screen's way of pausing the board
    engine().stepFor(1.0f);
    EXPECT_NEAR(piece->getPositionX(), 50, 1e-3);
    parent->onEnter();
    // Half of the move is left, 0.2 s. After 0.18 s it must still be running and one more frame
    // ends it, so the second spent off stage did not count.
    engine().stepFor(0.18f);
    EXPECT_EQ(piece->getNumberOfRunningActions(), 1u);
    engine().step();
    EXPECT_EQ(piece->getPositionX(), 100.0f);
    EXPECT_EQ(piece->getNumberOfRunningActions(), 0u);

    // Started on a node that is not on stage yet: waits for it.
    auto later = Node::create();
    later->runAction(MoveBy::create(0.1f, Vec2(0, 10)));
    // Five times the move's length, so time counted while off stage would show as a finished move.
    engine().stepFor(0.5f);
    EXPECT_EQ(later->getPositionY(), 0.0f);
    scene()->addChild(later);
    engine().stepFor(0.1f);
    EXPECT_EQ(later->getPositionY(), 10.0f);
}

// The callback runs in the frame that reaches 0.1, and that frame's time must not be given to the
// new action. The move then needs its five full frames: four in the 0.08 s and one more.
TEST_F(ActionTest, AnActionStartedDuringAFrameStartsWithTheNextFrame) {
    auto node = stagedNode();
    node->scheduleOnce([&](float) { node->runAction(MoveBy::create(0.1f, Vec2(10, 0))); }, 0.1f, "start");
    engine().stepFor(0.1f);
    EXPECT_EQ(node->getPositionX(), 0.0f);  // started at 0.1, not yet advanced
    engine().stepFor(0.08f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    engine().step();
    EXPECT_EQ(node->getPositionX(), 10.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, TagsFindAndStopSingleActions) {
    auto node = stagedNode();
    auto slide = MoveBy::create(1, Vec2(100, 0));
    // Tags belong to the action, and the search is made per node; a tag that is not found gives
    // null.
    slide->setTag(7);
    auto grow = ScaleTo::create(1, 2);
    grow->setTag(8);
    node->runAction(slide);
    node->runAction(grow);
    EXPECT_EQ(node->getActionByTag(7), slide.get());
    node->stopActionByTag(7);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    EXPECT_FALSE(slide->isRunning());
    node->stopAction(grow.get());
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    // Both actions were removed before any frame ran, so position and scale must still be the
    // starting ones.
    engine().stepFor(0.5f);
    EXPECT_EQ(node->getPositionX(), 0.0f);
    EXPECT_EQ(node->getScale(), 1.0f);
}

TEST_F(ActionTest, BadCompositionsAndReusedActionsAreRefused) {
    enginetest::LogCapture log;
    auto forever = RepeatForever::create(DelayTime::create(1));
    // A sequence has to know how long its parts last, and an endless action has no such length.
    // Here and in the next three lines the refusal is a null result and one logged line, which
    // makes four.
    EXPECT_FALSE(Sequence::create(DelayTime::create(1), forever));
    EXPECT_FALSE(Spawn::createWithArray({}));
    EXPECT_FALSE(Repeat::create(nullptr, 3));
    EXPECT_FALSE(EaseBackOut::create(CallFunc::create(nullptr)));
    EXPECT_EQ(log.lines.size(), 4u);
    // Finite-time parts as they are: an empty list or a null part is refused the same way.
    EXPECT_FALSE(Sequence::createWithParts({}));
    // The second part is a null pointer of a concrete action type. The log counts parts from zero
    // and so calls it action 1.
    EXPECT_FALSE(Spawn::create(MoveBy::create(1, Vec2(1, 0)), RefPtr<DelayTime>()));
    EXPECT_EQ(log.lines.size(), 6u);
    EXPECT_TRUE(log.contains("Spawn: action 1 is null"));

    auto a = stagedNode();
    auto b = stagedNode();
    auto move = MoveBy::create(1, Vec2(10, 0));
    EXPECT_EQ(a->runAction(move), move.get());
    // An action belongs to one node at a time. The refused call returns null and leaves the run on
    // `a` as it was; to use the same move elsewhere it has to be cloned, as below.
    EXPECT_EQ(b->runAction(move), nullptr);  // already running on a
    EXPECT_TRUE(log.contains("already running"));
    EXPECT_NE(b->runAction(move->clone()), nullptr);
    // Both moves started in the same frame, so one second finishes the original and the clone
    // together.
    engine().stepFor(1.0f);
    EXPECT_EQ(a->getPositionX(), 10.0f);
    EXPECT_EQ(b->getPositionX(), 10.0f);
}

TEST_F(ActionTest, AnActionMayRemoveItsOwnNode) {
    bool ranAfter = false;
    {
        // The test's own reference ends with this block, so while the action removes the node no
        // reference in the test keeps it alive.
        auto bomb = stagedNode();
        bomb->runAction(Sequence::create(DelayTime::create(0.5f),
                                         CallFuncN::create([](Node* n) { n->removeFromParent(); }),
                                         CallFunc::create([&] { ranAfter = true; })));
    }
    engine().stepFor(0.5f);
    EXPECT_EQ(scene()->getChildrenCount(), 0u);
    EXPECT_FALSE(ranAfter);  // removal with cleanup stops the rest of the sequence
    // The manager must not keep an entry for the removed node, even though the removal came from
    // inside its own action.
    EXPECT_EQ(director()->getActionManager()->size(), 0u);
}

// Jumping the clock from one event to the next (Headless::stepToNextEvent) must see every call
// and every end at the moment stepping each frame sees it, whatever the composition.
TEST_F(ActionTest, JumpingToTheNextEventSeesTheSameMomentsAsSteppingEveryFrame) {
    using Log = std::vector<std::pair<std::string, double>>;
    struct Case {
        const char* name;
        // Builds the action under test; `call` makes a named call that logs its name and the time
        // it ran.
        std::function<RefPtr<Action>(const std::function<RefPtr<Action>(const char*)>& call)> make;
    } cases[] = {
        {"squares of a walk",
         [](auto call) {
             return RefPtr<Action>(Sequence::create(moveStep(), call("one"), moveStep(), moveStep(), call("three")));
         }},
        {"calls between waits",
         [](auto call) {
             return RefPtr<Action>(Sequence::create(call("start"), DelayTime::create(0.13f), call("a"),
                                                    DelayTime::create(0.8f), call("b"), call("c")));
         }},
        {"repeated rounds",
         [](auto call) {
             return RefPtr<Action>(Sequence::create(
                 Repeat::create(Sequence::create(DelayTime::create(0.07f), call("round")), 4), call("done")));
         }},
        {"spawn of unequal parts",
         [](auto call) {
             return RefPtr<Action>(Spawn::create(Sequence::create(DelayTime::create(0.25f), call("short")),
                                                 Sequence::create(MoveBy::create(0.6f, Vec2(3, 0)), call("long"))));
         }},
        {"eased move then a call",
         [](auto call) {
             return RefPtr<Action>(Sequence::create(EaseBackOut::create(ScaleTo::create(0.3f, 2)), call("eased")));
         }},
        {"eased composition",
         [](auto call) {
             // The easing bends the time of the whole sequence, so the inner call does not come at
             // 0.2 s of the clock. It still has to be logged at the same moment in both runs.
             return RefPtr<Action>(EaseBackOut::create(
                 Sequence::create(DelayTime::create(0.2f), call("inside"), DelayTime::create(0.2f))));
         }},
        {"pulse for ever",
         [](auto call) {
             // Nothing undoes the scaling, so it grows by 1.2 in each 0.2 s round. The scale
             // logged at the end thus reveals a round that was lost or run twice.
             return RefPtr<Action>(RepeatForever::create(
                 Sequence::create(ScaleBy::create(0.15f, 1.2f), call("beat"), DelayTime::create(0.05f))));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Log logs[2];
        uint64_t frames[2] = {0, 0};
        // Run 0 steps every frame and gives the reference; run 1 jumps. Both start from a reset
        // director, so their times can be compared directly.
        for (int jump = 0; jump < 2; ++jump) {
            Director::getInstance()->reset();
            director()->runWithScene(Scene::create());
            auto node = stagedNode();
            Log& log = logs[jump];
            auto call = [&log, this](const char* name) {
                return RefPtr<Action>(CallFunc::create([&log, this, name] { log.emplace_back(name, engine().now()); }));
            };
            node->runAction(c.make(call));
            const uint64_t start = director()->getTotalFrames();
            // The slack allows for rounding in the summed time; without it a clock just short of 2
            // could run one frame too many.
            while (engine().now() < 2.0 - 1e-6) {
                if (jump) {
                    // Never past 2 s, so that both runs end at the same moment.
                    const auto left = static_cast<uint32_t>(std::lround((2.0 - engine().now()) / 0.02));
                    // The second argument caps the jump at the frames still left: at 0.3 s that is
                    // 1.7 / 0.02 = 85. Rounding is needed because the quotient may come out
                    // slightly below the whole number and would be cut to 84.
                    engine().stepToNextEvent(0.02f, left);
                } else {
                    engine().step(0.02f);
                }
            }
            frames[jump] = director()->getTotalFrames() - start;
            // A closing entry for the final state. Its number is the node's scale rather than a
            // time, so the comparison below also covers where the action left the node.
            log.emplace_back(node->getNumberOfRunningActions() ? "running" : "ended", node->getScale());
        }
        // The loop indexes both logs, so they must have the same length; a call missed or made
        // twice by jumping already fails here.
        ASSERT_EQ(logs[1].size(), logs[0].size());
        for (std::size_t i = 0; i < logs[0].size(); ++i) {
            EXPECT_EQ(logs[1][i].first, logs[0][i].first) << i;
            EXPECT_NEAR(logs[1][i].second, logs[0][i].second, 1e-5) << logs[0][i].first;
        }
        // 2 s in 0.02 s frames. The jumping run must need fewer than half of them, otherwise it
        // would agree with the reference merely by stepping as often.
        EXPECT_EQ(frames[0], 100u);
        // The eased composition is held to the same log but not to fewer frames.
        if (std::string(c.name) != "eased composition") {
            EXPECT_LT(frames[1], frames[0] / 2) << "the jumps skip the frames between events";
        }
    }
}
