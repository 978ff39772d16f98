/*
 * Wraps a single node as a menu item that shows a press purely through its scale.
 */
#include "data/QBMenuItemSprite.h"

#include "engine/Log.h"

engine::RefPtr<QBMenuItemSprite> QBMenuItemSprite::createWithSprite(const engine::RefPtr<engine::Node>& sprite,
                                                                    Callback callback) {
    auto item = engine::makeRef<QBMenuItemSprite>();
    return item->initWithSprite(sprite, std::move(callback)) ? item : nullptr;
}

bool QBMenuItemSprite::initWithSprite(const engine::RefPtr<engine::Node>& sprite, Callback callback) {
    // The sprite is to become a child of the item, and a node can have only one parent.
    if (!sprite || sprite->getParent()) {
        engine::logLine("QBMenuItemSprite: no sprite, or one that already has a parent");
        return false;
    }
    return initWithNormalSprite(sprite, nullptr, nullptr, std::move(callback));
}

void QBMenuItemSprite::selected() {
    MenuItemSprite::selected();
    setScale(kPressedScale);
}

void QBMenuItemSprite::unselected() {
    MenuItemSprite::unselected();
    // The scale is absolute, so a different one set on the item beforehand is not restored after a
    // press.
    setScale(1.0f);
}
