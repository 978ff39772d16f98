// SwitchButton: a two-state on/off switch drawn from three pictures, toggled by a tap.
//
// The background sprite is centred in the switch's own rectangle (0, 0, background size); the
// "on" picture sits flush with its left edge and the "off" picture flush with its right edge, and
// exactly one of them shows. While the switch is on the stage a touch that begins inside that
// rectangle is claimed and swallowed; when it ends (wherever) the switch flips and the change
// callback runs with the switch. setOn and changeSwitchButtonState change the picture without a
// callback; toggleSwitch calls the callback without changing anything.
//
// Lifetime: reference counted like every node; the three sprites are its children. Main thread only.
#pragma once

#include <functional>

#include "engine/EventListener.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

class SwitchButton : public engine::Node {
    ENGINE_REF_FACTORY_FRIEND;

public:
    // The change callback; the sender is the switch.
    using Callback = std::function<void(engine::Ref* sender)>;

    // A switch from its three pictures (each without a parent), on at first. Nothing (logged)
    // when a picture is missing.
    static engine::RefPtr<SwitchButton> create(const engine::RefPtr<engine::Sprite>& background,
                                               const engine::RefPtr<engine::Sprite>& onSprite,
                                               const engine::RefPtr<engine::Sprite>& offSprite, Callback callback);

    // Sets the flag and the pictures; no callback.
    void setOn(bool on);
    bool isOn() const { return on_; }
    // Shows the "on" picture exactly when on and the "off" picture exactly when off.
    void updateSwitchButton();
    // Inverts the flag and updates the pictures; no callback.
    void changeSwitchButtonState();
    // Calls the change callback (if set) with the switch; the flag does not change.
    void toggleSwitch();
    // The rectangle a touch must begin in, in the switch's coordinates.
    const engine::Rect& getTouchRect() const { return touchRect_; }

    // Registers the touch listener the first time the switch enters the stage.
    void onEnter() override;

protected:
    SwitchButton() = default;
    bool initWithSprites(const engine::RefPtr<engine::Sprite>& background,
                         const engine::RefPtr<engine::Sprite>& onSprite,
                         const engine::RefPtr<engine::Sprite>& offSprite, Callback callback);

private:
    engine::RefPtr<engine::Sprite> background_;
    engine::RefPtr<engine::Sprite> onSprite_;
    engine::RefPtr<engine::Sprite> offSprite_;
    bool on_ = true;
    engine::Rect touchRect_;
    Callback callback_;
    engine::RefPtr<engine::EventListenerTouchOneByOne> listener_;
};
