// A menu: a layer holding menu items that follows one finger at a time.
//
// The menu registers one touch listener (bound to itself, swallowing the touches it takes). A
// touch begins on the menu only while the menu is enabled and visible with all its ancestors,
// and only on an item: the topmost child item that is visible and enabled and has the touch
// point inside its content rectangle. That item is selected(). While the finger moves, leaving
// the item unselect()s it and entering another item selects that one. When the finger lifts the
// selected item (if any) is unselected() and then activate()d; a cancelled touch only
// unselects. A menu that leaves the stage in the middle of a touch unselects its item and forgets
// the touch. The menu keeps itself and the item alive while an item's callback runs.
//
// Like a layer it covers the design size and is anchored at (0, 0), so items are placed in the
// coordinates of the menu's parent when the menu stands at (0, 0). Lifetime: reference counted like
// every node; the items are its children. Main thread only.
#pragma once

#include <vector>

#include "engine/EventListener.h"
#include "engine/Layer.h"
#include "engine/MenuItem.h"

namespace engine {

class Menu : public Layer {
    ENGINE_REF_FACTORY_FRIEND;

public:
    enum class State { WAITING, TRACKING_TOUCH };

    static RefPtr<Menu> create();
    // Menu::create(item1, item2, ...) with RefPtrs to items.
    template <class... I>
    static RefPtr<Menu> create(const RefPtr<I>&... items) {
        return createWithArray(std::vector<RefPtr<MenuItem>>{RefPtr<MenuItem>(items)...});
    }
    static RefPtr<Menu> createWithArray(const std::vector<RefPtr<MenuItem>>& items);
    static RefPtr<Menu> createWithItem(const RefPtr<MenuItem>& item);
    // Adds the items (null ones left out) and registers the menu's touch listener.
    virtual bool initWithArray(const std::vector<RefPtr<MenuItem>>& items);
    bool init() override { return initWithArray({}); }

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    State getState() const { return state_; }
    // The item the finger is on, or null.
    MenuItem* getSelectedItem() const { return selectedItem_.get(); }

    // Places the items in a column centred on the menu's origin, `padding` apart.
    void alignItemsVertically(float padding = 5);
    // Places the items in a row centred on the menu's origin, `padding` apart.
    void alignItemsHorizontally(float padding = 5);

    void onExit() override;

protected:
    Menu() = default;

    // The topmost visible, enabled child item under the touch, or null.
    MenuItem* getItemForTouch(const Touch* touch) const;
    // True when the menu and every ancestor are visible.
    bool isShownWithAncestors() const;

    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);

    State state_ = State::WAITING;
    RefPtr<MenuItem> selectedItem_;
    bool enabled_ = true;
};

}  // namespace engine
