/*
 * Draws each value first and animates afterwards: a roll fixes the number, plays the frames, then
 * shows the matching face and schedules the report. Touch and keyboard input meet in one tap path,
 * which either asks the tap callback or rolls directly. A flag set at the roll's start and cleared
 * when its face appears keeps input out in between. Actions and looked-up frames are kept between
 * rolls and rebuilt when the frame cache changes.
 */
#include "game/RandomDice.h"

#include <cstdio>
#include <random>
#include <string>

#include "data/QBAnimationManager.h"
#include "data/QBTextManager.h"
#include "data/SoundEngine.h"
#include "engine/ActionInstants.h"
#include "engine/ActionIntervals.h"
#include "engine/Animation.h"
#include "engine/Director.h"
#include "engine/EventListener.h"
#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Touch.h"
#include "game/GameSprites.h"

namespace {

constexpr const char* kRestFrame = "dice_roll.png";
constexpr const char* kRollAnimation = "dice_roll";
constexpr int kRollFrames = 3;
constexpr float kRollFrameDelay = 0.08f;
// Rounds, frames and delay multiply to the roll's length, 3 * 3 * 0.08 = 0.72 s, so a change to
// one of them needs kRollDuration changed too.
constexpr unsigned kRollRounds = 3;

// Caption pictures by GAME_COLOR (localized through QBTextManager::getLocalImg).
constexpr const char* kColorCaptions[kColorCount] = {"str_roll_green.png", "str_roll_red.png", "str_roll_yellow.png",
                                                     "str_roll_blue.png"};

// Created at first use with a fixed seed, so without a seedRandom call each run of the program
// draws the same sequence.
std::mt19937& generator() {
    static std::mt19937 gen(5489u);
    return gen;
}

// Starts as an empty function, which nextValue reads as "use the generator".
RandomDice::ValueSource& valueSource() {
    static RandomDice::ValueSource source;
    return source;
}

std::string pointFrameName(int value) { return "dice_point_" + std::to_string(value) + ".png"; }

}  // namespace

engine::RefPtr<RandomDice> RandomDice::create() {
    auto dice = engine::makeRef<RandomDice>();
    return dice->init() ? dice : nullptr;
}

bool RandomDice::init() {
    if (!Node::init()) return false;

    diceSprite_ = gamesprites::spriteOrEmpty(kRestFrame);
    diceSprite_->setPosition(0, 0);
    addChild(diceSprite_);
    const engine::Size size = diceSprite_->getContentSize();

    // Has no picture until setUserColor gives it one.
    labelSprite_ = engine::Sprite::create();
    labelSprite_->setPosition(0.04f * size.width, 0);
    addChild(labelSprite_);

    // Centred on the node's origin, so a touch must be converted to node space before it is tested
    // against this rectangle.
    touchRect_ = engine::Rect(-size.width / 2, -size.height / 2, size.width, size.height);

    auto listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
        return onTouchBegan(convertTouchToNodeSpace(touch));
    };
    listener->onTouchEnded = [this](engine::Touch* touch, engine::Event*) {
        onTouchEnded(convertTouchToNodeSpace(touch));
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

int RandomDice::getDiceNumber() const { return diceNumber_; }

void RandomDice::setDiceOverCallback(DiceOverCallback callback) { diceOverCallback_ = std::move(callback); }

void RandomDice::setCanClick(bool canClick) { canClick_ = canClick; }

// Claims the touch only when a roll is allowed, none is running and the finger is on the die;
// returning false leaves the touch to other listeners.
bool RandomDice::onTouchBegan(const engine::Vec2& location) {
    if (!canClick_ || rolling_) return false;
    if (!touchRect_.containsPoint(location)) return false;
    pressed_ = true;
    return true;
}

// A release outside the picture does not roll, so a person can slide off the die to cancel.
void RandomDice::onTouchEnded(const engine::Vec2& location) {
    if (pressed_ && touchRect_.containsPoint(location)) {
        pressed_ = false;
        tapped();
    }
}

void RandomDice::tapped() {
    if (tapCallback_) {
        tapCallback_();
    } else {
        randomADiceNumber();
    }
}

// Enter or Space goes the way a tap goes, so the turn engine accepts or refuses it the same.
void RandomDice::activateFocus() {
    if (isFocusUsable()) tapped();
}

engine::Rect RandomDice::getFocusBounds() const { return getNodeToWorldTransform().apply(touchRect_); }

// The range check guards both arrays indexed by colour. A colour outside it is logged and leaves
// the caption picture as it was, though the caption is still made visible.
void RandomDice::setUserColor(GAME_COLOR color) {
    if (color >= 0 && color < kColorCount) {
        captionFrames_[static_cast<std::size_t>(color)].showNamed(
            *labelSprite_, QBTextManager::getInstance()->getLocalImg(kColorCaptions[color]));
    } else {
        engine::logf("RandomDice: no caption for colour %d", static_cast<int>(color));
    }
    labelSprite_->setVisible(true);
    restFrame_.show(*diceSprite_, 0, [] { return std::string(kRestFrame); });
}

void RandomDice::randomADiceNumber() {
    SoundEngine::getInstance()->playGameEffect(SoundEngine::kEffectDice);
    rolling_ = true;
    // Drawn before the animation starts, so getDiceNumber already gives the new value while the
    // die is still rolling.
    diceNumber_ = nextValue();
    labelSprite_->setVisible(false);

    // Three rounds of the roll frames: kRollDuration. Without the frames the die still takes
    // its time, so the turn keeps its pace. Built once and run again at every roll (a roll
    // started while one still runs gets a fresh one).
    const engine::RefPtr<engine::Animation>& animation = rollAnimation();
    // The kept action is reused only if it exists, is not running and was built from the current
    // animation; after a frame cache change it would otherwise play the old frames.
    if (!rollAction_ || rollAction_->isRunning() || rollActionAnimation_ != animation) {
        engine::RefPtr<engine::FiniteTimeAction> roll;
        if (animation) roll = engine::Repeat::create(engine::Animate::create(animation), kRollRounds);
        if (!roll) roll = engine::DelayTime::create(kRollDuration);
        // The result step runs last in the sequence, so both the animated roll and the plain delay
        // end in showRandomDiceResult.
        rollAction_ = engine::Sequence::create(roll, engine::CallFunc::create([this] { showRandomDiceResult(); }));
        rollActionAnimation_ = animation;
    }
    diceSprite_->runAction(rollAction_);
}

const engine::RefPtr<engine::Animation>& RandomDice::rollAnimation() {
    // Built from the cached frames once and kept while they stay the same; without them it is
    // looked for again at every roll.
    const uint64_t version = engine::SpriteFrameCache::getInstance().version();
    // A null animation fails the first test even when the version is unchanged, which is what
    // repeats the lookup.
    if (!rollAnimation_ || rollAnimationVersion_ != version) {
        rollAnimation_ = QBAnimationManager::getAnimationByName(kRollAnimation, kRollFrames, kRollFrameDelay);
        rollAnimationVersion_ = version;
    }
    return rollAnimation_;
}

void RandomDice::showRandomDiceResult() {
    rolling_ = false;
    const int face = diceNumber_;
    // The array has seven entries so that a face indexes it directly: 1..6 are used and entry 0
    // stays idle. Other values, such as 0 before a roll, skip the array.
    if (face >= 1 && face < static_cast<int>(pointFrames_.size())) {
        pointFrames_[static_cast<std::size_t>(face)].show(*diceSprite_, face, [face] { return pointFrameName(face); });
    } else {
        diceSprite_->setSpriteFrame(pointFrameName(face));
    }
    if (diceNumber_ == 6) SoundEngine::getInstance()->playGameEffect(SoundEngine::kEffectSix);
    // Without a callback at this moment nothing is scheduled. One replaced during the delay is
    // honoured, because the callback is read again when the timer fires.
    if (diceOverCallback_) {
        scheduleOnce(
            [this](float) {
                // Copy first: the callback may replace itself.
                DiceOverCallback callback = diceOverCallback_;
                if (callback) callback(this);
            },
            kReportDelay, kDiceOverKey);
    }
}

void RandomDice::seedRandom(uint32_t seed) { generator().seed(seed); }

void RandomDice::setValueSource(ValueSource source) { valueSource() = std::move(source); }

// A scripted value leaves the generator untouched. Out-of-range values go to the nearer end, so 0
// becomes 1 and 9 becomes 6.
int RandomDice::nextValue() {
    if (valueSource()) {
        int v = valueSource()();
        if (v < 1 || v > 6) {
            engine::logf("RandomDice: scripted value %d is not a die face; using %d", v, v < 1 ? 1 : 6);
            v = v < 1 ? 1 : 6;
        }
        return v;
    }
    // The remainder is 0..5 and the added one makes it a face: 13 % 6 = 1 gives 2.
    return static_cast<int>(generator()() % 6u) + 1;
}
