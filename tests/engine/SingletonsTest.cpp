// The registry of singletons: what resetSingletons() releases, in which order, and that real
// instances made on first use are listed and come back fresh.
#include "engine/Singletons.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/FileUtils.h"

namespace {

std::string order;
bool makeAAgain = false;

void releaseA() { order += 'A'; }
void releaseB() {
    order += 'B';
    // B's release makes A again (as a destructor reaching for another singleton would).
    if (makeAAgain) engine::listSingleton(&releaseA);
}
void releaseC() { order += 'C'; }

TEST(Singletons, ResetReleasesNewestFirstOnceEachAndWhatAReleaseMakesAgain) {
    engine::resetSingletons();
    order.clear();
    makeAAgain = false;
    engine::listSingleton(&releaseA);
    engine::listSingleton(&releaseB);
    engine::listSingleton(&releaseA);  // listed again: still one entry, in its first place
    engine::listSingleton(&releaseC);
    engine::listSingleton(nullptr);  // ignored
    engine::resetSingletons();
    EXPECT_EQ(order, "CBA");

    order.clear();
    engine::resetSingletons();
    EXPECT_EQ(order, "") << "nothing is listed after a reset";

    order.clear();
    makeAAgain = true;
    engine::listSingleton(&releaseB);
    engine::resetSingletons();
    EXPECT_EQ(order, "BA") << "an instance made during a release is released too";
    makeAAgain = false;
}

TEST(Singletons, AnInstanceMadeOnFirstUseIsListedAndComesBackFresh) {
    engine::resetSingletons();
    const std::vector<std::string> fresh = engine::FileUtils::getInstance().getSearchPaths();
    engine::FileUtils::getInstance().addSearchPath("/tmp/tarrow-singletons-test", true);
    ASSERT_NE(engine::FileUtils::getInstance().getSearchPaths(), fresh);
    engine::resetSingletons();
    EXPECT_EQ(engine::FileUtils::getInstance().getSearchPaths(), fresh);
}

}  // namespace
