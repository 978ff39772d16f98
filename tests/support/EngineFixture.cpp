#include "EngineFixture.h"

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
    headless_.reset();
    engine::resetSingletons();
    engine::setResourceRootOverride("");
}

engine::Scene* EngineFixture::scene() const { return engine::Director::getInstance()->getRunningScene(); }

}  // namespace testsupport
