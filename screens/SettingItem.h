// SettingItem: an on/off settings row — a bar picture carrying a caller-supplied title, two
// indicator lamps whose lights follow the switch, and a SwitchButton.
//
// Built from the atlas frames "setting_bar.png", "icon_lamp.png" and "lamp_light.png" and the
// localized switch pictures "switch_btn_bg.png", "btn_on.png" and "btn_off.png". The bar stands
// at the row's origin; every other element is a child of the bar. When the switch is tapped the
// lamps light exactly while it is on, then the row's callback runs with the row.
//
// Lifetime: reference counted like every node; the lamp lights are held by the row as well as
// by the scene graph. Main thread only.
#pragma once

#include <functional>
#include <vector>

#include "engine/Node.h"
#include "engine/Sprite.h"
#include "screens/SwitchButton.h"

class SettingItem : public engine::Node {
    ENGINE_REF_FACTORY_FRIEND;

public:
    // The row's callback; the sender is the row.
    using Callback = std::function<void(engine::Ref* sender)>;

    // A row with `titleSprite` (without a parent) as its title. Nothing (logged) when the title or
    // one of the row's pictures is missing.
    static engine::RefPtr<SettingItem> create(const engine::RefPtr<engine::Sprite>& titleSprite, Callback callback);

    // The switch's flag.
    bool isOn() const;
    // Sets the switch and the lamps; no callback.
    void setOn(bool on);
    // Every lamp light visible exactly when `visible`.
    void setLampLightVisible(bool visible);
    // The switch's change callback: lamps follow the switch, then the row's callback.
    void onSwitchChanged(engine::Ref* sender);

    SwitchButton* getSwitch() const { return switch_.get(); }
    const std::vector<engine::RefPtr<engine::Sprite>>& getLampLights() const { return lampLights_; }
    engine::Sprite* getBar() const { return bar_; }

protected:
    SettingItem() = default;
    bool initWithTitle(const engine::RefPtr<engine::Sprite>& titleSprite, Callback callback);

private:
    engine::RefPtr<engine::Sprite> titleSprite_;
    std::vector<engine::RefPtr<engine::Sprite>> lampLights_;
    engine::RefPtr<SwitchButton> switch_;
    Callback callback_;
    engine::Sprite* bar_ = nullptr;  // child of the row
};
