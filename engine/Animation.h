// Frame animations: an Animation is a list of sprite frames with a time per frame; the Animate
// action shows them one after the other on a sprite.
//
// Each frame lasts its delay units times the animation's delay per unit (one unit by default), and
// the whole list runs `loops` times, so the duration is units · delayPerUnit · loops. Frame k of a
// loop is shown from the sum of the delays of the frames before it: the first frame as soon as the
// action is started (runAction), and the last frame stays shown at the end. With restoreOriginalFrame the
// sprite gets back the frame it showed before the action when the action stops (at its end or
// when stopped early).
//
// Lifetime: reference counted; an animation holds references to its frames and may be shared by
// several Animate actions. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/Action.h"
#include "engine/Ref.h"
#include "engine/SpriteFrame.h"

namespace engine {

class Sprite;

class Animation : public Ref {
    ENGINE_REF_FACTORY_FRIEND;

public:
    struct Frame {
        RefPtr<SpriteFrame> spriteFrame;
        float delayUnits = 1;
    };

    // An empty animation (frames are added afterwards).
    static RefPtr<Animation> create();
    // `frames` of one unit each, `delayPerUnit` seconds per unit, run `loops` times. Null frames
    // are left out (logged).
    static RefPtr<Animation> createWithSpriteFrames(const std::vector<RefPtr<SpriteFrame>>& frames, float delayPerUnit,
                                                    unsigned loops = 1);

    // Appends a frame of one unit (null: logged and left out).
    void addSpriteFrame(const RefPtr<SpriteFrame>& frame);
    // Appends the whole picture file `fileName` (through the TextureCache) as a frame of one unit.
    // False (logged) when the picture cannot be loaded.
    bool addSpriteFrameWithFile(const std::string& fileName);
    // Appends a frame lasting `delayUnits` units.
    void addFrame(const RefPtr<SpriteFrame>& frame, float delayUnits);

    const std::vector<Frame>& getFrames() const { return frames_; }
    void setDelayPerUnit(float seconds) { delayPerUnit_ = seconds > 0 ? seconds : 0; }
    float getDelayPerUnit() const { return delayPerUnit_; }
    void setLoops(unsigned loops) { loops_ = loops; }
    unsigned getLoops() const { return loops_; }
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }
    // Sum of the frames' delay units (one loop).
    float getTotalDelayUnits() const;
    // Seconds of all loops.
    float getDuration() const { return getTotalDelayUnits() * delayPerUnit_ * static_cast<float>(loops_); }

protected:
    Animation() = default;

private:
    std::vector<Frame> frames_;
    float delayPerUnit_ = 0;
    unsigned loops_ = 1;
    bool restoreOriginalFrame_ = false;
};

// Runs an Animation on the sprite it is started on. On a node that is not a sprite it does
// nothing but take its time (logged once when started).
class Animate : public ActionInterval {
    ENGINE_REF_FACTORY_FRIEND;

public:
    // Nothing (logged) for a null animation or one without frames.
    static RefPtr<Animate> create(const RefPtr<Animation>& animation);
    RefPtr<Action> clone() const override;
    // The same frames in reverse order.
    RefPtr<Action> reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    Animation* getAnimation() const { return animation_.get(); }
    // Index (within a loop) of the frame shown last, or -1 before the first.
    int getCurrentFrameIndex() const { return currentFrame_; }

protected:
    explicit Animate(RefPtr<Animation> animation);

private:
    RefPtr<Animation> animation_;
    std::vector<double> starts_;  // start of each frame within a loop, in seconds
    Sprite* sprite_ = nullptr;    // the target as a sprite, or null
    RefPtr<SpriteFrame> originalFrame_;
    int currentFrame_ = -1;
    long currentLoop_ = -1;
};

}  // namespace engine
