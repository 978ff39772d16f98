// The Director: the fixed order of a frame, scene changes at the end of the frame, pausing and
// stopping the loop, sizes, and the reset between tests.
#include "engine/Director.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ActionInstants.h"
#include "engine/ActionIntervals.h"
#include "engine/Layer.h"
#include "engine/MainThreadQueue.h"
#include "engine/Scene.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/engine/ProbeNode.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/RecordingRenderContext.h"

using namespace engine;
using enginetest::EventLog;
using enginetest::ProbeNode;

namespace {

// A scene that logs "enter:<name>", "exit:<name>" and "destroy:<name>".
class ProbeScene : public Scene {
    ENGINE_REF_FACTORY_FRIEND;

public:
    static RefPtr<ProbeScene> create(const std::string& name, EventLog* log) {
        auto s = makeRef<ProbeScene>(name, log);
        return s->init() ? s : nullptr;
    }
    void onEnter() override {
        Scene::onEnter();
        log_->push_back("enter:" + name_);
    }
    void onExit() override {
        log_->push_back("exit:" + name_);
        Scene::onExit();
    }

protected:
    ProbeScene(std::string name, EventLog* log) : name_(std::move(name)), log_(log) {}
    ~ProbeScene() override { log_->push_back("destroy:" + name_); }

private:
    std::string name_;
    EventLog* log_;
};

class DirectorTest : public testsupport::EngineFixture {
protected:
    EventLog log;  // outlives whatever the fixture releases after the test
};

}  // namespace

TEST_F(DirectorTest, AFrameRunsItsPhasesInTheFixedOrder) {
    testsupport::RecordingRenderContext renderer;
    director()->setRenderContext(&renderer);
    Scene* oldScene = nullptr;
    {
        auto old = ProbeScene::create("old", &log);
        oldScene = old.get();
        director()->replaceScene(old);
    }
    engine().step();
    ASSERT_EQ(director()->getRunningScene(), oldScene);

    auto worker = Node::create();
    oldScene->addChild(worker);
    oldScene->addChild(ProbeNode::create("victim", &log), 0, 1);
    auto touches = EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [this](Touch*, Event*) {
        log.push_back("input");
        return false;
    };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, worker.get());
    auto next = ProbeScene::create("new", &log);
    next->addChild(ProbeNode::create("child", &log));
    worker->scheduleOnce(
        [this, next, oldScene](float) {
            log.push_back("timer");
            director()->replaceScene(next);
            oldScene->removeChildByTag(1);
        },
        0.02f, "timer");
    worker->runAction(
        Sequence::create(DelayTime::create(0.02f), CallFunc::create([this] { log.push_back("action"); })));
    MainThreadQueue::getInstance().post([this] { log.push_back("main"); });
    worker.reset();
    next.reset();
    log.clear();

    director()->getEventDispatcher()->postTouch(TouchPhase::Began, 0, Vec2(1, 1));
    engine().step();
    EXPECT_EQ(log, (EventLog{"input", "timer", "exit:victim", "action", "main", "destroy:victim", "exit:old",
                             "destroy:old", "enter:child", "enter:new", "draw:child"}));
    EXPECT_EQ(renderer.frames, 2);
}

TEST_F(DirectorTest, ASceneReplacedInACallbackLeavesAtTheEndOfTheFrame) {
    auto old = ProbeScene::create("old", &log);
    auto next = ProbeScene::create("new", &log);
    director()->replaceScene(old);
    engine().step();
    auto a = Node::create();
    auto b = Node::create();
    old->addChild(a);
    old->addChild(b);
    a->schedule(
        [&](float) {
            log.push_back("a");
            director()->replaceScene(next);
            EXPECT_EQ(director()->getRunningScene(), old.get());
            EXPECT_TRUE(old->isRunning());
            EXPECT_FALSE(next->isRunning());
        },
        "a");
    b->schedule([&](float) { log.push_back("b"); }, "b");
    log.clear();
    engine().step();
    EXPECT_EQ(log, (EventLog{"a", "b", "exit:old", "enter:new"}));
    EXPECT_EQ(director()->getRunningScene(), next.get());
    EXPECT_FALSE(a->isRunning());
    engine().stepFor(0.1f);
    EXPECT_EQ(log.size(), 4u);  // the old scene's callbacks stopped with it
}

TEST_F(DirectorTest, RunWithSceneStartsAtOnceBetweenFramesAndTheLastReplacementWins) {
    Director::getInstance()->reset();
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    auto first = ProbeScene::create("first", &log);
    director()->runWithScene(first);
    EXPECT_EQ(log, (EventLog{"enter:first"}));
    EXPECT_TRUE(first->isRunning());

    director()->replaceScene(ProbeScene::create("second", &log));
    director()->replaceScene(ProbeScene::create("third", &log));  // the second is dropped unseen
    EXPECT_EQ(director()->getRunningScene(), first.get());
    engine().step();
    EXPECT_EQ(log, (EventLog{"enter:first", "destroy:second", "exit:first", "enter:third"}));

    enginetest::LogCapture lines;
    director()->replaceScene(nullptr);
    director()->runWithScene(nullptr);
    EXPECT_EQ(lines.lines.size(), 2u);
}

TEST_F(DirectorTest, PausingHoldsCallbacksAndActionsButNotTheMainThreadQueue) {
    auto node = Node::create();
    scene()->addChild(node);
    int ticks = 0;
    node->schedule([&](float) { ++ticks; }, 0.1f, "tick");
    node->runAction(MoveBy::create(0.2f, Vec2(100, 0)));
    engine().stepFor(0.1f);
    director()->pause();
    int drained = 0;
    MainThreadQueue::getInstance().post([&] { ++drained; });
    engine().stepFor(1.0f);
    EXPECT_EQ(ticks, 1);
    EXPECT_NEAR(node->getPositionX(), 50, 1e-3);
    EXPECT_EQ(drained, 1);
    director()->resume();
    engine().stepFor(0.1f);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(node->getPositionX(), 100.0f);
}

TEST_F(DirectorTest, AStoppedLoopRunsNoFramesAndEndReleasesTheScene) {
    engine().step();
    director()->stopAnimation();
    engine().stepFor(1.0f);
    EXPECT_EQ(director()->getTotalFrames(), 1u);
    director()->startAnimation();
    engine().step();
    EXPECT_EQ(director()->getTotalFrames(), 2u);
    EXPECT_NEAR(engine().now(), 0.04, 1e-6);

    auto last = ProbeScene::create("last", &log);
    director()->replaceScene(last);
    engine().step();
    last.reset();
    director()->end();
    engine().step();
    EXPECT_TRUE(director()->isEnded());
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    EXPECT_EQ(log, (EventLog{"enter:last", "exit:last", "destroy:last"}));
    engine().step();
    EXPECT_EQ(director()->getTotalFrames(), 3u);
}

TEST_F(DirectorTest, ResetForgetsEverythingOfTheLastScenario) {
    auto node = ProbeNode::create("n", &log);
    scene()->addChild(node);
    node->schedule([](float) {}, 0.1f, "k");
    node->runAction(DelayTime::create(5));
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(EventListenerKeyboard::create(),
                                                                             node.get());
    director()->setDesignResolutionSize(100, 100);
    director()->setAnimationInterval(0.5f);
    director()->pause();
    engine().step();

    Director::getInstance()->reset();
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    EXPECT_FALSE(node->isRunning());
    EXPECT_EQ(director()->getScheduler()->size(), 0u);
    EXPECT_EQ(director()->getActionManager()->size(), 0u);
    EXPECT_EQ(director()->getEventDispatcher()->getListenerCount(), 0u);
    EXPECT_EQ(director()->getWinSize(), Size(750, 1334));
    EXPECT_EQ(director()->getAnimationInterval(), 0.02f);
    EXPECT_FALSE(director()->isPaused());
    EXPECT_EQ(director()->getTotalFrames(), 0u);
    EXPECT_EQ(engine().now(), 0.0);
}

TEST_F(DirectorTest, SizesAndIntervalHaveTheirDesignDefaults) {
    EXPECT_EQ(director()->getWinSize(), Size(750, 1334));
    EXPECT_EQ(director()->getVisibleSize(), Size(750, 1334));
    EXPECT_EQ(director()->getVisibleOrigin(), Vec2(0, 0));
    EXPECT_EQ(director()->getAnimationInterval(), 0.02f);
    EXPECT_EQ(scene()->getContentSize(), Size(750, 1334));
    EXPECT_EQ(Layer::create()->getContentSize(), Size(750, 1334));
    auto dim = LayerColor::create(Color4B(0, 0, 0, 140), 200, 100);
    EXPECT_EQ(dim->getContentSize(), Size(200, 100));
    EXPECT_EQ(dim->getColor4B(), Color4B(0, 0, 0, 140));
    EXPECT_EQ(dim->getAnchorPoint(), Vec2(0, 0));

    enginetest::LogCapture lines;
    director()->setDesignResolutionSize(0, 100);
    director()->setAnimationInterval(-1);
    EXPECT_EQ(lines.lines.size(), 2u);
    EXPECT_EQ(director()->getWinSize(), Size(750, 1334));
    EXPECT_EQ(director()->getAnimationInterval(), 0.02f);
}

TEST_F(DirectorTest, HeadlessStepsWholeFramesOfTheVirtualClock) {
    std::vector<float> dts;
    scene()->schedule([&](float dt) { dts.push_back(dt); }, "count");
    engine().stepFor(2.0f);
    ASSERT_EQ(dts.size(), 100u);
    for (float dt : dts) EXPECT_FLOAT_EQ(dt, 0.02f);
    EXPECT_NEAR(engine().now(), 2.0, 1e-5);
    engine().stepFor(0.05f, 0.025f);
    ASSERT_EQ(dts.size(), 102u);
    EXPECT_FLOAT_EQ(dts.back(), 0.025f);
}
