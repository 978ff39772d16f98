/*
 * Keeps one flag and shows the picture that belongs to it. A touch that begins inside the
 * background flips the flag when it ends, refreshes the pictures and then runs the callback, while
 * setOn stops after the pictures. Touches are heard only once the node has entered a running
 * scene.
 */
#include "screens/SwitchButton.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"

using engine::RefPtr;
using engine::Sprite;

RefPtr<SwitchButton> SwitchButton::create(const RefPtr<Sprite>& background, const RefPtr<Sprite>& onSprite,
                                          const RefPtr<Sprite>& offSprite, Callback callback) {
    auto button = engine::makeRef<SwitchButton>();
    return button->initWithSprites(background, onSprite, offSprite, std::move(callback)) ? button : nullptr;
}

bool SwitchButton::initWithSprites(const RefPtr<Sprite>& background, const RefPtr<Sprite>& onSprite,
                                   const RefPtr<Sprite>& offSprite, Callback callback) {
    if (!Node::init()) return false;
    // All three pictures are checked before any is attached, so a refusal leaves the caller's
    // sprites untouched.
    for (const Sprite* s : {background.get(), onSprite.get(), offSprite.get()}) {
        if (!s || s->getParent()) {
            engine::logLine("SwitchButton: a picture is missing or already has a parent");
            return false;
        }
    }
    background_ = background;
    onSprite_ = onSprite;
    offSprite_ = offSprite;
    callback_ = std::move(callback);

    const engine::Size size = background_->getContentSize();
    // The rectangle is in the switch's own coordinates, and the background is centred to fill it:
    // a 100 by 40 picture is placed at (50, 20) and covers 0 to 100 by 0 to 40.
    touchRect_ = engine::Rect(0, 0, size.width, size.height);
    background_->setPosition(0.5f * size.width, 0.5f * size.height);
    addChild(background_);
    // The on picture is flush with the left edge and the off picture with the right. At a width of
    // 100, pictures 60 wide cover 0 to 60 and 40 to 100.
    onSprite_->setAnchorPoint(engine::Vec2(0, 0.5f));
    onSprite_->setPosition(0, 0.5f * size.height);
    addChild(onSprite_);
    offSprite_->setAnchorPoint(engine::Vec2(1, 0.5f));
    offSprite_->setPosition(size.width, 0.5f * size.height);
    addChild(offSprite_);
    updateSwitchButton();
    return true;
}

void SwitchButton::setOn(bool on) {
    on_ = on;
    updateSwitchButton();
}

void SwitchButton::updateSwitchButton() {
    onSprite_->setVisible(on_);
    offSprite_->setVisible(!on_);
}

void SwitchButton::changeSwitchButtonState() {
    on_ = !on_;
    updateSwitchButton();
}

// Only reports the change; the flag must have been flipped beforehand.
void SwitchButton::toggleSwitch() {
    if (callback_) callback_(this);
}

void SwitchButton::onEnter() {
    Node::onEnter();
    if (listener_) return;  // registered at an earlier entry; it is quiet while off the stage
    listener_ = engine::EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
        // Returning false for a point outside leaves the touch to other listeners; a touch inside
        // is claimed and swallowed.
        return touchRect_.containsPoint(convertTouchToNodeSpace(touch));
    };
    listener_->onTouchEnded = [this](engine::Touch*, engine::Event*) {
        RefPtr<SwitchButton> keep(this);  // the callback may remove the switch
        // Flipping first lets the callback read the new state from isOn. Where the finger lifts is
        // not checked.
        changeSwitchButtonState();
        toggleSwitch();
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
}
