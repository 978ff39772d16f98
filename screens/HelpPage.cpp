/*
 * Wraps one localized picture in a widget that takes the picture's size, so that whatever holds
 * the pages can lay them out by it.
 */
#include "screens/HelpPage.h"

#include <cstdio>

#include "data/QBTextManager.h"
#include "screens/OverlayParts.h"

engine::RefPtr<HelpPage> HelpPage::create(int32_t index) {
    auto page = engine::makeRef<HelpPage>(index);
    return page->init() ? page : nullptr;
}

bool HelpPage::init() {
    if (!Widget::init()) return false;
    char name[32];
    // Indexes count from 0 and file names from 1, so index 2 gives "help_page_3.png".
    std::snprintf(name, sizeof name, "help_page_%d.png", static_cast<int>(index_) + 1);
    auto sprite = overlay::frameSprite(QBTextManager::getInstance()->getLocalImg(name));
    const engine::Size s = sprite->getContentSize();
    sprite->setPosition(s.width / 2, s.height / 2);
    addChild(sprite);
    picture_ = sprite.get();
    setContentSize(s);
    return true;
}
