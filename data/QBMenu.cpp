/*
 * Treats a press as a small state machine: a touch that begins on an item takes the menu from
 * WAITING to TRACKING_TOUCH, and its end or cancellation takes it back. The pressed item is held
 * in selectedItem_ between those events. An empty selectedItem_ while tracking means that the
 * finger has moved and the touch can no longer activate anything.
 */
#include "data/QBMenu.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Touch.h"

using engine::RefPtr;

RefPtr<QBMenu> QBMenu::create() { return createWithArray({}); }

RefPtr<QBMenu> QBMenu::createWithArray(const std::vector<RefPtr<engine::MenuItem>>& items) {
    auto menu = engine::makeRef<QBMenu>();
    return menu->initWithArray(items) ? menu : nullptr;
}

bool QBMenu::initWithArray(const std::vector<RefPtr<engine::MenuItem>>& items) {
    if (!Menu::initWithArray(items)) return false;
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    // Has to come after the base initialisation, whose listener is dropped here; left in place, it
    // would handle the same touches as the one added below.
    dispatcher->removeEventListenersForTarget(this);
    auto listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
    listener->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) { onTouchCancelled(t, e); };
    dispatcher->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

void QBMenu::setTouchlimit(engine::Node* node) {
    touchLimitNode_ = node;
    touchLimitOn_ = true;
}

bool QBMenu::isInTouchLimit(const engine::Touch* touch) const {
    // A limit switched on with a null node refuses nothing.
    if (!touchLimitOn_ || !touchLimitNode_ || !touch) return false;
    const engine::Vec2 p = touchLimitNode_->convertTouchToNodeSpace(touch);
    const engine::Size s = touchLimitNode_->getBoundingBox().size;
    return engine::Rect(0, 0, s.width, s.height).containsPoint(p);
}

bool QBMenu::onTouchBegan(engine::Touch* touch, engine::Event*) {
    // The state check turns away a second finger while the first is still being tracked.
    if (state_ != State::WAITING || !isVisible() || !isEnabled() || !isShownWithAncestors()) return false;
    if (isInTouchLimit(touch)) return false;
    engine::MenuItem* item = getItemForTouch(touch);
    if (!item) return false;
    selectedItem_ = engine::share(item);
    state_ = State::TRACKING_TOUCH;
    item->selected();
    return true;
}

void QBMenu::onTouchMoved(engine::Touch*, engine::Event*) {
    if (state_ != State::TRACKING_TOUCH || !selectedItem_) return;
    // Moving the reference out makes later moves return at the check above, so the item is
    // unselected only once per touch.
    RefPtr<engine::MenuItem> item = std::move(selectedItem_);
    item->unselected();
}

void QBMenu::onTouchEnded(engine::Touch*, engine::Event*) {
    if (state_ != State::TRACKING_TOUCH) return;
    RefPtr<QBMenu> keep(this);  // the item's callback may remove the menu
    RefPtr<engine::MenuItem> item = std::move(selectedItem_);
    // Reset before activate, so a callback that leads back into this menu finds it ready for a new
    // touch.
    state_ = State::WAITING;
    if (item) {
        item->unselected();
        item->activate();
    }
}

void QBMenu::onTouchCancelled(engine::Touch*, engine::Event*) {
    if (state_ != State::TRACKING_TOUCH) return;
    RefPtr<engine::MenuItem> item = std::move(selectedItem_);
    state_ = State::WAITING;
    if (item) item->unselected();
}
