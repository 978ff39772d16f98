// Sprite frames from atlases, sprites showing them, and frame animations on the virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/ActionIntervals.h"
#include "engine/Animation.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "support/EngineFixture.h"
#include "support/RecordingRenderContext.h"
#include "support/TestAtlas.h"

namespace {

using engine::Animate;
using engine::Animation;
using engine::Rect;
using engine::RefPtr;
using engine::Size;
using engine::Sprite;
using engine::SpriteFrame;
using engine::SpriteFrameCache;
using engine::TextureCache;

// No two sizes are equal, so a content size identifies the frame on show: 23 x 24 can be
// dice_roll_2.png alone. The position in the list is also the index given to frameColor.
const std::vector<testsupport::TestFrame> kGameFrames = {
    {"dice_roll_0.png", 20, 20}, {"dice_roll_1.png", 21, 22}, {"dice_roll_2.png", 23, 24}, {"btn_help.png", 40, 10}};

class SpriteTest : public testsupport::EngineFixture {
protected:
    // Fetches the shared cache on each call instead of keeping a reference, because one test
    // releases the instance and goes on with a new one.
    SpriteFrameCache& frames() { return SpriteFrameCache::getInstance(); }
    testsupport::ScratchResources res_;
};

// ---- Atlases ------------------------------------------------------------------------------------

TEST_F(SpriteTest, AtlasGivesEveryFrameItsRectangleOnTheSharedPicture) {
    // The returned rectangles are the expected values, looked up by frame name; they say where
    // writeAtlas placed each picture.
    auto rects = res_.writeAtlas("res/game", kGameFrames);
    ASSERT_TRUE(frames().addSpriteFramesWithFile("res/game.plist"));
    EXPECT_TRUE(frames().isSpriteFramesWithFileLoaded("res/game.plist"));
    EXPECT_EQ(frames().size(), kGameFrames.size());
    // A borrowed pointer, used to compare identity: the four frames below have to share this one
    // texture.
    engine::Texture* picture = TextureCache::getInstance().getTextureForKey("res/game.png").get();
    ASSERT_NE(picture, nullptr) << "the picture beside the atlas is in the texture cache";
    for (const auto& f : kGameFrames) {
        SCOPED_TRACE(f.name);
        RefPtr<SpriteFrame> frame = frames().getSpriteFrameByName(f.name);
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->getRect(), rects[f.name]);
        EXPECT_EQ(frame->getOriginalSize(), Size(static_cast<float>(f.width), static_cast<float>(f.height)));
        EXPECT_EQ(frame->getTexture().get(), picture);
    }
    // The frame's rectangle really holds the frame's colour (the first frame is frame 0).
    SDL_Color c = testsupport::ScratchResources::frameColor(0);
    const Rect& r = rects["dice_roll_0.png"];
    // Reads the top left pixel of the frame's rectangle. A rectangle shifted up or left would hit
    // another colour, which comparing numbers alone could not show.
    EXPECT_EQ(picture->getPixelRGBA(static_cast<int>(r.origin.x), static_cast<int>(r.origin.y)),
              engine::Texture::rgba(c.r, c.g, c.b, 255));
}

TEST_F(SpriteTest, RemovingAnAtlasDropsOnlyItsFrames) {
    res_.writeAtlas("res/game", kGameFrames);
    // Both atlases define "btn_help.png", as 40 x 10 and as 5 x 5, so the size tells which one
    // supplied the frame.
    res_.writeAtlas("res/setting", {{"setting_bar.png", 30, 8}, {"btn_help.png", 5, 5}});
    ASSERT_TRUE(frames().addSpriteFramesWithFile("res/game.plist"));
    ASSERT_TRUE(frames().addSpriteFramesWithFile("res/setting.plist"));
    // The later atlas took over "btn_help.png".
    EXPECT_EQ(frames().getSpriteFrameByName("btn_help.png")->getOriginalSize(), Size(5, 5));

    // The game atlas brought "btn_help.png" in first but no longer owns it. Removing by the names
    // in its list alone would take the other atlas's frame away.
    frames().removeSpriteFramesFromFile("res/game.plist");
    EXPECT_FALSE(frames().isSpriteFramesWithFileLoaded("res/game.plist"));
    EXPECT_FALSE(frames().hasSpriteFrame("dice_roll_0.png"));
    EXPECT_TRUE(frames().hasSpriteFrame("btn_help.png")) << "owned by the setting atlas now";
    EXPECT_TRUE(frames().hasSpriteFrame("setting_bar.png"));

    frames().removeSpriteFramesFromFile("res/setting.plist");
    EXPECT_EQ(frames().size(), 0u);
    // The pictures stay in the texture cache until removed there.
    EXPECT_TRUE(TextureCache::getInstance().getTextureForKey("res/setting.png"));
    // Dropping frames and dropping pictures are separate steps; a caller that wants the texture's
    // memory back has to do both.
    TextureCache::getInstance().removeTextureForKey("res/setting.png");
    EXPECT_FALSE(TextureCache::getInstance().getTextureForKey("res/setting.png"));
}

TEST_F(SpriteTest, LoadingTheSameAtlasTwiceKeepsOneSetOfFrames) {
    res_.writeAtlas("res/game", kGameFrames);
    ASSERT_TRUE(frames().addSpriteFramesWithFile("res/game.plist"));
    RefPtr<SpriteFrame> first = frames().getSpriteFrameByName("btn_help.png");
    ASSERT_TRUE(frames().addSpriteFramesWithFile("res/game.plist"));
    // The second load leaves the frame object in place, so a pointer kept from the first load
    // still matches the cache.
    EXPECT_EQ(frames().getSpriteFrameByName("btn_help.png"), first);
    EXPECT_EQ(TextureCache::getInstance().size(), 1u);
}

// What is built from looked-up frames may be kept while the version stays: it moves with every
// change of the frames, never repeats across instances, and stays when nothing changed.
TEST_F(SpriteTest, TheVersionMovesWithEveryChangeOfTheFrames) {
    res_.writeAtlas("res/game", kGameFrames);
    std::vector<uint64_t> seen{frames().version()};
    auto changes = [&](const char* what) {
        // Compares with the whole history and not just the previous version. A counter that went
        // back to an old number, or began again in a new instance, would make outdated results
        // look current.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), frames().version()), 0) << what;
        seen.push_back(frames().version());
    };
    ASSERT_TRUE(frames().addSpriteFramesWithFile("res/game.plist"));
    changes("an atlas loaded");
    ASSERT_TRUE(frames().addSpriteFramesWithFile("res/game.plist"));
    // Loading a loaded atlas succeeds without a new version, so holders of looked-up frames need
    // not rebuild.
    EXPECT_EQ(frames().version(), seen.back()) << "loaded already: nothing changed";
    frames().addSpriteFrame(frames().getSpriteFrameByName("btn_help.png"), "another.png");
    changes("a frame added");
    frames().removeSpriteFrameByName("another.png");
    changes("a frame removed");
    frames().removeSpriteFramesFromFile("res/game.plist");
    changes("an atlas removed");
    // The frames are the same as after the first load, yet the version has to be a new one, since
    // they were gone in between.
    ASSERT_TRUE(frames().addSpriteFramesWithFile("res/game.plist"));
    changes("the atlas loaded again");
    frames().removeSpriteFrames();
    changes("every frame dropped");
    // The next frames() call inside `changes` creates the new cache, whose version must not match
    // one handed out by the old cache.
    SpriteFrameCache::releaseInstance();
    changes("a new cache");
}

TEST_F(SpriteTest, BadAtlasesLoadNothingAndSayWhy) {
    // Supplies a real good.png, so atlases naming it fail through their own content and not for
    // want of a picture.
    res_.writeAtlas("res/good", kGameFrames);
    auto write = [&](const std::string& name, const std::string& body) {
        std::ofstream(res_.path(name)) << "<?xml version=\"1.0\"?><plist version=\"1.0\">" << body << "</plist>";
    };
    write("res/noframes.plist",
          "<dict><key>metadata</key><dict><key>textureFileName</key><string>good.png</string></dict></dict>");
    // The frame here is complete and small; the absent picture is the one reason to refuse it.
    write("res/nopicture.plist",
          "<dict><key>frames</key><dict><key>a.png</key><dict><key>x</key><integer>1</integer><key>y</key>"
          "<integer>1</integer><key>width</key><integer>4</integer><key>height</key><integer>4</integer></dict></dict>"
          "<key>metadata</key><dict><key>textureFileName</key><string>absent.png</string></dict></dict>");
    // Two different faults in one atlas: "huge.png" is 5000 wide and reaches outside the picture,
    // and "str.png" has a string for x and no other fields. With neither usable, the load as a
    // whole fails.
    write("res/outside.plist",
          "<dict><key>frames</key><dict><key>huge.png</key><dict><key>x</key><integer>0</integer><key>y</key>"
          "<integer>0</integer><key>width</key><integer>5000</integer><key>height</key><integer>4</integer></dict>"
          "<key>str.png</key><dict><key>x</key><string>1</string></dict></dict>"
          "<key>metadata</key><dict><key>textureFileName</key><string>good.png</string></dict></dict>");
    std::ofstream(res_.path("res/notxml.plist")) << "frames = {}";
    struct Case {
        const char* atlas;
        const char* logged;
    } cases[] = {
        {"res/missing.plist", "res/missing.plist"}, {"res/notxml.plist", "res/notxml.plist"},
        {"res/noframes.plist", "\"frames\""},       {"res/nopicture.plist", "absent.png"},
        {"res/outside.plist", "no usable frame"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.atlas);
        // A new capture per case, so a message from the previous atlas cannot satisfy the check.
        enginetest::LogCapture log;
        EXPECT_FALSE(frames().addSpriteFramesWithFile(c.atlas));
        EXPECT_TRUE(log.contains(c.logged));
        EXPECT_FALSE(frames().isSpriteFramesWithFileLoaded(c.atlas));
        // A refused atlas leaves no partial result behind: no frames, and no entry that would make
        // a later load think it is done.
        EXPECT_EQ(frames().size(), 0u);
    }
}

TEST_F(SpriteTest, OneBadFrameIsLeftOutWhileTheOthersLoad) {
    res_.writeAtlas("res/good", {{"ok.png", 4, 4}});
    // "ok.png" has its four numbers while "bad.png" has x alone. One usable frame is enough for
    // success, and the skipped one is named in the log.
    std::ofstream(res_.path("res/mixed.plist"))
        << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>"
           "<key>ok.png</key><dict><key>x</key><integer>1</integer><key>y</key><integer>1</integer>"
           "<key>width</key><integer>4</integer><key>height</key><integer>4</integer></dict>"
           "<key>bad.png</key><dict><key>x</key><integer>1</integer></dict></dict>"
           "<key>metadata</key><dict><key>textureFileName</key><string>good.png</string></dict></dict></plist>";
    enginetest::LogCapture log;
    EXPECT_TRUE(frames().addSpriteFramesWithFile("res/mixed.plist"));
    EXPECT_TRUE(frames().hasSpriteFrame("ok.png"));
    EXPECT_FALSE(frames().hasSpriteFrame("bad.png"));
    EXPECT_TRUE(log.contains("bad.png"));
}

// ---- Sprites ------------------------------------------------------------------------------------

TEST_F(SpriteTest, ContentSizeFollowsTheFrameShown) {
    res_.writeAtlas("res/game", kGameFrames);
    res_.writePicture("res/bgs/menu_bg.png", 75, 133);
    ASSERT_TRUE(frames().addSpriteFramesWithFile("res/game.plist"));

    RefPtr<Sprite> fromFrame = Sprite::createWithSpriteFrameName("btn_help.png");
    ASSERT_TRUE(fromFrame);
    EXPECT_EQ(fromFrame->getContentSize(), Size(40, 10));
    EXPECT_EQ(fromFrame->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));

    fromFrame->setSpriteFrame("dice_roll_1.png");
    EXPECT_EQ(fromFrame->getContentSize(), Size(21, 22));
    EXPECT_TRUE(fromFrame->isFrameDisplayed(frames().getSpriteFrameByName("dice_roll_1.png").get()));
    {
        // The capture lives in its own scope, so it covers this one lookup and not the rest of the
        // test.
        enginetest::LogCapture log;
        fromFrame->setSpriteFrame("no_such.png");
        EXPECT_TRUE(log.contains("no_such.png"));
    }
    EXPECT_EQ(fromFrame->getContentSize(), Size(21, 22)) << "an unknown frame keeps the old one";

    RefPtr<Sprite> fromFile = Sprite::create("res/bgs/menu_bg.png");
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(fromFile->getContentSize(), Size(75, 133));
    // A sprite made from a picture file gets a frame that covers the whole picture.
    EXPECT_EQ(fromFile->getSpriteFrame()->getRect(), Rect(0, 0, 75, 133));

    // Without arguments the result is a valid sprite with no size; the calls below return null
    // because what they were asked to show cannot be found.
    EXPECT_EQ(Sprite::create()->getContentSize(), Size(0, 0));
    enginetest::LogCapture log;
    EXPECT_FALSE(Sprite::create("res/bgs/absent.png"));
    EXPECT_FALSE(Sprite::createWithSpriteFrameName("absent.png"));
    EXPECT_FALSE(Sprite::createWithSpriteFrame(nullptr));
}

TEST_F(SpriteTest, DrawsItsFrameWithTintAndDisplayedOpacity) {
    auto rects = res_.writeAtlas("res/game", kGameFrames);
    ASSERT_TRUE(frames().addSpriteFramesWithFile("res/game.plist"));
    // The recorder stands in for the real drawing target and lives on this test's stack, so the
    // director has to let go of it before the test ends.
    testsupport::RecordingRenderContext recorder;
    director()->setRenderContext(&recorder);

    RefPtr<engine::Node> holder = engine::Node::create();
    // Opacity is set on the parent and not on the sprite. The drawn alpha is the product of the
    // two: 255 * 128 / 255 = 128.
    holder->setOpacity(128);
    holder->setPosition(100, 200);
    scene()->addChild(holder);
    RefPtr<Sprite> sprite = Sprite::createWithSpriteFrameName("btn_help.png");
    sprite->setColor(engine::Color3B(255, 0, 0));
    holder->addChild(sprite);
    RefPtr<Sprite> hidden = Sprite::createWithSpriteFrameName("btn_help.png");
    hidden->setOpacity(0);
    holder->addChild(hidden);

    engine().step();
    director()->setRenderContext(nullptr);
    // Two sprites were in the scene, and the single call belongs to the visible one.
    ASSERT_EQ(recorder.calls.size(), 1u) << "a fully transparent sprite draws nothing";
    const auto& call = recorder.calls[0];
    EXPECT_EQ(call.source, rects["btn_help.png"]);
    EXPECT_EQ(call.rect, Rect(0, 0, 40, 10));
    EXPECT_EQ(call.color, engine::Color4B(255, 0, 0, 128));
    // Centred on its position (anchor 0.5) inside the holder.
    EXPECT_EQ(call.worldBox(), Rect(80, 195, 40, 10));
}

// ---- Frame animations ---------------------------------------------------------------------------

class AnimateTest : public SpriteTest {
protected:
    // The base set-up has to run first, as scene() is used here. The atlas must be loaded before
    // the sprite is created by frame name; a failed load ends the set-up and the test body is not
    // run.
    void SetUp() override {
        SpriteTest::SetUp();
        res_.writeAtlas("res/game", kGameFrames);
        ASSERT_TRUE(frames().addSpriteFramesWithFile("res/game.plist"));
        sprite_ = Sprite::createWithSpriteFrameName("btn_help.png");
        scene()->addChild(sprite_);
    }
    // Builds the three dice frames in order, `delay` seconds each, played `loops` times. With 0.1
    // and 2 that is 2 * 3 * 0.1 = 0.6 seconds.
    RefPtr<Animation> roll(float delay, unsigned loops = 1) {
        std::vector<RefPtr<SpriteFrame>> list;
        list.reserve(3);
        for (int i = 0; i < 3; ++i)
            list.push_back(frames().getSpriteFrameByName("dice_roll_" + std::to_string(i) + ".png"));
        return Animation::createWithSpriteFrames(list, delay, loops);
    }
    // The frame the sprite shows: "dice_roll_<n>.png" -> n, "btn_help.png" -> -1.
    int shown() const {
        for (int i = 0; i < 3; ++i) {
            if (sprite_->isFrameDisplayed(SpriteFrameCache::getInstance()
                                              .getSpriteFrameByName("dice_roll_" + std::to_string(i) + ".png")
                                              .get()))
                return i;
        }
        return -1;
    }
    RefPtr<Sprite> sprite_;
};

TEST_F(AnimateTest, SwitchesFramesAtTheirStartTimesAndKeepsTheLast) {
    RefPtr<Animate> animate = Animate::create(roll(0.1f));
    ASSERT_TRUE(animate);
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.3f);
    sprite_->runAction(animate);
    EXPECT_EQ(shown(), 0) << "the first frame shows as the animation starts";
    struct Expect {
        // Total steps since the start, not steps since the previous row. Five steps make 0.10 s,
        // exactly when frame 1 is due, and four make 0.08 s, still frame 0.
        int frames;  // frames of 0.02 s run since the start
        int shown;
    } table[] = {{1, 0}, {4, 0}, {5, 1}, {9, 1}, {10, 2}, {14, 2}, {15, 2}, {30, 2}};
    // Carried from row to row, so that {4, 0} and then {5, 1} run one step between them and the
    // animation is not restarted.
    int run = 0;
    for (const Expect& e : table) {
        for (; run < e.frames; ++run) engine().step(0.02f);
        EXPECT_EQ(shown(), e.shown) << "after " << e.frames << " frames";
    }
    // The action ended at 15 steps, 0.3 s, and was removed; the last frame stays because restoring
    // was not asked for.
    EXPECT_EQ(sprite_->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(sprite_->getContentSize(), Size(23, 24)) << "the sprite takes each frame's size";
}

TEST_F(AnimateTest, LoopsRestartTheFramesAndRestoreBringsBackTheOriginal) {
    RefPtr<Animation> animation = roll(0.1f, 2);
    animation->setRestoreOriginalFrame(true);
    sprite_->runAction(Animate::create(animation));
    struct Expect {
        // Steps of 0.02 s in total. One pass takes 15 steps, so 15 shows frame 0 again and 20
        // shows frame 1. At 30 both passes are over and the original frame is back, read as -1.
        int frames;
        int shown;
    } table[] = {{5, 1}, {14, 2}, {15, 0}, {20, 1}, {25, 2}, {29, 2}, {30, -1}};
    int run = 0;
    for (const Expect& e : table) {
        for (; run < e.frames; ++run) engine().step(0.02f);
        EXPECT_EQ(shown(), e.shown) << "after " << e.frames << " frames";
    }
    // The size comes back together with the frame: 40 x 10 is btn_help.png.
    EXPECT_EQ(sprite_->getContentSize(), Size(40, 10));
}

TEST_F(AnimateTest, StoppedEarlyRestoresOnlyWhenAsked) {
    for (bool restore : {false, true}) {
        // The first pass leaves dice_roll_1.png on show. Without this reset the second pass would
        // take that as the original and restore it.
        sprite_->setSpriteFrame("btn_help.png");
        RefPtr<Animation> animation = roll(0.1f);
        animation->setRestoreOriginalFrame(restore);
        sprite_->runAction(Animate::create(animation));
        // 0.12 s is past the switch at 0.1 and before the one at 0.2, so the stop falls in the
        // middle of frame 1.
        engine().stepFor(0.12f);
        ASSERT_EQ(shown(), 1);
        sprite_->stopAllActions();
        EXPECT_EQ(shown(), restore ? -1 : 1) << "restore " << restore;
    }
}

TEST_F(AnimateTest, RepeatedThreeTimesLastsThreeTimesAsLong) {
    // The rolling die: three frames of 0.08 s, three times, 0.72 s in all.
    sprite_->runAction(engine::Repeat::create(Animate::create(roll(0.08f)), 3));
    // Two rounds take 0.48 s, which leaves 0.22 s in the third; frame 2 runs from 0.16 to 0.24
    // there.
    engine().stepFor(0.70f);
    EXPECT_EQ(sprite_->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(shown(), 2);
    // Brings the total to 0.72 s, the exact end, where the action has to be finished and removed
    // without a further step.
    engine().stepFor(0.02f);
    EXPECT_EQ(sprite_->getNumberOfRunningActions(), 0u);
}

TEST_F(AnimateTest, ReverseRunsTheFramesBackwards) {
    // The reversed action stands on its own: the forward one is a temporary and is not run.
    RefPtr<engine::Action> back = Animate::create(roll(0.1f))->reverse();
    ASSERT_TRUE(back);
    sprite_->runAction(back);
    EXPECT_EQ(shown(), 2);
    engine().stepFor(0.1f);
    EXPECT_EQ(shown(), 1);
    // 0.3 s in total, the end of the animation; frame 0, now the last in order, stays on show.
    engine().stepFor(0.2f);
    EXPECT_EQ(shown(), 0);
}

TEST_F(AnimateTest, EmptyAnimationsAreRefused) {
    enginetest::LogCapture log;
    EXPECT_FALSE(Animate::create(nullptr));
    // An animation without frames has nothing to show and no length, so no action is made for it.
    EXPECT_FALSE(Animate::create(Animation::create()));
    RefPtr<Animation> a = Animation::create();
    a->addSpriteFrame(nullptr);
    // A null frame is ignored and not stored, so playback does not have to deal with empty
    // entries.
    EXPECT_TRUE(a->getFrames().empty());
    EXPECT_FALSE(a->addSpriteFrameWithFile("res/absent.png"));
    EXPECT_FALSE(log.lines.empty());
}

}  // namespace
