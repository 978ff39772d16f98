#include "EngineFixture.h"

#include "engine/Singletons.h"

namespace testsupport {

void EngineFixture::SetUp() {
    headless_.emplace();
    engine::Director::getInstance()->runWithScene(engine::Scene::create());
}

void EngineFixture::TearDown() {
    headless_.reset();
    engine::resetSingletons();
}

engine::Scene* EngineFixture::scene() const { return engine::Director::getInstance()->getRunningScene(); }

}  // namespace testsupport
