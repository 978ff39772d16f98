/*
 * Builds the row as one tree under the bar picture and keeps the lamp lights in step with the
 * switch. A tap enters through the lambda given to the switch, sets the lights from the new state
 * and then reaches the row's callback; setOn takes the same lamp path and stops there. isOn and
 * setOn use the switch without a check, so they need a row whose initWithTitle succeeded, which is
 * what create hands out.
 */
#include "screens/SettingItem.h"

#include "data/QBTextManager.h"
#include "engine/Log.h"

using engine::RefPtr;
using engine::Sprite;

RefPtr<SettingItem> SettingItem::create(const RefPtr<Sprite>& titleSprite, Callback callback) {
    auto item = engine::makeRef<SettingItem>();
    return item->initWithTitle(titleSprite, std::move(callback)) ? item : nullptr;
}

bool SettingItem::initWithTitle(const RefPtr<Sprite>& titleSprite, Callback callback) {
    if (!Node::init()) return false;
    // A node has one parent at a time, so a title already in use is refused before anything is
    // attached.
    if (!titleSprite || titleSprite->getParent()) {
        engine::logLine("SettingItem: the title picture is missing or already has a parent");
        return false;
    }
    RefPtr<Sprite> bar = Sprite::createWithSpriteFrameName("setting_bar.png");
    if (!bar) return false;
    const engine::Size size = bar->getContentSize();
    const float w = size.width, h = size.height;
    bar->setPosition(0, 0);
    addChild(bar);
    bar_ = bar.get();
    titleSprite_ = titleSprite;
    callback_ = std::move(callback);

    // The point a fifth of the way up the title lands on the mark: with a bar 100 high and a title
    // 40 high, the title spans 67 to 107 and rises above the bar.
    titleSprite_->setAnchorPoint(engine::Vec2(0.5f, 0.2f));
    titleSprite_->setPosition(0.25f * w, 0.75f * h);
    bar->addChild(titleSprite_);

    for (float x : {0.43f * w, 0.48f * w}) {
        RefPtr<Sprite> lamp = Sprite::createWithSpriteFrameName("icon_lamp.png");
        RefPtr<Sprite> light = Sprite::createWithSpriteFrameName("lamp_light.png");
        // One absent picture fails the whole row; create then drops the half-built row together
        // with the children it already has.
        if (!lamp || !light) return false;
        lamp->setPosition(x, 0.75f * h);
        bar->addChild(lamp);
        light->setPosition(x, 0.75f * h);
        bar->addChild(light);
        lampLights_.push_back(light);
    }

    QBTextManager* text = QBTextManager::getInstance();
    // The lambda holds a bare pointer on purpose of ownership: the row owns the switch, and a
    // counted reference back would keep both alive for good.
    switch_ = SwitchButton::create(Sprite::createWithSpriteFrameName(text->getLocalImg("switch_btn_bg.png")),
                                   Sprite::createWithSpriteFrameName(text->getLocalImg("btn_on.png")),
                                   Sprite::createWithSpriteFrameName(text->getLocalImg("btn_off.png")),
                                   [this](engine::Ref* sender) { onSwitchChanged(sender); });
    if (!switch_) return false;
    switch_->setPosition(0.6f * w, 0.45f * h);
    bar->addChild(switch_);
    return true;
}

bool SettingItem::isOn() const { return switch_->isOn(); }

void SettingItem::setOn(bool on) {
    switch_->setOn(on);
    setLampLightVisible(on);
}

void SettingItem::setLampLightVisible(bool visible) {
    for (const auto& light : lampLights_) light->setVisible(visible);
}

void SettingItem::onSwitchChanged(engine::Ref*) {
    setLampLightVisible(switch_->isOn());
    if (callback_) {
        RefPtr<SettingItem> keep(this);  // the callback may remove the row
        callback_(this);
    }
}
