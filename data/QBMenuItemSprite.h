// QBMenuItemSprite: a menu item made from one sprite that grows to 1.1 times its size while it is
// pressed and goes back to 1.0 when released or left.
//
// It has no separate pressed or disabled look; everything else (callback, enabled state) is the
// engine's sprite item. The help and setup screens build their buttons from it, also as sub-items
// of toggles. Lifetime: reference counted like every node. Main thread only.
#pragma once

#include "engine/MenuItem.h"
#include "engine/Node.h"

class QBMenuItemSprite : public engine::MenuItemSprite {
    ENGINE_REF_FACTORY_FRIEND;

public:
    static constexpr float kPressedScale = 1.1f;

    // An item whose normal look is `sprite`, calling `callback` (may be empty) when activated.
    // Nothing (logged) when the sprite is null or already has a parent.
    static engine::RefPtr<QBMenuItemSprite> createWithSprite(const engine::RefPtr<engine::Node>& sprite,
                                                             Callback callback = nullptr);
    bool initWithSprite(const engine::RefPtr<engine::Node>& sprite, Callback callback);

    // The engine item's selection, then scale 1.1.
    void selected() override;
    // The engine item's unselection, then scale 1.0.
    void unselected() override;

protected:
    QBMenuItemSprite() = default;
};
