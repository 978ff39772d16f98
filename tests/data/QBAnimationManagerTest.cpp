// Frame animations from numbered picture names.
#include <gtest/gtest.h>

#include "data/QBAnimationManager.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "support/EngineFixture.h"
#include "support/TestAtlas.h"
#include "tests/engine/EngineTestSupport.h"

namespace {

using engine::Animation;
using engine::RefPtr;

// The atlas gives each picture a width of its own, so a width is enough to tell which frames an
// animation took and in which order. dice_roll.png, without a number, has width 10 and must not
// show up among the numbered frames.
class QBAnimationManagerTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // dice_roll_3.png exists too, to show that a count of 3 stops before it.
        res_.writeAtlas("res/game", {{"dice_roll.png", 10, 10},
                                     {"dice_roll_0.png", 11, 11},
                                     {"dice_roll_1.png", 12, 12},
                                     {"dice_roll_2.png", 13, 13},
                                     {"dice_roll_3.png", 14, 14},
                                     {"plane_hit_0.png", 20, 20},
                                     {"plane_hit_1.png", 21, 21},
                                     {"plane_hit_2.png", 22, 22},
                                     {"plane_hit_3.png", 23, 23},
                                     {"plane_hit_4.png", 24, 24}});
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("res/game.plist"));
    }
    // Lists the widths in playing order, so a comparison fails on a wrong frame, a missing one and
    // a swapped pair alike.
    static std::vector<float> frameWidths(const Animation& a) {
        std::vector<float> out;
        for (const auto& f : a.getFrames()) out.push_back(f.spriteFrame->getOriginalSize().width);
        return out;
    }
    testsupport::ScratchResources res_;
};

TEST_F(QBAnimationManagerTest, NumberedFramesFromTheCache) {
    struct Case {
        const char* name;
        int count;
        float delay;
        std::vector<float> widths;  // each test frame's width tells which one it is
    } cases[] = {
        {"dice_roll", 3, 0.08f, {11, 12, 13}},
        {"plane_hit", 5, 0.1f, {20, 21, 22, 23, 24}},
        {"dice_roll", 1, 0.5f, {11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Animation> a = QBAnimationManager::getAnimationByName(c.name, c.count, c.delay);
        ASSERT_TRUE(a);
        EXPECT_EQ(frameWidths(*a), c.widths);
        EXPECT_FLOAT_EQ(a->getDelayPerUnit(), c.delay);
        EXPECT_EQ(a->getLoops(), 1u);
        // One loop lasts the delay times the number of frames, for instance 3 x 0.08 = 0.24
        // seconds.
        EXPECT_FLOAT_EQ(a->getDuration(), c.delay * static_cast<float>(c.count));
        EXPECT_FALSE(a->getRestoreOriginalFrame());
    }
}

TEST_F(QBAnimationManagerTest, FirstFrameNameIsCutAtItsLastUnderscore) {
    // The last underscore matters because the name itself holds one: the cut leaves "dice_roll",
    // while a cut at the first would leave "dice" and find no frames.
    RefPtr<Animation> a = QBAnimationManager::getAnimationByFirstFrameName("dice_roll_0.png", 3, 0.08f);
    ASSERT_TRUE(a);
    EXPECT_EQ(frameWidths(*a), (std::vector<float>{11, 12, 13}));
    enginetest::LogCapture log;
    EXPECT_FALSE(QBAnimationManager::getAnimationByFirstFrameName("noseparator.png", 3, 0.1f));
    EXPECT_TRUE(log.contains("noseparator.png"));
}

TEST_F(QBAnimationManagerTest, FramesFromPictureFilesKeepTheLastFrameAtTheEnd) {
    // Widths 30, 31 and 32 do not occur in the atlas, so these frames can only come from the
    // files.
    for (int i = 0; i < 3; ++i) res_.writePicture("res/boom_" + std::to_string(i) + ".png", 30 + i, 30);
    RefPtr<Animation> a = QBAnimationManager::getAnimationByNameFromPic("res/boom", 3, 0.05f);
    ASSERT_TRUE(a);
    EXPECT_EQ(frameWidths(*a), (std::vector<float>{30, 31, 32}));
    // The sprite starts 10 wide. Three frames of 0.05 seconds end at 0.15, so the step of 0.2 runs
    // past the end, where restoring the original frame would bring back 10.
    RefPtr<engine::Sprite> sprite = engine::Sprite::createWithSpriteFrameName("dice_roll.png");
    scene()->addChild(sprite);
    sprite->runAction(engine::Animate::create(a));
    engine().stepFor(0.2f);
    EXPECT_EQ(sprite->getContentSize().width, 32) << "the last frame stays";
}

TEST_F(QBAnimationManagerTest, MissingFramesAreLeftOutAndNoneGivesNothing) {
    enginetest::LogCapture log;
    // Seven frames are asked for and the atlas has numbers 0 to 4, so 5 and 6 are left out and
    // logged.
    RefPtr<Animation> a = QBAnimationManager::getAnimationByName("plane_hit", 7, 0.1f);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->getFrames().size(), 5u);
    EXPECT_TRUE(log.contains("plane_hit_5.png"));
    EXPECT_FALSE(QBAnimationManager::getAnimationByName("nothing", 3, 0.1f));
    // A count of 0 asks for no frame at all and gives null, just as a name without any pictures
    // does.
    EXPECT_FALSE(QBAnimationManager::getAnimationByName("dice_roll", 0, 0.1f));
    EXPECT_FALSE(QBAnimationManager::getAnimationByNameFromPic("res/none", 2, 0.1f));
}

}  // namespace
