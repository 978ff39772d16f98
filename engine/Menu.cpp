/*
 * Turns one touch at a time into a press on a menu item. The touch listener's callbacks move the
 * menu between waiting and tracking, and the selected item is the one currently shown as pressed.
 * Sliding changes that item, lifting activates it, and cancelling or leaving the stage only
 * releases it. The two align methods lay the children out in a centred column or row.
 */
#include "engine/Menu.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Touch.h"

namespace engine {

RefPtr<Menu> Menu::create() { return createWithArray({}); }

RefPtr<Menu> Menu::createWithArray(const std::vector<RefPtr<MenuItem>>& items) {
    auto menu = makeRef<Menu>();
    return menu->initWithArray(items) ? menu : nullptr;
}

RefPtr<Menu> Menu::createWithItem(const RefPtr<MenuItem>& item) { return createWithArray({item}); }

bool Menu::initWithArray(const std::vector<RefPtr<MenuItem>>& items) {
    if (!Layer::init()) return false;
    // Null entries are skipped, and the order of the list becomes the child order that hit testing
    // and alignment follow.
    for (const auto& item : items) {
        if (item) addChild(item);
    }
    auto listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // The callbacks hold a plain pointer to the menu, so they do not keep it alive and must not
    // run after it is gone.
    listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

bool Menu::isShownWithAncestors() const {
    for (const Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    return true;
}

MenuItem* Menu::getItemForTouch(const Touch* touch) const {
    if (!touch) return nullptr;
    const Vec2 world = touch->getLocation();
    const auto& children = getChildren();
    // Children are searched from last to first, so where items overlap the one later in the list
    // gets the touch.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(it->get());
        if (item && item->isVisible() && item->isEnabled() && item->containsWorldPoint(world)) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch, Event*) {
    // A second touch is refused while one is being tracked, so the selected item belongs to a
    // single touch.
    if (state_ != State::WAITING || !enabled_ || !isShownWithAncestors()) return false;
    MenuItem* item = getItemForTouch(touch);
    if (!item) return false;
    selectedItem_ = share(item);
    state_ = State::TRACKING_TOUCH;
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch, Event*) {
    if (state_ != State::TRACKING_TOUCH) return;
    MenuItem* item = getItemForTouch(touch);
    // Nothing changes while the touch stays on the same item. Off every item the selection becomes
    // null but tracking goes on, so sliding back onto an item presses it again.
    if (item == selectedItem_.get()) return;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = share(item);
    if (selectedItem_) selectedItem_->selected();
}

void Menu::onTouchEnded(Touch*, Event*) {
    if (state_ != State::TRACKING_TOUCH) return;
    RefPtr<Menu> keep(this);  // the item's callback may remove the menu
    RefPtr<MenuItem> item = std::move(selectedItem_);
    // The state and selection are cleared before the item is activated, so its callback finds the
    // menu already waiting for a new touch.
    state_ = State::WAITING;
    if (item) {
        item->unselected();
        item->activate();
    }
}

void Menu::onTouchCancelled(Touch*, Event*) {
    if (state_ != State::TRACKING_TOUCH) return;
    RefPtr<MenuItem> item = std::move(selectedItem_);
    state_ = State::WAITING;
    if (item) item->unselected();
}

void Menu::onExit() {
    // Without this reset, a menu removed in mid-touch would stay in the tracking state and refuse
    // every later touch.
    if (state_ == State::TRACKING_TOUCH) {
        if (selectedItem_) selectedItem_->unselected();
        selectedItem_.reset();
        state_ = State::WAITING;
    }
    Layer::onExit();
}

void Menu::alignItemsVertically(float padding) {
    // Starting at minus one padding cancels the extra one the loop adds. Heights 40 and 20 with
    // padding 10 give 70, so y starts at 35 and the items land at 15 and -25.
    float height = -padding;
    for (const auto& child : getChildren()) height += child->getContentSize().height * child->getScaleY() + padding;
    float y = height / 2;
    for (const auto& child : getChildren()) {
        const float h = child->getContentSize().height * child->getScaleY();
        child->setPosition(0, y - h / 2);
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontally(float padding) {
    float width = -padding;
    for (const auto& child : getChildren()) width += child->getContentSize().width * child->getScaleX() + padding;
    float x = -width / 2;
    for (const auto& child : getChildren()) {
        const float w = child->getContentSize().width * child->getScaleX();
        // The position is the middle of the child's slot, which suits children anchored at their
        // centre. Hidden children take up room too.
        child->setPosition(x + w / 2, 0);
        x += w + padding;
    }
}

}  // namespace engine
