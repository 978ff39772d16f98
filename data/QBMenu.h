// QBMenu: the engine menu with a stricter touch rule and an optional no-touch zone.
//
// Differences from the engine menu: its listener does not swallow touches; the first move of the
// finger, however small, unselects and forgets the pressed item, so a touch that moved never
// activates anything (the menu stays busy with that touch until it ends); and with a touch limit
// set, a touch that begins inside the limit node's area is refused even over an item, leaving it
// to the listeners beneath.
//
// The touch-limit node is not owned: it must outlive the menu or be replaced first. Lifetime
// otherwise as the engine menu (reference counted, holds its items). Main thread only.
#pragma once

#include <vector>

#include "engine/Menu.h"

class QBMenu : public engine::Menu {
    ENGINE_REF_FACTORY_FRIEND;

public:
    static engine::RefPtr<QBMenu> create();
    // QBMenu::createWithItems(item1, item2, ...) with RefPtrs to items.
    template <class... I>
    static engine::RefPtr<QBMenu> createWithItems(const engine::RefPtr<I>&... items) {
        return createWithArray(
            std::vector<engine::RefPtr<engine::MenuItem>>{engine::RefPtr<engine::MenuItem>(items)...});
    }
    static engine::RefPtr<QBMenu> createWithArray(const std::vector<engine::RefPtr<engine::MenuItem>>& items);

    // The engine menu's initialisation, then its listener is replaced by the menu's own
    // non-swallowing one.
    bool initWithArray(const std::vector<engine::RefPtr<engine::MenuItem>>& items) override;

    // Stores `node` (not owned) and turns the touch limit on.
    void setTouchlimit(engine::Node* node);
    // True when the limit is on and the touch lies in the limit node's own rectangle
    // (0, 0, bounding-box size).
    bool isInTouchLimit(const engine::Touch* touch) const;

protected:
    QBMenu() = default;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

private:
    engine::Node* touchLimitNode_ = nullptr;
    bool touchLimitOn_ = false;
};
