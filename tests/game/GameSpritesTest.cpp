// The board pieces' sprite helpers: frame names, and frames kept between showings.
#include "game/GameSprites.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/SpriteFrameCache.h"
#include "tests/game/GameTestSupport.h"

namespace {

using gamesprites::KeptFrame;
using gametest::GameFixture;

TEST(GameSprites, PlaneFrameNamesCarryColourAndStyle) {
    EXPECT_EQ(gamesprites::planeFrameName(0, 0), "game_plane_0_0.png");
    EXPECT_EQ(gamesprites::planeFrameName(3, 2), "game_plane_3_2.png");
}

class KeptFrameTest : public GameFixture {};

// A kept frame is looked up once, and again when the key or the cache's frames change; a missing
// frame leaves the sprite as it was, and is found once it is there.
TEST_F(KeptFrameTest, FollowsTheKeyAndTheCache) {
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
    auto sprite = engine::Sprite::create();
    KeptFrame kept;
    int names = 0;
    auto show = [&](int key, const std::string& name) {
        kept.show(*sprite, key, [&] {
            ++names;
            return name;
        });
    };
    auto showing = [&](const std::string& name) {
        return sprite->isFrameDisplayed(cache.getSpriteFrameByName(name).get());
    };

    show(1, "dice_point_1.png");
    EXPECT_TRUE(showing("dice_point_1.png"));
    sprite->setSpriteFrame("dice_point_2.png");
    show(1, "dice_point_1.png");
    EXPECT_TRUE(showing("dice_point_1.png")) << "kept, and shown again";
    EXPECT_EQ(names, 1) << "looked up once";

    show(2, "dice_point_2.png");
    EXPECT_TRUE(showing("dice_point_2.png")) << "another key: looked up";
    EXPECT_EQ(names, 2);

    const engine::RefPtr<engine::SpriteFrame> replacement = cache.getSpriteFrameByName("dice_point_5.png");
    cache.addSpriteFrame(replacement, "dice_point_2.png");
    show(2, "dice_point_2.png");
    EXPECT_TRUE(sprite->isFrameDisplayed(replacement.get())) << "the cache changed: looked up again";
    EXPECT_EQ(names, 3);

    const std::size_t logged = logLines().size();
    show(3, "no_such_frame.png");
    EXPECT_TRUE(sprite->isFrameDisplayed(replacement.get())) << "a missing frame leaves the sprite as it was";
    EXPECT_GT(logLines().size(), logged) << "and says so";
    cache.addSpriteFrame(replacement, "no_such_frame.png");
    show(3, "no_such_frame.png");
    EXPECT_TRUE(sprite->isFrameDisplayed(replacement.get()));
}

// A frame shown by name is kept for that name; another name, a change of the cache or a missing
// frame are handled as for a key.
TEST_F(KeptFrameTest, ByNameFollowsTheNameAndTheCache) {
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
    auto sprite = engine::Sprite::create();
    KeptFrame kept;
    auto showing = [&](const std::string& name) {
        return sprite->isFrameDisplayed(cache.getSpriteFrameByName(name).get());
    };

    kept.showNamed(*sprite, "str_roll_red_en.png");
    EXPECT_TRUE(showing("str_roll_red_en.png"));
    sprite->setSpriteFrame("dice_point_2.png");
    kept.showNamed(*sprite, "str_roll_red_en.png");
    EXPECT_TRUE(showing("str_roll_red_en.png")) << "shown again";
    kept.showNamed(*sprite, "str_roll_green_en.png");
    EXPECT_TRUE(showing("str_roll_green_en.png")) << "another name: looked up";

    const engine::RefPtr<engine::SpriteFrame> replacement = cache.getSpriteFrameByName("dice_point_5.png");
    cache.addSpriteFrame(replacement, "str_roll_green_en.png");
    kept.showNamed(*sprite, "str_roll_green_en.png");
    EXPECT_TRUE(sprite->isFrameDisplayed(replacement.get())) << "the cache changed: looked up again";

    const std::size_t logged = logLines().size();
    kept.showNamed(*sprite, "no_such_caption.png");
    EXPECT_TRUE(sprite->isFrameDisplayed(replacement.get())) << "a missing frame leaves the sprite as it was";
    EXPECT_GT(logLines().size(), logged) << "and says so";
}

}  // namespace
