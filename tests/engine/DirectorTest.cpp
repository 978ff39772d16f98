// The Director: the fixed order of a frame, scene changes at the end of the frame, pausing and
// stopping the loop, sizes, and the reset between tests.
#include "engine/Director.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/ActionInstants.h"
#include "engine/ActionIntervals.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/MainThreadQueue.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/engine/ProbeNode.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/RecordingRenderContext.h"
#include "tests/support/TestAtlas.h"

using namespace engine;
using enginetest::EventLog;
using enginetest::ProbeNode;

namespace {

// A scene that logs "enter:<name>", "exit:<name>" and "destroy:<name>".
class ProbeScene : public Scene {
    ENGINE_REF_FACTORY_FRIEND;

public:
    // Construction and init are separate steps; if init fails the half-built scene is released and
    // the caller gets null.
    static RefPtr<ProbeScene> create(const std::string& name, EventLog* log) {
        auto s = makeRef<ProbeScene>(name, log);
        return s->init() ? s : nullptr;
    }
    void onEnter() override {
        // The base call comes first and lets the children enter, so a child's line precedes its
        // scene's: "enter:child", then "enter:new".
        Scene::onEnter();
        log_->push_back("enter:" + name_);
    }
    void onExit() override {
        // Written before the base call, so the scene's line precedes whatever leaving does to its
        // children.
        log_->push_back("exit:" + name_);
        Scene::onExit();
    }

protected:
    ProbeScene(std::string name, EventLog* log) : name_(std::move(name)), log_(log) {}
    ~ProbeScene() override { log_->push_back("destroy:" + name_); }

private:
    std::string name_;
    // Not owned. Even the destructor writes to it, so the log has to outlive every scene that was
    // given it.
    EventLog* log_;
};

class DirectorTest : public testsupport::EngineFixture {
protected:
    EventLog log;  // outlives whatever the fixture releases after the test
};

}  // namespace

// Each phase of a single frame leaves a line in the log: input, timers, actions, the main-thread
// queue, release of removed nodes, the scene change and finally drawing.
TEST_F(DirectorTest, AFrameRunsItsPhasesInTheFixedOrder) {
    testsupport::RecordingRenderContext renderer;
    director()->setRenderContext(&renderer);
    // A plain pointer, because a counted reference held here would keep the old scene alive and
    // "destroy:old" would never appear within the frame.
    Scene* oldScene = nullptr;
    {
        auto old = ProbeScene::create("old", &log);
        oldScene = old.get();
        director()->replaceScene(old);
    }
    // The replacement takes effect during this step, which is also the first of the two frames
    // counted at the end.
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
    // The delay is one frame long, so the timer falls due in the very next step, as does the
    // action below. The lambda holds its own reference to the next scene.
    worker->scheduleOnce(
        [this, next, oldScene](float) {
            // Asks for a scene change and a removal in mid-frame. The victim leaves the stage at
            // once but is destroyed only after the main-thread queue has run, and the scene change
            // comes later still.
            log.push_back("timer");
            director()->replaceScene(next);
            oldScene->removeChildByTag(1);
        },
        0.02f, "timer");
    worker->runAction(
        Sequence::create(DelayTime::create(0.02f), CallFunc::create([this] { log.push_back("action"); })));
    MainThreadQueue::getInstance().post([this] { log.push_back("main"); });
    // The old scene holds the worker and the timer's lambda holds the next scene, so the test's
    // own references can go.
    worker.reset();
    next.reset();
    // Drops what the preparation logged, such as "enter:old", so that the comparison covers one
    // frame only.
    log.clear();

    // A posted touch waits for the next step, where it is handled ahead of the timers.
    director()->getEventDispatcher()->postTouch(TouchPhase::Began, 0, Vec2(1, 1));
    engine().step();
    // The new scene enters before drawing, so its child is already drawn in the frame that made
    // the change, and nothing of the old scene is.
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
            // The request only notes the next scene. Until the frame ends the old one stays
            // current and running, so b still gets its turn.
            director()->replaceScene(next);
            EXPECT_EQ(director()->getRunningScene(), old.get());
            EXPECT_TRUE(old->isRunning());
            EXPECT_FALSE(next->isRunning());
        },
        "a");
    b->schedule([&](float) { log.push_back("b"); }, "b");
    log.clear();
    engine().step();
    // No "destroy:old" follows, because the test still holds a reference to the old scene.
    EXPECT_EQ(log, (EventLog{"a", "b", "exit:old", "enter:new"}));
    EXPECT_EQ(director()->getRunningScene(), next.get());
    EXPECT_FALSE(a->isRunning());
    // Five more frames; had the two callbacks survived, they would have added ten lines.
    engine().stepFor(0.1f);
    EXPECT_EQ(log.size(), 4u);  // the old scene's callbacks stopped with it
}

TEST_F(DirectorTest, RunWithSceneStartsAtOnceBetweenFramesAndTheLastReplacementWins) {
    // Clears away the scene the fixture started, since starting at once is tested with no scene
    // running.
    Director::getInstance()->reset();
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    auto first = ProbeScene::create("first", &log);
    director()->runWithScene(first);
    // Logged without any step in between, unlike a replacement, which waits for the frame.
    EXPECT_EQ(log, (EventLog{"enter:first"}));
    EXPECT_TRUE(first->isRunning());

    director()->replaceScene(ProbeScene::create("second", &log));
    director()->replaceScene(ProbeScene::create("third", &log));  // the second is dropped unseen
    EXPECT_EQ(director()->getRunningScene(), first.get());
    engine().step();
    // The second scene is destroyed as soon as the third takes its place, hence before the first
    // one exits, and it never enters. The first is not destroyed, because the test still holds it.
    EXPECT_EQ(log, (EventLog{"enter:first", "destroy:second", "exit:first", "enter:third"}));

    enginetest::LogCapture lines;
    director()->replaceScene(nullptr);
    director()->runWithScene(nullptr);
    // Each null scene is turned down with one logged line.
    EXPECT_EQ(lines.lines.size(), 2u);
}

TEST_F(DirectorTest, PausingHoldsCallbacksAndActionsButNotTheMainThreadQueue) {
    auto node = Node::create();
    scene()->addChild(node);
    int ticks = 0;
    node->schedule([&](float) { ++ticks; }, 0.1f, "tick");
    node->runAction(MoveBy::create(0.2f, Vec2(100, 0)));
    // Five frames: the 0.1 s timer fires once and the 0.2 s move gets halfway, to 50 of 100.
    engine().stepFor(0.1f);
    director()->pause();
    int drained = 0;
    MainThreadQueue::getInstance().post([&] { ++drained; });
    // Unpaused, this second would bring about ten more ticks and finish the move. The posted
    // callback runs all the same.
    engine().stepFor(1.0f);
    EXPECT_EQ(ticks, 1);
    EXPECT_NEAR(node->getPositionX(), 50, 1e-3);
    EXPECT_EQ(drained, 1);
    director()->resume();
    engine().stepFor(0.1f);
    EXPECT_EQ(ticks, 2);
    // Compared exactly, unlike the halfway point: a finished move lands on its target without
    // rounding left over.
    EXPECT_EQ(node->getPositionX(), 100.0f);
}

TEST_F(DirectorTest, AStoppedLoopRunsNoFramesAndEndReleasesTheScene) {
    engine().step();
    director()->stopAnimation();
    // A whole second passes without a frame, so the total stays at 1.
    engine().stepFor(1.0f);
    EXPECT_EQ(director()->getTotalFrames(), 1u);
    director()->startAnimation();
    engine().step();
    EXPECT_EQ(director()->getTotalFrames(), 2u);
    // Two frames of 0.02 s. The second spent stopped did not move the clock either.
    EXPECT_NEAR(engine().now(), 0.04, 1e-6);

    auto last = ProbeScene::create("last", &log);
    director()->replaceScene(last);
    engine().step();
    // Leaves the director with the last reference, so that ending also destroys the scene and logs
    // it.
    last.reset();
    director()->end();
    engine().step();
    EXPECT_TRUE(director()->isEnded());
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    EXPECT_EQ(log, (EventLog{"enter:last", "exit:last", "destroy:last"}));
    engine().step();
    // Two frames from before plus the one that brought in the last scene; neither step after end()
    // adds to the count.
    EXPECT_EQ(director()->getTotalFrames(), 3u);
}

TEST_F(DirectorTest, ResetForgetsEverythingOfTheLastScenario) {
    // The reference held here keeps the node alive through the reset, so it can be asked
    // afterwards whether it is still running.
    auto node = ProbeNode::create("n", &log);
    scene()->addChild(node);
    node->schedule([](float) {}, 0.1f, "k");
    node->runAction(DelayTime::create(5));
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(EventListenerKeyboard::create(),
                                                                             node.get());
    // Values unlike the defaults, since a reset that skipped them would otherwise go unnoticed.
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
    // A plain layer takes the design size by itself, while the coloured one below keeps the 200 by
    // 100 it was given.
    EXPECT_EQ(Layer::create()->getContentSize(), Size(750, 1334));
    auto dim = LayerColor::create(Color4B(0, 0, 0, 140), 200, 100);
    EXPECT_EQ(dim->getContentSize(), Size(200, 100));
    EXPECT_EQ(dim->getColor4B(), Color4B(0, 0, 0, 140));
    EXPECT_EQ(dim->getAnchorPoint(), Vec2(0, 0));

    enginetest::LogCapture lines;
    // A zero width and a negative interval are each refused with one logged line, and the earlier
    // values stay in force.
    director()->setDesignResolutionSize(0, 100);
    director()->setAnimationInterval(-1);
    EXPECT_EQ(lines.lines.size(), 2u);
    EXPECT_EQ(director()->getWinSize(), Size(750, 1334));
    EXPECT_EQ(director()->getAnimationInterval(), 0.02f);
}

TEST_F(DirectorTest, HeadlessStepsWholeFramesOfTheVirtualClock) {
    std::vector<float> dts;
    scene()->schedule([&](float dt) { dts.push_back(dt); }, "count");
    // 2 s at the default interval of 0.02 s makes 100 callbacks, each given the full frame length.
    engine().stepFor(2.0f);
    ASSERT_EQ(dts.size(), 100u);
    for (float dt : dts) EXPECT_FLOAT_EQ(dt, 0.02f);
    EXPECT_NEAR(engine().now(), 2.0, 1e-5);
    // The second argument sets the frame length for this run: 0.05 / 0.025 gives two more frames,
    // 102 in total.
    engine().stepFor(0.05f, 0.025f);
    ASSERT_EQ(dts.size(), 102u);
    EXPECT_FLOAT_EQ(dts.back(), 0.025f);
}

// A frame draws only when something that shows changed since the last frame drawn; a change that
// leaves a value as it was, or one that shows nothing new, draws nothing.
TEST_F(DirectorTest, AFrameDrawsOnlyWhenThePictureChanged) {
    testsupport::RecordingRenderContext recorder;
    director()->setRenderContext(&recorder);
    const uint8_t white[4] = {255, 255, 255, 255};
    // The two textures hold the same white pixel. Swapping one for the other still counts as a
    // change, so it is the texture that is compared and not how it looks.
    RefPtr<Texture> texture = Texture::createFromPixels(1, 1, white, 4);
    RefPtr<Texture> other = Texture::createFromPixels(1, 1, white, 4);
    auto sprite = Sprite::createWithTexture(texture);
    auto label = Label::createWithTTF("a", testsupport::kTestFontPath, 20);
    auto layer = LayerColor::create(Color4B(0, 0, 255, 255), 10, 10);
    scene()->addChild(sprite);
    scene()->addChild(label);
    scene()->addChild(layer);
    engine().step();
    ASSERT_TRUE(director()->drewLastFrame());
    // A still frame is the starting point every case relies on; without it a draw could be left
    // over from the setup.
    engine().step();
    EXPECT_FALSE(director()->drewLastFrame()) << "nothing changed";

    // The cases run in order on the same nodes and build on one another: "same turn" draws nothing
    // only because "turned" has just set 30 degrees. A new case must fit the state left by those
    // before it.
    struct Case {
        const char* name;
        std::function<void()> change;
        bool draws;
    } cases[] = {
        {"moved", [&] { sprite->setPosition(5, 5); }, true},
        {"moved to where it is", [&] { sprite->setPosition(5, 5); }, false},
        {"scaled", [&] { sprite->setScale(2); }, true},
        {"turned", [&] { sprite->setRotation(30); }, true},
        {"same turn", [&] { sprite->setRotation(30); }, false},
        {"anchor", [&] { layer->setAnchorPoint(Vec2(0.5f, 0.5f)); }, true},
        {"resized", [&] { layer->setContentSize(Size(20, 20)); }, true},
        {"hidden", [&] { layer->setVisible(false); }, true},
        {"hidden again", [&] { layer->setVisible(false); }, false},
        {"faded", [&] { sprite->setOpacity(128); }, true},
        {"tinted", [&] { sprite->setColor(Color3B(255, 0, 0)); }, true},
        {"same tint", [&] { sprite->setColor(Color3B(255, 0, 0)); }, false},
        {"cascade off", [&] { scene()->setCascadeOpacityEnabled(false); }, true},
        {"raised", [&] { sprite->setLocalZOrder(5); }, true},
        {"new text", [&] { label->setString("b"); }, true},
        {"same text", [&] { label->setString("b"); }, false},
        {"another picture", [&] { sprite->setSpriteFrame(SpriteFrame::createWithTexture(other)); }, true},
        {"pixels replaced",
         [&] {
             // The sprite has shown this texture since the case before, so new pixels in it alter
             // the picture. The surface stays the test's own and is freed here.
             SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_RGBA32);
             other->replaceWithSurface(s);
             SDL_FreeSurface(s);
         },
         true},
        {"a child added", [&] { layer->addChild(Node::create()); }, true},
        {"children removed", [&] { layer->removeAllChildren(); }, true},
        {"a redraw asked for", [&] { director()->requestRedraw(); }, true},
        {"a timer that changes nothing", [&] { scene()->scheduleOnce([](float) {}, 0, "quiet"); }, false},
        {"a timer that moves", [&] { scene()->scheduleOnce([&](float) { label->setPosition(1, 2); }, 0, "move"); },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Compared as a difference, because the recorder counts frames over the whole test.
        const int framesBefore = recorder.frames;
        c.change();
        engine().step();
        EXPECT_EQ(director()->drewLastFrame(), c.draws);
        EXPECT_EQ(recorder.frames - framesBefore, c.draws ? 1 : 0);
        // A second step with no further change must draw nothing, so one change costs exactly one
        // drawn frame. It also restores the still start for the next case.
        engine().step();
        EXPECT_FALSE(director()->drewLastFrame()) << "and then it stays still";
    }

    // A running action changes the picture in every frame.
    sprite->runAction(MoveBy::create(0.1f, Vec2(10, 0)));
    const uint64_t drawn = director()->getFramesDrawn();
    // 0.1 s makes five frames, and the move shifts the sprite in each, the last included.
    engine().stepFor(0.1f);
    EXPECT_EQ(director()->getFramesDrawn() - drawn, 5u);
    engine().step();
    EXPECT_FALSE(director()->drewLastFrame()) << "the move has ended";
    director()->setRenderContext(nullptr);
}

TEST_F(DirectorTest, FramesUntilDueCountsTheFramesToTheNextOneWithWork) {
    using P = Director::Pacing;
    const float dt = 0.02f;
    auto node = Node::create();
    scene()->addChild(node);
    // Adding the node is itself a change, so one frame passes before the count is expected to find
    // nothing due.
    engine().step();
    EXPECT_EQ(director()->framesUntilDue(dt, 500, P::Display), 500u) << "nothing at all: the limit";

    node->scheduleOnce([](float) {}, 0.5f, "half a second");
    // 0.5 / 0.02 gives 25 frames, and the frame that runs the timer is counted. With a limit of
    // 10, as in the next line, the answer is cut to 10.
    EXPECT_EQ(director()->framesUntilDue(dt, 500, P::Display), 25u);
    EXPECT_EQ(director()->framesUntilDue(dt, 10, P::Display), 10u);
    // Ten frames pass, leaving 15 of the 25.
    engine().stepFor(0.2f);
    EXPECT_EQ(director()->framesUntilDue(dt, 500, P::Events), 15u);
    // Jumping those frames runs the timer in the last of them.
    bool ran = false;
    node->scheduleOnce([&](float) { ran = true; }, 0.3f, "half a second");
    engine().step();  // scheduled between frames: this frame already counts
    // 0.3 / 0.02 gives 15 frames, and the step above used one, so 14 remain. Advancing 13 must
    // leave the timer waiting, and one more must run it.
    const uint32_t frames = director()->framesUntilDue(dt, 500, P::Events);
    EXPECT_EQ(frames, 14u);
    director()->advanceFrames(dt, frames - 1);
    EXPECT_FALSE(ran);
    director()->advanceFrames(dt, 1);
    EXPECT_TRUE(ran);

    struct Case {
        const char* name;
        std::function<void()> make;
        // The expected answer for each pacing: 1 means the very next frame has work, and 500 is
        // the limit passed in, meaning that nothing falls due before it.
        uint32_t display, events;
    } cases[] = {
        {"input waiting", [&] { director()->getEventDispatcher()->postKey(KeyCode::KEY_BACK, true); }, 1, 1},
        {"a main-thread callback", [&] { MainThreadQueue::getInstance().post([] {}); }, 1, 1},
        {"a scene change", [&] { director()->replaceScene(Scene::create()); }, 1, 1},
        {"every frame", [&] { node->schedule([](float) {}, "each"); }, 1, 1},
        // On screen a move needs every frame; on the virtual clock only its end counts.
        {"a move of 0.3 s", [&] { node->runAction(Sequence::create(MoveBy::create(0.3f, Vec2(1, 0)))); }, 1, 14},
        {"paused", [&] { director()->pause(); }, 500, 500},
        {"stopped", [&] { director()->stopAnimation(); }, 500, 500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case with nothing pending, and undoes a pause made by the case before.
        director()->reset();
        director()->runWithScene(Scene::create());
        // The table's lambdas capture this variable by reference, so they act on the new node and
        // not on the one that existed when the table was built.
        node = Node::create();
        scene()->addChild(node);
        engine().step();
        // Nothing steps between most cases and their checks, because a frame would use up the very
        // work that is to be counted.
        c.make();
        // The sequence's first step (0.02 s of the 0.3) starts its part.
        if (std::string(c.name) == "a move of 0.3 s") engine().step();
        EXPECT_EQ(director()->framesUntilDue(dt, 500, P::Display), c.display);
        EXPECT_EQ(director()->framesUntilDue(dt, 500, P::Events), c.events);
    }
    // The queue is a singleton of its own, so it is emptied here and nothing posted can reach a
    // later test.
    MainThreadQueue::getInstance().clear();
}
