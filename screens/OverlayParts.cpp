/*
 * Supplies the building steps that the overlay dialogs call from their init. A dialog dims the
 * scene, adds its panel, fills it, then shields the touches and starts the pop-in. An atlas has to
 * be loaded before a sprite asks for one of its frames, and its unloading needs the same plist
 * name as its loading.
 */
#include "screens/OverlayParts.h"

#include "engine/ActionEase.h"
#include "engine/ActionIntervals.h"
#include "engine/Director.h"
#include "engine/EventListener.h"
#include "engine/Layer.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

namespace overlay {

void addDimLayer(engine::Node* layer) {
    layer->addChild(engine::LayerColor::create(engine::Color4B(0, 0, 0, kDimAlpha)));
}

void swallowAllTouches(engine::Node* layer) {
    // A shield: the keyboard focus does not go below the overlay either.
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        engine::EventListenerTouchOneByOne::createShield(), layer);
}

void popIn(engine::Node* panel) {
    // The scale is set to 0 at once, so the panel is not seen at full size before the action's
    // first step. The easing overshoots 1 a little and settles back on it.
    panel->setScale(0);
    panel->runAction(engine::EaseBackOut::create(engine::ScaleTo::create(kPopInDuration, 1.0f)));
}

engine::Node* addAtCentre(engine::Node* parent, const engine::RefPtr<engine::Node>& child) {
    const engine::Size s = parent->getContentSize();
    // The position is in the parent's own coordinates: a parent of 200 by 80 puts the child at
    // (100, 40).
    child->setPosition(s.width / 2, s.height / 2);
    parent->addChild(child);
    return child.get();
}

engine::RefPtr<engine::MenuItemSprite> glowButton(const std::string& picture, const std::string& glow,
                                                  const std::string& label, engine::MenuItem::Callback callback) {
    auto item = screenparts::glowItem(picture, glow, std::move(callback));
    // An empty label means no label sprite, as for a close button. The label is a child of the
    // whole item, so it is not tied to the normal or the pressed look.
    if (item && !label.empty()) addAtCentre(item.get(), frameSprite(label));
    return item;
}

void loadAtlas(const std::string& plist) {
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(
        plist, engine::SpriteFrameCache::AtlasPicture::DrawnFrames);
}

void unloadAtlas(const std::string& plist, const std::string& texture) {
    engine::SpriteFrameCache::getInstance().removeSpriteFramesFromFile(plist);
    engine::TextureCache::getInstance().removeTextureForKey(texture);
}

}  // namespace overlay
