/*
 * Turns the press, release and tap calls of a menu into a visible state and a callback. The base
 * class keeps the enabled and pressed flags and the callback; the subclasses wrap those calls to
 * switch pictures, change scale and colour, or drive a shown sub-item. The visual steps read the
 * base flags, so whether they run before or after the base call matters in each override. Keyboard
 * activation passes through the same virtual calls as a finger tap.
 */
#include "engine/MenuItem.h"

#include "engine/Log.h"
#include "engine/Menu.h"

namespace engine {

// ---- MenuItem -----------------------------------------------------------------------------------

MenuItem::MenuItem() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeColorEnabled(true);
}

RefPtr<MenuItem> MenuItem::create(Callback callback) {
    auto item = makeRef<MenuItem>();
    return item->initWithCallback(std::move(callback)) ? item : nullptr;
}

bool MenuItem::initWithCallback(Callback callback) {
    if (!Node::init()) return false;
    callback_ = std::move(callback);
    return true;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    RefPtr<MenuItem> keep(this);    // the callback may remove the item
    // Running the copy keeps the function object alive even if setCallback() is called from inside
    // it.
    Callback callback = callback_;  // and may replace its own callback
    callback(this);
}

void MenuItem::selected() { selected_ = true; }

void MenuItem::unselected() { selected_ = false; }

void MenuItem::setEnabled(bool enabled) { enabled_ = enabled; }

bool MenuItem::containsWorldPoint(const Vec2& worldPoint) const {
    // The point is taken into the item's own space, so moved, rotated and scaled items need no
    // special case. For an unrotated 100 by 40 item centred at world (200, 100), the point (240,
    // 110) becomes (90, 30), which is inside.
    const Vec2 p = convertToNodeSpace(worldPoint);
    const Size& s = getContentSize();
    return Rect(0, 0, s.width, s.height).containsPoint(p);
}

bool MenuItem::isFocusUsable() const {
    if (!enabled_) return false;
    // Only the direct parent counts: a sub-item of a toggle has the toggle as its parent, so the
    // cast gives null and the focus rests on the toggle instead.
    const auto* menu = dynamic_cast<const Menu*>(getParent());
    if (!menu || !menu->isEnabled() || menu->getState() != Menu::State::WAITING) return false;
    for (const Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    return true;
}

void MenuItem::activateFocus() {
    RefPtr<MenuItem> keep(this);  // the callback may remove the item
    // The press is undone before the callback runs, so a label is back at its normal scale by
    // then. The calls are virtual, so each subclass adds its own effects.
    selected();
    unselected();
    activate();
}

Rect MenuItem::getFocusBounds() const {
    // The content size is unscaled; the world transform brings in the scale of the item and its
    // ancestors.
    const Size& s = getContentSize();
    return getNodeToWorldTransform().apply(Rect(0, 0, s.width, s.height));
}

// ---- MenuItemSprite -----------------------------------------------------------------------------

RefPtr<MenuItemSprite> MenuItemSprite::create(const RefPtr<Node>& normal, const RefPtr<Node>& selected,
                                              const RefPtr<Node>& disabled, Callback callback) {
    auto item = makeRef<MenuItemSprite>();
    return item->initWithNormalSprite(normal, selected, disabled, std::move(callback)) ? item : nullptr;
}

RefPtr<MenuItemSprite> MenuItemSprite::create(const RefPtr<Node>& normal, const RefPtr<Node>& selected,
                                              Callback callback) {
    return create(normal, selected, nullptr, std::move(callback));
}

bool MenuItemSprite::initWithNormalSprite(const RefPtr<Node>& normal, const RefPtr<Node>& selected,
                                          const RefPtr<Node>& disabled, Callback callback) {
    if (!normal) {
        logLine("MenuItemSprite: no normal image");
        return false;
    }
    if (!initWithCallback(std::move(callback))) return false;
    // The normal look goes on first. If the same node is passed again as another look, it already
    // has a parent by then, swapImage() refuses it, and that slot stays null.
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

void MenuItemSprite::swapImage(RefPtr<Node>& slot, const RefPtr<Node>& image, int z) {
    // Without this early return, setting the current look again would meet the parent check below
    // and be logged as refused.
    if (slot == image) return;
    if (image && image->getParent()) {
        logLine("MenuItemSprite: an image that already has a parent is not used");
        return;
    }
    // A null image passes the checks above, so it takes the old look off and leaves the slot
    // empty.
    if (slot) removeChild(slot.get());
    slot = image;
    if (slot) {
        slot->setAnchorPoint(Vec2(0, 0));
        slot->setPosition(0, 0);
        addChild(slot, z);
    }
}

void MenuItemSprite::setNormalImage(const RefPtr<Node>& image) {
    if (!image) return;  // an item always has a normal look
    swapImage(normal_, image, 0);
    setContentSize(normal_->getContentSize());
    updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(const RefPtr<Node>& image) {
    swapImage(selected_, image, 0);
    updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(const RefPtr<Node>& image) {
    swapImage(disabled_, image, 0);
    updateImagesVisibility();
}

// Exactly one look is chosen, with disabled ranking above pressed. An item that is disabled while
// pressed shows its disabled look, or the normal one if it has none, but not the selected one.
void MenuItemSprite::updateImagesVisibility() {
    Node* shown = normal_.get();
    if (!isEnabled() && disabled_)
        shown = disabled_.get();
    else if (isEnabled() && isSelected() && selected_)
        shown = selected_.get();
    for (Node* image : {normal_.get(), selected_.get(), disabled_.get()}) {
        if (image) image->setVisible(image == shown);
    }
}

void MenuItemSprite::selected() {
    // The base call comes first because the look is chosen from the flag it sets.
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

// ---- MenuItemLabel ------------------------------------------------------------------------------

RefPtr<MenuItemLabel> MenuItemLabel::create(const RefPtr<Node>& label, Callback callback) {
    auto item = makeRef<MenuItemLabel>();
    return item->initWithLabel(label, std::move(callback)) ? item : nullptr;
}

bool MenuItemLabel::initWithLabel(const RefPtr<Node>& label, Callback callback) {
    if (!label || label->getParent()) {
        logLine("MenuItemLabel: no label, or one that already has a parent");
        return false;
    }
    if (!initWithCallback(std::move(callback))) return false;
    label_ = label;
    label_->setAnchorPoint(Vec2(0, 0));
    label_->setPosition(0, 0);
    addChild(label_);
    setContentSize(label_->getContentSize());
    return true;
}

void MenuItemLabel::activate() {
    if (!isEnabled()) return;
    // Covers activation without a preceding unselected(): the callback still finds the item at its
    // normal scale.
    if (isSelected()) setScale(originalScale_);
    MenuItem::activate();
}

void MenuItemLabel::selected() {
    if (!isEnabled()) return;
    // The scale is saved only on the first press. A second call would otherwise save 1.2 as the
    // original and grow the item to 1.44.
    if (!isSelected()) {
        originalScale_ = getScale();
        setScale(originalScale_ * kPressedScale);
    }
    MenuItem::selected();
}

void MenuItemLabel::unselected() {
    // There is no enabled check here, so an item disabled in mid-press still shrinks back. The
    // flag is read before the base call clears it.
    if (isSelected()) setScale(originalScale_);
    MenuItem::unselected();
}

void MenuItemLabel::setEnabled(bool enabled) {
    // Disabling twice must not save the grey as the colour to return to.
    if (enabled == isEnabled()) return;
    if (!enabled) {
        colorBeforeDisabled_ = getColor();
        // Set on the item, not the label; the colour cascade switched on in the MenuItem
        // constructor carries it down.
        setColor(disabledColor_);
    } else {
        setColor(colorBeforeDisabled_);
    }
    MenuItem::setEnabled(enabled);
}

// ---- MenuItemToggle -----------------------------------------------------------------------------

RefPtr<MenuItemToggle> MenuItemToggle::createWithCallback(Callback callback,
                                                          const std::vector<RefPtr<MenuItem>>& items) {
    auto item = makeRef<MenuItemToggle>();
    return item->initWithCallback(std::move(callback), items) ? item : nullptr;
}

bool MenuItemToggle::initWithCallback(Callback callback, const std::vector<RefPtr<MenuItem>>& items) {
    if (!MenuItem::initWithCallback(std::move(callback))) return false;
    for (const auto& item : items) {
        if (item) items_.push_back(item);
    }
    if (items_.empty()) {
        logLine("MenuItemToggle: no sub-items");
        return false;
    }
    // With shown_ false, setSelectedIndex(0) gets past its same-index check and puts the first
    // sub-item on.
    shown_ = false;
    setSelectedIndex(0);
    return true;
}

MenuItem* MenuItemToggle::getSelectedItem() const { return index_ < items_.size() ? items_[index_].get() : nullptr; }

void MenuItemToggle::addSubItem(const RefPtr<MenuItem>& item) {
    if (item) items_.push_back(item);
}

void MenuItemToggle::setSelectedIndex(unsigned index) {
    if (index >= items_.size()) {
        logf("MenuItemToggle: index %u out of range (%zu sub-items)", index, items_.size());
        return;
    }
    if (shown_ && index == index_) return;
    if (shown_) {
        MenuItem* old = items_[index_].get();
        // The outgoing sub-item is released first, so it does not come back later still looking
        // pressed.
        if (old->isSelected()) old->unselected();
        // No cleanup, so its actions and scheduled callbacks survive while it is hidden; items_
        // keeps it alive.
        removeChild(old, false);
    }
    index_ = index;
    MenuItem* item = items_[index_].get();
    if (item->getParent()) item->removeFromParentAndCleanup(false);
    const Size s = item->getContentSize();
    setContentSize(s);
    // Half the size centres a sub-item that has the default (0.5, 0.5) anchor.
    item->setPosition(s.width / 2, s.height / 2);
    addChild(items_[index_]);
    shown_ = true;
    // A change during a press carries the pressed look over to the new sub-item.
    if (isSelected()) item->selected();
}

void MenuItemToggle::activate() {
    if (!isEnabled()) return;
    // With three sub-items, index 2 goes to (2 + 1) % 3 = 0. The list cannot be empty after a
    // successful init, and the index advances even when no callback is set.
    setSelectedIndex(static_cast<unsigned>((index_ + 1) % items_.size()));
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    if (MenuItem* item = getSelectedItem()) item->selected();
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    if (MenuItem* item = getSelectedItem()) item->unselected();
}

void MenuItemToggle::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    // Hidden sub-items are switched too, so each has the right look when its turn comes.
    for (const auto& item : items_) item->setEnabled(enabled);
}

}  // namespace engine
