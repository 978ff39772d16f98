// Cost of the engine's frame: scheduler, actions and the drawing walk over trees of a few
// hundred nodes, and the dispatch of a tap among many touch listeners. Headless, no renderer.
#include <benchmark/benchmark.h>

#include "engine/ActionInstants.h"
#include "engine/ActionIntervals.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Headless.h"
#include "engine/Node.h"
#include "engine/Scene.h"

using namespace engine;

namespace {

// A scene of `groups` parents with `perGroup` children each; every child pulses for ever, walks
// a looping sequence of moves with calls, and half of them have a per-frame callback.
RefPtr<Scene> buildScene(int groups, int perGroup, int& counter) {
    auto scene = Scene::create();
    for (int g = 0; g < groups; ++g) {
        auto parent = Node::create();
        parent->setPosition(10.0f * g, 20.0f * g);
        parent->setRotation(3.0f * g);
        scene->addChild(parent, g % 3);
        for (int i = 0; i < perGroup; ++i) {
            auto child = Node::create();
            child->setContentSize(Size(40, 40));
            child->setAnchorPoint(Vec2(0.5f, 0.5f));
            child->setPosition(5.0f * i, 7.0f * i);
            parent->addChild(child, i % 4 - 1);
            auto grow = ScaleBy::create(0.4f, 1.2f);
            child->runAction(RepeatForever::create(Sequence::create(grow, DelayTime::create(0.1f), grow->reverse())));
            child->runAction(RepeatForever::create(Sequence::create(
                Spawn::create(MoveBy::create(0.3f, Vec2(10, 0)), RotateTo::create(0.3f, 90.0f * (i % 4))),
                CallFunc::create([&counter] { ++counter; }), DelayTime::create(0.1f),
                MoveBy::create(0.3f, Vec2(-10, 0)))));
            if (i % 2 == 0) child->schedule([&counter](float) { ++counter; }, 0.1f, "tick");
        }
    }
    return scene;
}

void BM_FrameWithRunningActions(benchmark::State& state) {
    Headless headless;
    int counter = 0;
    const int nodes = static_cast<int>(state.range(0));
    Director::getInstance()->runWithScene(buildScene(nodes / 20, 20, counter));
    headless.stepFor(1.0f);  // past the first frame of every action
    for (auto _ : state) {
        headless.step(0.02f);
    }
    benchmark::DoNotOptimize(counter);
    state.SetItemsProcessed(state.iterations() * nodes);
    state.counters["visited"] = Director::getInstance()->getLastVisitCount();
}
BENCHMARK(BM_FrameWithRunningActions)->Arg(100)->Arg(300)->Arg(1000);

void BM_TapAmongManyListeners(benchmark::State& state) {
    Headless headless;
    auto scene = Scene::create();
    const int nodes = static_cast<int>(state.range(0));
    int claimed = 0;
    for (int i = 0; i < nodes; ++i) {
        auto n = Node::create();
        n->setContentSize(Size(30, 30));
        n->setPosition(static_cast<float>((i * 37) % 700), static_cast<float>((i * 53) % 1300));
        scene->addChild(n, i % 5);
        auto l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(true);
        Node* raw = n.get();
        l->onTouchBegan = [raw, &claimed](Touch* t, Event*) {
            Vec2 p = raw->convertTouchToNodeSpace(t);
            bool in = Rect(0, 0, 30, 30).containsPoint(p);
            claimed += in ? 1 : 0;
            return in;
        };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, raw);
    }
    Director::getInstance()->runWithScene(scene);
    EventDispatcher* d = Director::getInstance()->getEventDispatcher();
    for (auto _ : state) {
        d->dispatchTouch(TouchPhase::Began, 0, Vec2(375, 667));
        d->dispatchTouch(TouchPhase::Ended, 0, Vec2(375, 667));
    }
    benchmark::DoNotOptimize(claimed);
}
BENCHMARK(BM_TapAmongManyListeners)->Arg(50)->Arg(300);

}  // namespace
