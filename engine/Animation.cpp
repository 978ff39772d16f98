/*
 * Collects sprite frames with their delays and plays them on a sprite by turning an action's
 * progress into a frame index. Animate computes the start time of each frame once, when it is
 * created. Starting it remembers the sprite and its present frame, update() looks up the frame for
 * the time reached, and stop() may put the remembered frame back.
 */
#include "engine/Animation.h"

#include <cmath>

#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"

namespace engine {

RefPtr<Animation> Animation::create() { return makeRef<Animation>(); }

RefPtr<Animation> Animation::createWithSpriteFrames(const std::vector<RefPtr<SpriteFrame>>& frames, float delayPerUnit,
                                                    unsigned loops) {
    RefPtr<Animation> animation = create();
    for (const auto& frame : frames) animation->addSpriteFrame(frame);
    animation->setDelayPerUnit(delayPerUnit);
    animation->setLoops(loops);
    return animation;
}

void Animation::addSpriteFrame(const RefPtr<SpriteFrame>& frame) { addFrame(frame, 1); }

bool Animation::addSpriteFrameWithFile(const std::string& fileName) {
    RefPtr<Texture> texture = TextureCache::getInstance().addImage(fileName);
    // A texture that failed to load gives a null frame, so the one test below covers both
    // failures.
    RefPtr<SpriteFrame> frame = texture ? SpriteFrame::createWithTexture(texture) : nullptr;
    if (!frame) {
        logf("Animation: picture \"%s\" not loaded; frame left out", fileName.c_str());
        return false;
    }
    addFrame(frame, 1);
    return true;
}

void Animation::addFrame(const RefPtr<SpriteFrame>& frame, float delayUnits) {
    if (!frame) {
        logLine("Animation: a missing frame is left out");
        return;
    }
    // A delay that is not positive becomes 0. Such a frame starts together with its successor and
    // is passed over: units 1, 0, 1 at 0.5 s start at 0, 0.5 and 0.5, and update() takes the last
    // match.
    frames_.push_back(Frame{frame, delayUnits > 0 ? delayUnits : 0});
}

float Animation::getTotalDelayUnits() const {
    float units = 0;
    for (const Frame& f : frames_) units += f.delayUnits;
    return units;
}

// ---- Animate ------------------------------------------------------------------------------------

Animate::Animate(RefPtr<Animation> animation)
    : ActionInterval(animation->getDuration()), animation_(std::move(animation)) {
    // Units 1, 2, 1 at 0.5 s per unit give the starts 0, 0.5 and 1.5. Frames added to the shared
    // animation later are not in this table, so fill it before creating the action.
    double at = 0;
    for (const Animation::Frame& f : animation_->getFrames()) {
        starts_.push_back(at);
        at += static_cast<double>(f.delayUnits) * animation_->getDelayPerUnit();
    }
}

RefPtr<Animate> Animate::create(const RefPtr<Animation>& animation) {
    // Tested before construction because the constructor reads through the pointer and update()
    // relies on at least one frame.
    if (!animation || animation->getFrames().empty()) {
        logLine("Animate: no animation frames");
        return nullptr;
    }
    return makeRef<Animate>(animation);
}

// The clone shares the Animation object, whereas reverse() builds a new one.
RefPtr<Action> Animate::clone() const { return create(animation_); }

RefPtr<Action> Animate::reverse() const {
    RefPtr<Animation> reversed = Animation::create();
    const auto& frames = animation_->getFrames();
    for (auto it = frames.rbegin(); it != frames.rend(); ++it) reversed->addFrame(it->spriteFrame, it->delayUnits);
    reversed->setDelayPerUnit(animation_->getDelayPerUnit());
    reversed->setLoops(animation_->getLoops());
    reversed->setRestoreOriginalFrame(animation_->getRestoreOriginalFrame());
    return create(reversed);
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    sprite_ = dynamic_cast<Sprite*>(target);
    if (target && !sprite_) logLine("Animate: the target is not a sprite; nothing is shown");
    // Has to be read before update(0) below, which replaces the sprite's frame.
    originalFrame_ = sprite_ ? sprite_->getSpriteFrame() : nullptr;
    // No real index or loop is -1, so update(0) sets a frame on every start, also when the action
    // is run again.
    currentFrame_ = -1;
    currentLoop_ = -1;
    update(0);  // the first frame shows from the start
}

void Animate::stop() {
    // Needs sprite_ and originalFrame_, so it comes before both are cleared; a second stop() then
    // restores nothing.
    if (sprite_ && animation_->getRestoreOriginalFrame()) sprite_->setSpriteFrame(originalFrame_);
    sprite_ = nullptr;
    originalFrame_.reset();
    ActionInterval::stop();
}

void Animate::update(float t) {
    if (!sprite_) return;
    const auto& frames = animation_->getFrames();
    // A loop count of 0 is handled as 1 here, although getDuration() is then 0.
    const unsigned loops = animation_->getLoops() > 0 ? animation_->getLoops() : 1;
    const double loopTime = static_cast<double>(animation_->getTotalDelayUnits()) * animation_->getDelayPerUnit();
    // The last frame of the last loop is the answer when t has reached 1 or a loop takes no time.
    int index = static_cast<int>(frames.size()) - 1;
    long loop = static_cast<long>(loops) - 1;
    if (t < 1 && loopTime > 0) {
        // Position in seconds since the start, split into the loop and the time within it.
        double at = static_cast<double>(t < 0 ? 0 : t) * loopTime * loops + kTimeEpsilon;
        // Three frames of 0.5 s run twice have a loopTime of 1.5. At t = 0.75, at is about 2.25,
        // which gives loop 1, 0.75 s within it and index 1.
        loop = static_cast<long>(std::floor(at / loopTime));
        // Just below t = 1 the added epsilon can carry the position past the end; the clamp keeps
        // it in the last loop, where the search finds the last frame.
        if (loop >= static_cast<long>(loops)) loop = static_cast<long>(loops) - 1;
        double within = at - static_cast<double>(loop) * loopTime;
        index = 0;
        for (std::size_t i = 1; i < starts_.size(); ++i) {
            if (starts_[i] <= within) index = static_cast<int>(i);
        }
    }
    // The sprite is touched only on a change. Comparing the loop too sets the frame again each
    // round, even for a single-frame animation.
    if (index != currentFrame_ || loop != currentLoop_) {
        currentFrame_ = index;
        currentLoop_ = loop;
        sprite_->setSpriteFrame(frames[static_cast<std::size_t>(index)].spriteFrame);
    }
}

}  // namespace engine
