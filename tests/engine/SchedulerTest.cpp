// The scheduler on the virtual clock: due times of repeating and one-shot callbacks, keys,
// the frame a callback is scheduled in, snapshots, and pausing with the stage.
#include "engine/Scheduler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/ActionInstants.h"
#include "engine/ActionIntervals.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "tests/engine/ProbeNode.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class SchedulerTest : public testsupport::EngineFixture {
protected:
    // A node on the stage.
    RefPtr<Node> stagedNode() {
        auto n = Node::create();
        scene()->addChild(n);
        return n;
    }
    // A callback that records the virtual time of each run.
    Node::ScheduleCallback recordTimes(std::vector<double>& times) {
        return [this, &times](float) { times.push_back(engine().now()); };
    }
    enginetest::EventLog log;
};

// Rounds virtual times to the millisecond for comparison.
std::vector<double> ms(const std::vector<double>& times) {
    std::vector<double> out;
    out.reserve(times.size());
    for (double t : times) out.push_back(std::round(t * 1000) / 1000);
    return out;
}

}  // namespace

TEST_F(SchedulerTest, FiresAtTheDueTimesOfItsIntervalRepeatAndDelay) {
    struct Case {
        const char* name;
        float interval;
        unsigned repeat;
        float delay;
        float dt;
        float runFor;
        std::vector<double> expected;
    } cases[] = {
        {"every 0.1 at 0.02", 0.1f, Node::REPEAT_FOREVER, 0, 0.02f, 0.5f, {0.1, 0.2, 0.3, 0.4, 0.5}},
        {"every frame", 0, Node::REPEAT_FOREVER, 0, 0.02f, 0.1f, {0.02, 0.04, 0.06, 0.08, 0.1}},
        {"three runs", 0.1f, 2, 0, 0.02f, 1.0f, {0.1, 0.2, 0.3}},
        {"three runs after a delay", 0.1f, 2, 0.5f, 0.02f, 1.0f, {0.5, 0.6, 0.7}},
        {"one shot", 0, 0, 0.8f, 0.02f, 2.0f, {0.8}},
        // The part of a frame past the due time counts towards the next run.
        {"remainder kept", 0.25f, Node::REPEAT_FOREVER, 0, 0.1f, 1.0f, {0.3, 0.5, 0.8, 1.0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Director::getInstance()->reset();
        director()->runWithScene(Scene::create());
        std::vector<double> times;
        std::vector<float> dts;
        auto node = stagedNode();
        node->schedule(
            [&](float dt) {
                times.push_back(engine().now());
                dts.push_back(dt);
            },
            c.interval, c.repeat, c.delay, "k");
        engine().stepFor(c.runFor, c.dt);
        EXPECT_EQ(ms(times), c.expected);
        // The callback gets the time since its previous run.
        double previous = 0;
        for (std::size_t i = 0; i < dts.size() && i < times.size(); ++i) {
            EXPECT_NEAR(dts[i], times[i] - previous, 1e-4);
            previous = times[i];
        }
        EXPECT_EQ(node->isScheduled("k"), c.repeat == Node::REPEAT_FOREVER);
    }
}

TEST_F(SchedulerTest, RunsAtMostOncePerFrameAndDropsWholeMissedIntervals) {
    std::vector<double> times;
    stagedNode()->schedule(recordTimes(times), 0.1f, "tick");
    engine().step(0.35f);
    engine().step(0.35f);
    engine().step(0.02f);
    // 0.35: run, 0.05 carried (two intervals dropped); 0.70: run, nothing carried; 0.72: not due.
    EXPECT_EQ(ms(times), (std::vector<double>{0.35, 0.7}));
}

TEST_F(SchedulerTest, OneShotUnderAKeyIsReplacedOrUnscheduled) {
    auto node = stagedNode();
    auto other = stagedNode();
    std::vector<std::string> runs;
    node->scheduleOnce([&](float) { runs.push_back("first"); }, 0.8f, "diceOver");
    engine().stepFor(0.5f);
    node->scheduleOnce([&](float) { runs.push_back("second"); }, 0.8f, "diceOver");  // replaces
    other->scheduleOnce([&](float) { runs.push_back("other target"); }, 0.8f, "diceOver");
    node->scheduleOnce([&](float) { runs.push_back("other key"); }, 0.1f, "shakeDice");
    engine().stepFor(0.78f);
    EXPECT_EQ(runs, (std::vector<std::string>{"other key"}));
    engine().step();
    EXPECT_EQ(runs, (std::vector<std::string>{"other key", "second", "other target"}));
    EXPECT_FALSE(node->isScheduled("diceOver"));

    node->scheduleOnce([&](float) { runs.push_back("dropped"); }, 0.1f, "k");
    node->unschedule("k");
    engine().stepFor(1.0f);
    EXPECT_EQ(runs.size(), 3u);
}

TEST_F(SchedulerTest, DelaysCountFromTheFrameThatScheduledThem) {
    // A chain: each one-shot schedules the next; input schedules the first.
    auto node = stagedNode();
    std::vector<double> times;
    auto listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch*, Event*) {
        times.push_back(engine().now());
        node->scheduleOnce(
            [&](float) {
                times.push_back(engine().now());
                node->scheduleOnce(
                    [&](float) {
                        times.push_back(engine().now());
                        node->scheduleOnce([&](float) { times.push_back(engine().now()); }, 0.3f, "c");
                    },
                    0.2f, "b");
            },
            0.1f, "a");
        return true;
    };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, scene());
    engine().stepFor(0.1f);
    engine().touchDown(10, 10);  // the frame at 0.12
    engine().stepFor(1.0f);
    EXPECT_EQ(ms(times), (std::vector<double>{0.12, 0.22, 0.42, 0.72}));
}

TEST_F(SchedulerTest, CallbacksWalkASnapshotOfTheFrame) {
    auto node = stagedNode();
    std::vector<std::string> runs;
    node->schedule(
        [&](float) {
            runs.push_back("a");
            node->unschedule("b");                                     // not run this frame
            node->schedule([&](float) { runs.push_back("c"); }, "c");  // runs from the next
            node->unschedule("a");                                     // itself: fine
        },
        "a");
    node->schedule([&](float) { runs.push_back("b"); }, "b");
    engine().step();
    EXPECT_EQ(runs, (std::vector<std::string>{"a"}));
    engine().step();
    EXPECT_EQ(runs, (std::vector<std::string>{"a", "c"}));
}

TEST_F(SchedulerTest, ACallbackMayReplaceItself) {
    auto node = stagedNode();
    std::vector<double> times;
    std::function<void(float)> again = [&](float) {
        times.push_back(engine().now());
        if (times.size() < 3) node->scheduleOnce(again, 0.1f, "k");
    };
    node->scheduleOnce(again, 0.1f, "k");
    engine().stepFor(1.0f);
    EXPECT_EQ(ms(times), (std::vector<double>{0.1, 0.2, 0.3}));
}

TEST_F(SchedulerTest, CallbacksHoldStillWhileTheNodeIsOffTheStage) {
    struct Case {
        const char* name;
        bool cleanup;
        std::vector<double> expected;
    } cases[] = {
        // Off the stage from 0.24 to 0.54 with 0.04 accumulated: the next run is at 0.6.
        {"kept", false, {0.1, 0.2, 0.6, 0.7}},
        {"cleaned up", true, {0.1, 0.2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Director::getInstance()->reset();
        director()->runWithScene(Scene::create());
        auto board = stagedNode();
        std::vector<double> times;
        board->schedule(recordTimes(times), 0.1f, "gameLoop");
        engine().stepFor(0.24f);
        board->removeFromParentAndCleanup(c.cleanup);
        EXPECT_FALSE(board->isRunning());
        engine().stepFor(0.3f);
        scene()->addChild(board);
        engine().stepFor(0.16f);
        EXPECT_EQ(ms(times), c.expected);
    }
}

TEST_F(SchedulerTest, PauseIsExplicitUntilTheNextEnter) {
    auto node = stagedNode();
    std::vector<double> times;
    node->schedule(recordTimes(times), 0.1f, "k");
    node->pause();
    EXPECT_TRUE(director()->getScheduler()->isTargetPaused(node.get()));
    engine().stepFor(0.5f);
    EXPECT_TRUE(times.empty());
    node->resume();
    engine().stepFor(0.1f);
    EXPECT_EQ(ms(times), (std::vector<double>{0.6}));

    // Entering the stage resumes, lifting an explicit pause.
    node->pause();
    node->removeFromParentAndCleanup(false);
    scene()->addChild(node);
    engine().stepFor(0.1f);
    EXPECT_EQ(times.size(), 2u);
}

TEST_F(SchedulerTest, CallbacksOfANodeNotYetOnStageWaitForIt) {
    auto node = Node::create();
    std::vector<double> times;
    node->schedule(recordTimes(times), 0.1f, "gameLoop");
    engine().stepFor(0.3f);
    EXPECT_TRUE(times.empty());
    scene()->addChild(node);
    engine().stepFor(0.1f);
    EXPECT_EQ(ms(times), (std::vector<double>{0.4}));
}

TEST_F(SchedulerTest, PerFrameUpdateRunsWithTheOtherCallbacksInSchedulingOrder) {
    auto probe = enginetest::ProbeNode::create("p", &log);
    scene()->addChild(probe);
    probe->schedule([this](float) { log.push_back("timer"); }, "timer");
    probe->scheduleUpdate();
    engine().step();
    probe->unscheduleUpdate();
    engine().step();
    EXPECT_EQ(enginetest::filtered(log, "update:").size(), 1u);
    EXPECT_EQ(log, (enginetest::EventLog{"enter:p", "timer", "update:p", "timer"}));
}

namespace {

// A target that is not a node: it must forget itself in its destructor.
class Counter : public Ref {
public:
    ~Counter() override { Director::getInstance()->getScheduler()->removeTarget(this); }
    int runs = 0;
};

}  // namespace

TEST_F(SchedulerTest, AnyReferenceCountedObjectCanBeATargetAndIsHeldWhileItsCallbackRuns) {
    Scheduler* scheduler = director()->getScheduler();
    auto player = makeRef<Counter>();
    Counter* raw = player.get();
    int countDuringCallback = 0;
    scheduler->scheduleOnce(
        [&](float) {
            ++raw->runs;
            countDuringCallback = raw->getReferenceCount();
        },
        raw, 0.8f, "shakeDice");
    engine().stepFor(0.8f);
    EXPECT_EQ(player->runs, 1);
    EXPECT_EQ(countDuringCallback, 2);  // ours and the scheduler's hold during the call

    scheduler->scheduleOnce([&](float) { ++raw->runs; }, raw, 0.8f, "shakeDice");
    player.reset();  // destroyed with a call pending: the call goes too
    EXPECT_EQ(scheduler->size(), 0u);
    engine().stepFor(1.0f);
}

TEST_F(SchedulerTest, DroppingACallbackThatOwnsANodeWithCallbacksOfItsOwnIsSafe) {
    // The node held only by a callable has timers, actions and listeners of its own, which its
    // destructor removes while the scheduler, action manager or dispatcher is removing entries.
    auto makeOwned = [] {
        auto owned = Node::create();
        owned->schedule([](float) {}, 0.1f, "own");
        owned->schedule([](float) {}, 0.2f, "own2");
        return owned;
    };
    auto holder = stagedNode();
    holder->schedule([owned = makeOwned()](float) {}, 0.1f, "a");
    holder->schedule([owned = makeOwned()](float) {}, 0.1f, "b");
    holder->scheduleOnce([owned = makeOwned()](float) {}, 0.02f, "once");
    EXPECT_EQ(director()->getScheduler()->size(), 9u);
    engine().step();  // the one-shot ran and went, with its node
    EXPECT_EQ(director()->getScheduler()->size(), 6u);
    holder->unscheduleAllCallbacks();
    EXPECT_EQ(director()->getScheduler()->size(), 0u);

    holder->runAction(CallFunc::create([owned = makeOwned()] {}));
    holder->runAction(DelayTime::create(1));
    auto listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [owned = makeOwned()](Touch*, Event*) { return false; };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, holder.get());
    listener.reset();
    EXPECT_EQ(director()->getScheduler()->size(), 4u);
    holder->stopAllActions();
    director()->getEventDispatcher()->removeEventListenersForTarget(holder.get());
    EXPECT_EQ(director()->getScheduler()->size(), 0u);
}

TEST_F(SchedulerTest, SecondsUntilDueTellsWhenTheNextCallbackRuns) {
    Scheduler* s = director()->getScheduler();
    EXPECT_TRUE(std::isinf(s->secondsUntilDue())) << "nothing scheduled";
    auto a = stagedNode();
    auto b = stagedNode();
    a->scheduleOnce([](float) {}, 0.5f, "once");
    EXPECT_NEAR(s->secondsUntilDue(), 0.5, 1e-6);
    b->schedule([](float) {}, 0.3f, "every 0.3");
    EXPECT_NEAR(s->secondsUntilDue(), 0.3, 1e-6);
    engine().stepFor(0.2f);
    EXPECT_NEAR(s->secondsUntilDue(), 0.1, 1e-5);
    engine().stepFor(0.1f);  // b ran at 0.3: next at 0.6; a at 0.5
    EXPECT_NEAR(s->secondsUntilDue(), 0.2, 1e-5);
    b->pause();
    EXPECT_NEAR(s->secondsUntilDue(), 0.2, 1e-5) << "a is still due";
    a->pause();
    engine().step();  // the walk sees both paused
    EXPECT_TRUE(std::isinf(s->secondsUntilDue())) << "paused callbacks are never due";
    b->resume();
    EXPECT_NEAR(s->secondsUntilDue(), 0.3, 1e-5) << "b kept its elapsed time";
    a->schedule([](float) {}, "every frame");
    a->resume();
    EXPECT_EQ(s->secondsUntilDue(), 0) << "an every-frame callback is due in the next frame";
    a->unscheduleAllCallbacks();
    b->unscheduleAllCallbacks();
    engine().step();
    EXPECT_TRUE(std::isinf(s->secondsUntilDue()));
}

TEST_F(SchedulerTest, JumpingToTheNextCallbackRunsEveryCallbackAtItsSteppedTime) {
    std::vector<double> times[2];
    for (int jump = 0; jump < 2; ++jump) {
        Director::getInstance()->reset();
        director()->runWithScene(Scene::create());
        auto n = stagedNode();
        std::vector<double>& t = times[jump];
        n->schedule(recordTimes(t), 0.1f, "loop");
        n->schedule(recordTimes(t), 0.25f, 2, 0.33f, "three after a delay");
        n->scheduleOnce(
            [&t, n = n.get(), this](float) {
                t.push_back(engine().now());
                // Scheduled from a callback: first advanced in the next frame.
                n->scheduleOnce(recordTimes(t), 0.07f, "chained");
            },
            0.61f, "once");
        while (engine().now() < 1.5 - 1e-6) {
            if (jump) {
                engine().stepToNextEvent(0.02f, static_cast<uint32_t>(std::lround((1.5 - engine().now()) / 0.02)));
            } else {
                engine().step(0.02f);
            }
        }
    }
    EXPECT_EQ(ms(times[1]), ms(times[0]));
    EXPECT_EQ(times[0].size(), 20u);  // 15 loops, 3 delayed, the once and the chained one
}

// A poll set idle keeps its 0.1 s grid without being called, wakes no waiting loop, and when set
// active again runs on the same grid as when stepped frame by frame; a one-shot's own timing is
// untouched.
TEST_F(SchedulerTest, AnIdlePollKeepsItsGridAndIsLeftOutOfTheNextDeadline) {
    std::vector<double> polls[2], frames[2];
    for (int jump = 0; jump < 2; ++jump) {
        Director::getInstance()->reset();
        director()->runWithScene(Scene::create());
        auto n = stagedNode();
        std::vector<double>& t = polls[jump];
        n->schedule(recordTimes(t), 0.1f, "poll");
        n->scheduleOnce(
            [n = n.get()](float) {
                n->setScheduleIdle("poll", true);
                // Due 0.56 s after this frame, at 0.9: the poll, walked first, is still idle then.
                n->scheduleOnce([n](float) { n->setScheduleIdle("poll", false); }, 0.56f, "wake");
            },
            0.34f, "sleep");
        while (engine().now() < 1.5 - 1e-6) {
            if (jump) {
                engine().stepToNextEvent(0.02f, static_cast<uint32_t>(std::lround((1.5 - engine().now()) / 0.02)));
            } else {
                engine().step(0.02f);
            }
            frames[jump].push_back(std::round(engine().now() * 1000) / 1000);
        }
    }
    EXPECT_EQ(ms(polls[1]), ms(polls[0]));
    // Called at 0.1 to 0.3; idle from 0.34 until the wake at 0.9; then 1.0 to 1.5 on the grid.
    EXPECT_EQ(ms(polls[0]), (std::vector<double>{0.1, 0.2, 0.3, 1.0, 1.1, 1.2, 1.3, 1.4, 1.5}));
    // Jumping, the clock stopped at none of the idle poll's due points.
    for (double f : frames[1]) EXPECT_FALSE(f > 0.35 && f < 0.89) << f;
}

TEST_F(SchedulerTest, IdleEntriesAreNeverDueAndKeepTheirRuns) {
    Scheduler* s = director()->getScheduler();
    auto n = stagedNode();
    EXPECT_FALSE(s->setIdle("poll", n.get(), true)) << "no such entry";
    int calls = 0;
    n->schedule([&calls](float) { ++calls; }, 0.1f, 2, 0.0f, "poll");  // three runs
    EXPECT_TRUE(s->setIdle("poll", n.get(), true));
    EXPECT_TRUE(s->isIdle("poll", n.get()));
    EXPECT_TRUE(std::isinf(s->secondsUntilDue())) << "an idle entry is never due";
    engine().stepFor(0.16f);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(s->setIdle("poll", n.get(), false));
    EXPECT_NEAR(s->secondsUntilDue(), 0.04, 1e-5) << "woken: due on its grid at 0.2";
    engine().stepFor(0.1f);
    EXPECT_EQ(calls, 1) << "the run at 0.1 passed while idle and counted";
    EXPECT_TRUE(n->isScheduled("poll"));
    engine().stepFor(0.1f);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(n->isScheduled("poll")) << "its three runs are over";
}
