// Menu items: the tappable entries of a Menu.
//
// A Menu tells its items what the finger does: selected() when a touch goes down on the item,
// unselected() when it leaves or lets go, activate() when it is released over the item. activate()
// on an enabled item calls its callback with the item as sender; a disabled item is never
// selected or activated by a menu. Items are anchored at their centre, (0.5, 0.5), and pass
// their opacity and colour on to their pictures.
//
//   MenuItemSprite  — three looks (normal, selected, disabled nodes, usually sprites), children of
//                     the item at its lower-left corner; the one for the item's state shows. The
//                     item's size is the normal look's.
//   MenuItemLabel   — a label (or any node) that grows to 1.2 times its scale while pressed and
//                     turns grey while disabled.
//   MenuItemToggle  — a list of sub-items of which only the one at the selected index is shown
//                     (as the toggle's child, centred). A tap first advances the index by one
//                     (wrapping to 0 after the last) and then calls the callback, so the callback
//                     reads the new index; setSelectedIndex from code calls nothing. Pressing
//                     and releasing are passed on to the shown sub-item; sub-items' own callbacks
//                     are not called.
//
// The keyboard focus (FocusNavigator) can rest on an item of a menu: it is usable while it is
// enabled and shown with every ancestor and its menu is enabled and not following a finger, and
// activating it from the keyboard does what a tap does (selected, unselected, activate).
//
// Lifetime: reference counted like every node; an item holds its looks or sub-items. Main thread only.
#pragma once

#include <functional>
#include <vector>

#include "engine/Focusable.h"
#include "engine/Node.h"

namespace engine {

class MenuItem : public Node, public Focusable {
    ENGINE_REF_FACTORY_FRIEND;

public:
    // What an item calls when activated; the sender is the item.
    using Callback = std::function<void(Ref* sender)>;

    static RefPtr<MenuItem> create(Callback callback = nullptr);
    bool initWithCallback(Callback callback);

    // Calls the callback when the item is enabled.
    virtual void activate();
    // The finger went down on the item (or came back onto it).
    virtual void selected();
    // The finger left the item or let go.
    virtual void unselected();
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    bool isSelected() const { return selected_; }
    void setCallback(Callback callback) { callback_ = std::move(callback); }
    // True when the world point lies on the item (inside its content rectangle).
    bool containsWorldPoint(const Vec2& worldPoint) const;

    // Focusable: see the class comment. The priority is 0 unless set (a screen's main button
    // asks for the focus first with a higher one).
    bool isFocusUsable() const override;
    void activateFocus() override;
    Rect getFocusBounds() const override;
    int getFocusPriority() const override { return focusPriority_; }
    void setFocusPriority(int priority) { focusPriority_ = priority; }

protected:
    MenuItem();

private:
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
    int focusPriority_ = 0;
};

class MenuItemSprite : public MenuItem {
    ENGINE_REF_FACTORY_FRIEND;

public:
    // `normal` is required; `selected` and `disabled` may be null (the normal look stands in).
    static RefPtr<MenuItemSprite> create(const RefPtr<Node>& normal, const RefPtr<Node>& selected,
                                         const RefPtr<Node>& disabled = nullptr, Callback callback = nullptr);
    static RefPtr<MenuItemSprite> create(const RefPtr<Node>& normal, const RefPtr<Node>& selected, Callback callback);
    bool initWithNormalSprite(const RefPtr<Node>& normal, const RefPtr<Node>& selected, const RefPtr<Node>& disabled,
                              Callback callback);

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    void setNormalImage(const RefPtr<Node>& image);
    void setSelectedImage(const RefPtr<Node>& image);
    void setDisabledImage(const RefPtr<Node>& image);
    Node* getNormalImage() const { return normal_.get(); }
    Node* getSelectedImage() const { return selected_.get(); }
    Node* getDisabledImage() const { return disabled_.get(); }

protected:
    MenuItemSprite() = default;

private:
    // Replaces one look: takes the old one off the item and puts the new one on.
    void swapImage(RefPtr<Node>& slot, const RefPtr<Node>& image, int z);
    // Shows the look that matches the state.
    void updateImagesVisibility();

    RefPtr<Node> normal_;
    RefPtr<Node> selected_;
    RefPtr<Node> disabled_;
};

class MenuItemLabel : public MenuItem {
    ENGINE_REF_FACTORY_FRIEND;

public:
    static constexpr float kPressedScale = 1.2f;

    // `label` is required (usually a Label).
    static RefPtr<MenuItemLabel> create(const RefPtr<Node>& label, Callback callback = nullptr);
    bool initWithLabel(const RefPtr<Node>& label, Callback callback);

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;
    Node* getLabel() const { return label_.get(); }
    void setDisabledColor(const Color3B& color) { disabledColor_ = color; }

protected:
    MenuItemLabel() = default;

private:
    RefPtr<Node> label_;
    float originalScale_ = 1;
    Color3B colorBeforeDisabled_ = Color3B::WHITE;
    Color3B disabledColor_{126, 126, 126};
};

class MenuItemToggle : public MenuItem {
    ENGINE_REF_FACTORY_FRIEND;

public:
    // A toggle over `items` (at least one; null entries are left out), showing the first.
    static RefPtr<MenuItemToggle> createWithCallback(Callback callback, const std::vector<RefPtr<MenuItem>>& items);
    template <class... I>
    static RefPtr<MenuItemToggle> createWithCallback(Callback callback, const RefPtr<I>&... items) {
        return createWithCallback(std::move(callback), std::vector<RefPtr<MenuItem>>{RefPtr<MenuItem>(items)...});
    }
    bool initWithCallback(Callback callback, const std::vector<RefPtr<MenuItem>>& items);

    // Advances to the next sub-item, then calls the callback (when enabled).
    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    // Shows sub-item `index` (out of range: ignored); calls no callback.
    void setSelectedIndex(unsigned index);
    unsigned getSelectedIndex() const { return index_; }
    MenuItem* getSelectedItem() const;
    const std::vector<RefPtr<MenuItem>>& getSubItems() const { return items_; }
    // Appends a sub-item (shown when the index reaches it).
    void addSubItem(const RefPtr<MenuItem>& item);

protected:
    MenuItemToggle() = default;

private:
    std::vector<RefPtr<MenuItem>> items_;
    unsigned index_ = 0;
    bool shown_ = false;  // a sub-item is on the toggle
};

}  // namespace engine
