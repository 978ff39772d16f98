// The die on its own: taps, roll timing, sounds, faces and the generator.
#include "game/RandomDice.h"

#include <gtest/gtest.h>

#include <array>

#include "data/SoundEngine.h"
#include "engine/Director.h"
#include "engine/EventListener.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "tests/game/GameTestSupport.h"

namespace {

using gametest::GameFixture;

constexpr float kDiceX = 375;
constexpr float kDiceY = 300;

// The frame is looked up by name on each call, so once a name is given another frame in the cache,
// this compares against the new one.
bool shows(const engine::Sprite* sprite, const std::string& frame) {
    return sprite->isFrameDisplayed(engine::SpriteFrameCache::getInstance().getSpriteFrameByName(frame).get());
}

// Each test gets a fresh die lying over a touch counter. Time moves only when a test steps the
// engine, so exact moments within a roll can be checked.
class RandomDiceTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // A catch-all listener drawn below the die: it sees every touch the die lets through.
        below_ = engine::Node::create();
        auto catchAll = engine::EventListenerTouchOneByOne::create();
        // Counts each touch that gets past the die. Returning true claims the touch.
        catchAll->onTouchBegan = [this](engine::Touch*, engine::Event*) {
            ++reachedBelow_;
            return true;
        };
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(catchAll,
                                                                                                      below_.get());
        // Added before the die, so that the die ends up on top and is offered a touch first.
        scene()->addChild(below_);

        dice_ = RandomDice::create();
        // A fatal failure here ends SetUp, and GoogleTest then skips the test body, so no test
        // runs on a null die.
        ASSERT_TRUE(dice_);
        dice_->setPosition(kDiceX, kDiceY);
        scene()->addChild(dice_);
        dice_->setDiceOverCallback([this](engine::Node* sender) {
            EXPECT_EQ(sender, dice_.get());
            reports_.push_back(engine().now());
        });
    }

    engine::RefPtr<RandomDice> dice_;
    engine::RefPtr<engine::Node> below_;
    int reachedBelow_ = 0;
    // Engine time of each report, one entry per callback, so the size is also the number of
    // reports.
    std::vector<double> reports_;
};

TEST_F(RandomDiceTest, TouchRectangleIsThePictureCentredOnTheOrigin) {
    // The rectangle runs from -40 to 40 on both axes, which is why the tap cases below treat an
    // offset of 39 as on the die and 41 as off it.
    EXPECT_EQ(dice_->getTouchRect(), engine::Rect(-40, -40, 80, 80));
    EXPECT_EQ(dice_->getDiceNumber(), 0);
    EXPECT_FALSE(dice_->getCanClick());
    EXPECT_TRUE(shows(dice_->getDiceSprite(), "dice_roll.png"));
    EXPECT_FLOAT_EQ(dice_->getLabelSprite()->getPositionX(), 0.04f * gametest::kDiceSide);
}

// A touch goes down and up at the given offsets from the die's centre.
struct TapCase {
    const char* name;
    bool canClick;
    bool rollingAlready;  // a roll is started just before the tap
    engine::Vec2 down;
    engine::Vec2 up;
    bool rolls;          // the tap starts a roll
    // Not the opposite of rolls: a touch that goes down on the die and is lifted off it starts no
    // roll, yet the die has claimed it, so both are false.
    bool passesThrough;  // the listener below gets the touch
};

TEST_F(RandomDiceTest, TapsRollOnlyWhenAllowedAndEndingOnTheDie) {
    const TapCase cases[] = {
        {"allowed, on the die", true, false, {0, 0}, {0, 0}, true, false},
        {"allowed, near an edge", true, false, {39, -39}, {-39, 39}, true, false},
        {"not allowed", false, false, {0, 0}, {0, 0}, false, true},
        {"allowed but rolling", true, true, {0, 0}, {0, 0}, false, true},
        {"allowed, starts off the die", true, false, {41, 0}, {0, 0}, false, true},
        {"allowed, ends off the die", true, false, {0, 0}, {0, 60}, false, false},
    };
    RandomDice::setValueSource([] { return 3; });
    for (const TapCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Three seconds outlast both the roll and the report delay, so no case starts with a roll
        // left over from the one before.
        engine().stepFor(3);  // any earlier roll has finished
        reachedBelow_ = 0;
        dice_->setCanClick(c.canClick);
        if (c.rollingAlready) dice_->randomADiceNumber();
        // A roll started just above has already played its sound. Clearing it leaves only what the
        // tap causes, so "allowed but rolling" expects 0.
        clearSounds();
        // Offsets become scene coordinates: {39, -39} goes down at (414, 261), and an up of {0,
        // 60} lands at (375, 360), 20 beyond the edge.
        engine().touchDown(kDiceX + c.down.x, kDiceY + c.down.y);
        engine().touchUp(kDiceX + c.up.x, kDiceY + c.up.y);
        // The sound tells a new roll from one already under way; isRolling() is true for both.
        EXPECT_EQ(soundCount(SoundEngine::kEffectDice), c.rolls ? 1 : 0);
        EXPECT_EQ(reachedBelow_, c.passesThrough ? 1 : 0);
        EXPECT_EQ(dice_->isRolling(), c.rolls || c.rollingAlready);
    }
}

TEST_F(RandomDiceTest, ResultIsReportedAfterTheRollAndTheDelay) {
    scriptDice({4});
    engine().step();
    const double start = engine().now();
    dice_->randomADiceNumber();
    EXPECT_TRUE(dice_->isRolling());
    EXPECT_EQ(dice_->getDiceNumber(), 4);  // decided at once, shown at the end
    EXPECT_FALSE(dice_->getLabelSprite()->isVisible());

    // The roll's end is bracketed: still rolling at 0.70, finished at 0.72.
    engine().stepFor(0.70f);
    EXPECT_TRUE(dice_->isRolling());
    engine().stepFor(0.02f);
    EXPECT_FALSE(dice_->isRolling());
    EXPECT_TRUE(shows(dice_->getDiceSprite(), "dice_point_4.png"));
    EXPECT_NEAR(engine().now() - start, RandomDice::kRollDuration, 1e-4);

    // This brings the total to 1.50, just before the report is due; the next step passes 1.52,
    // when it must have arrived.
    engine().stepFor(0.78f);
    EXPECT_TRUE(reports_.empty());
    engine().stepFor(0.02f);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_NEAR(reports_[0] - start, RandomDice::kRollDuration + RandomDice::kReportDelay, 1e-4);
    // Further time must not bring a second report for the same roll.
    engine().stepFor(2);
    EXPECT_EQ(reports_.size(), 1u);
}

TEST_F(RandomDiceTest, RollCyclesThroughTheThreeRollFramesThreeTimes) {
    scriptDice({2});
    engine().step();
    dice_->randomADiceNumber();
    std::string seen;
    for (int frame = 0; frame < 36; ++frame) {
        engine().step();
        for (int i = 0; i < 3; ++i) {
            if (shows(dice_->getDiceSprite(), "dice_roll_" + std::to_string(i) + ".png")) {
                // A digit is added only when the frame changes, so a frame held for several steps
                // counts once: 0, 0, 1, 1, 2 gives "012".
                if (seen.empty() || seen.back() != static_cast<char>('0' + i)) seen += static_cast<char>('0' + i);
            }
        }
    }
    EXPECT_EQ(seen, "012012012");
    EXPECT_TRUE(shows(dice_->getDiceSprite(), "dice_point_2.png"));
}

// The roll's animation is built once, but a roll frame replaced in the cache shows from the next
// roll on.
TEST_F(RandomDiceTest, ARollFrameReplacedInTheCacheShowsFromTheNextRoll) {
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::getInstance();
    auto rollSeen = [&](const engine::SpriteFrame* frame) {
        dice_->randomADiceNumber();
        bool seen = false;
        // Fifty steps cover the whole roll, which the test above sees finished within 36.
        for (int step = 0; step < 50; ++step) {
            engine().step();
            seen = seen || dice_->getDiceSprite()->isFrameDisplayed(frame);
        }
        return seen;
    };
    scriptDice({2, 3});
    engine().step();
    // Holding a reference keeps the old frame alive after the cache drops it, so the pointer
    // comparisons stay valid.
    const engine::RefPtr<engine::SpriteFrame> old = frames.getSpriteFrameByName("dice_roll_1.png");
    ASSERT_TRUE(old);
    EXPECT_TRUE(rollSeen(old.get()));
    // The scripted results are 2 and 3, so the six's picture can appear on the die only as a roll
    // frame.
    const engine::RefPtr<engine::SpriteFrame> replacement = frames.getSpriteFrameByName("dice_point_6.png");
    ASSERT_TRUE(replacement);
    frames.addSpriteFrame(replacement, "dice_roll_1.png");
    EXPECT_TRUE(rollSeen(replacement.get()));
    EXPECT_FALSE(dice_->getDiceSprite()->isFrameDisplayed(old.get()));
}

TEST_F(RandomDiceTest, SixPlaysTheSixSoundWhenShownOtherFacesOnlyTheRollSound) {
    for (int value = 1; value <= 6; ++value) {
        SCOPED_TRACE(value);
        scriptDice({value});
        clearSounds();
        dice_->randomADiceNumber();
        EXPECT_EQ(sounds(), std::vector<std::string>{SoundEngine::kEffectDice});
        engine().stepFor(0.72f);
        std::vector<std::string> expected{SoundEngine::kEffectDice};
        if (value == 6) expected.push_back(SoundEngine::kEffectSix);
        EXPECT_EQ(sounds(), expected);
        // Together with the 0.72 above, this passes the report at about 1.52 before the next value
        // is rolled.
        engine().stepFor(1);
    }
}

TEST_F(RandomDiceTest, UserColorBringsBackTheRestingFaceAndTheCaption) {
    // Indexed by the numeric value of GAME_COLOR, so the order must match that enum.
    const std::array<const char*, kColorCount> captions = {"str_roll_green_en.png", "str_roll_red_en.png",
                                                           "str_roll_yellow_en.png", "str_roll_blue_en.png"};
    for (int color = 0; color < kColorCount; ++color) {
        scriptDice({5});
        dice_->randomADiceNumber();
        // At 0.8 the result is showing but its report is still to come.
        engine().stepFor(0.8f);
        ASSERT_TRUE(shows(dice_->getDiceSprite(), "dice_point_5.png"));
        dice_->setUserColor(static_cast<GAME_COLOR>(color));
        EXPECT_TRUE(shows(dice_->getDiceSprite(), "dice_roll.png"));
        EXPECT_TRUE(dice_->getLabelSprite()->isVisible());
        EXPECT_TRUE(shows(dice_->getLabelSprite(), captions[color]));
        engine().stepFor(1);
    }
}

TEST_F(RandomDiceTest, WithoutCallbackTheRollEndsAtTheResult) {
    dice_->setDiceOverCallback({});
    scriptDice({1});
    dice_->randomADiceNumber();
    engine().stepFor(3);
    EXPECT_TRUE(shows(dice_->getDiceSprite(), "dice_point_1.png"));
    // Nothing may stay scheduled under the report's key when there is no one to tell.
    EXPECT_FALSE(dice_->isScheduled(RandomDice::kDiceOverKey));
    EXPECT_TRUE(reports_.empty());
}

TEST(RandomDiceGenerator, SameSeedSameFacesAndEveryFaceAppears) {
    // The value source is static and outlives a test; an empty one hands the die back to its own
    // generator.
    RandomDice::setValueSource({});
    auto roll = [](uint32_t seed) {
        RandomDice::seedRandom(seed);
        std::vector<int> values;
        values.reserve(6000);
        for (int i = 0; i < 6000; ++i) values.push_back(RandomDice::nextValue());
        return values;
    };
    const std::vector<int> a = roll(42);
    EXPECT_EQ(a, roll(42));
    EXPECT_NE(a, roll(43));
    // Seven slots let a face index its own count; slot 0 stays unused.
    std::array<int, 7> counts{};
    for (int v : a) {
        // Fatal checks, because a value outside 1 to 6 must not reach the index below.
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 6);
        ++counts[v];
    }
    for (int face = 1; face <= 6; ++face) {
        // 6000 rolls give about 1000 per face. The margin of 150 is roughly five standard
        // deviations, and the fixed seed makes the counts repeatable.
        EXPECT_GT(counts[face], 850) << face;
        EXPECT_LT(counts[face], 1150) << face;
    }
}

TEST(RandomDiceGenerator, ScriptedValuesOutsideTheFacesAreClamped) {
    std::vector<int> script = {0, 7, -3, 4};
    std::size_t next = 0;
    // Each call takes the next entry, so the script allows exactly four: 0 becomes 1, 7 becomes 6,
    // -3 becomes 1 and 4 stays.
    RandomDice::setValueSource([&] { return script[next++]; });
    EXPECT_EQ(RandomDice::nextValue(), 1);
    EXPECT_EQ(RandomDice::nextValue(), 6);
    EXPECT_EQ(RandomDice::nextValue(), 1);
    EXPECT_EQ(RandomDice::nextValue(), 4);
    // The source refers to this function's locals, so it must be removed before they go. The
    // checks above are non-fatal, so a wrong value does not skip this line.
    RandomDice::setValueSource({});
}

}  // namespace
