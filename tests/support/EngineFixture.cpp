#include "EngineFixture.h"

namespace testsupport {

void EngineFixture::SetUp() {
    headless_.emplace();
    engine::Director::getInstance()->runWithScene(engine::Scene::create());
}

void EngineFixture::TearDown() { headless_.reset(); }

engine::Scene* EngineFixture::scene() const { return engine::Director::getInstance()->getRunningScene(); }

}  // namespace testsupport
