/*
 * Each test gets its own engine: SetUp starts the harness before it runs a scene, and TearDown
 * lets go of the touch node first, then the harness, then the singletons.
 */
#include "EngineFixture.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/Paths.h"
#include "engine/Singletons.h"

namespace testsupport {

void EngineFixture::SetUp() {
    // The build's generated resources, unless a test names its own root after this.
    engine::setResourceRootOverride(TARROW_TEST_RES_DIR);
    headless_.emplace();
    engine::Director::getInstance()->runWithScene(engine::Scene::create());
}

void EngineFixture::TearDown() {
    belowNode_.reset();
    headless_.reset();
    engine::resetSingletons();
    engine::setResourceRootOverride("");
}

void EngineFixture::addTouchCounterBelow() {
    belowNode_ = engine::Node::create();
    belowNode_->setContentSize(engine::Director::getInstance()->getWinSize());
    auto listener = engine::EventListenerTouchOneByOne::create();
    // Returning true claims the touch. The count is a fixture member, and GoogleTest builds a new
    // fixture for each test, so it starts at 0.
    listener->onTouchBegan = [this](engine::Touch*, engine::Event*) {
        ++touchesBelow_;
        return true;
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                                  belowNode_.get());
    // The low order puts the node under siblings of a higher one, so it counts the touches they
    // leave unclaimed.
    scene()->addChild(belowNode_, -10);
}

engine::Scene* EngineFixture::scene() const { return engine::Director::getInstance()->getRunningScene(); }

}  // namespace testsupport
