#include "promo/QBBtnAdNode.h"

#include <new>

#include "engine/ActionIntervals.h"
#include "engine/FileUtils.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "host/calls/QBPlatformHandler.h"
#include "promo/AdPictureCache.h"
#include "promo/QBBtnAdManager.h"
#include "promo/QBConfigUtils.h"

namespace {

// The cached picture of `url` as a sprite; empty when the URL has no cache file or the picture
// cannot be used (such a file has been removed, logged).
engine::RefPtr<engine::Sprite> cachedSprite(const std::string& url) {
    engine::RefPtr<engine::Texture> picture = AdPictureCache::cachedPicture(url);
    return picture ? engine::Sprite::createWithTexture(picture) : nullptr;
}

}  // namespace

engine::RefPtr<QBBtnAdNode> QBBtnAdNode::create() {
    auto node = engine::makeRef<QBBtnAdNode>();
    if (!node || !node->init()) return nullptr;
    return node;
}

void QBBtnAdNode::updateBtnNode() {
    engine::RefPtr<QBBtnAdNode> keep(this);
    removeAllChildren();
    QBBtnAdManager* manager = QBBtnAdManager::getInstance();
    if (manager == nullptr || !manager->getIsAdEnable()) return;
    shownIndex_ = manager->getAdIndex();
    const engine::RefPtr<QBBtnAdData> entry = engine::share(manager->getBtnAdDataByIndex(shownIndex_));
    if (!entry || !entry->getIsAdReady()) return;

    engine::RefPtr<engine::Sprite> normal = cachedSprite(entry->getNorImgUrl());
    if (!normal && !entry->getNorImgUrl().empty()) {
        // Its picture could not be shown and is gone from the cache: the ad is skipped, and the
        // next ready one (if any) takes its place on every node, this one included.
        entry->markNotReady();
        manager->checkAdReadyStatus();
        return;
    }
    engine::RefPtr<engine::Menu> menu = engine::Menu::create();
    if (!menu) return;
    menu->setPosition(0, 0);
    addChild(menu);
    if (!normal) return;
    engine::RefPtr<engine::Sprite> pressed = cachedSprite(entry->getDowImgUrl());
    engine::RefPtr<engine::MenuItemSprite> item =
        engine::MenuItemSprite::create(normal, pressed, [this](engine::Ref*) { onClickHandler(); });
    if (!item) return;
    item->setPosition(0, 0);
    menu->addChild(item);
    item->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::ScaleTo::create(kPulseHalfSeconds, kPulseScale), engine::ScaleTo::create(kPulseHalfSeconds, 1.0f))));
}

void QBBtnAdNode::onClickHandler() {
    engine::RefPtr<QBBtnAdNode> keep(this);  // the refresh below rebuilds this node's children
    QBBtnAdManager* manager = QBBtnAdManager::getInstance();
    if (manager == nullptr) return;
    const engine::RefPtr<QBBtnAdData> entry = engine::share(manager->getBtnAdDataByIndex(shownIndex_));
    if (!entry) return;
    QBPlatformHandler::openWebUrl(entry->getClickUrl());
    manager->btnAdClicked();
}

void QBBtnAdNode::onEnter() {
    Node::onEnter();
    if (QBBtnAdManager* manager = QBBtnAdManager::getInstance()) manager->addBtnAdNode(this);
}

void QBBtnAdNode::onExit() {
    if (QBBtnAdManager* manager = QBBtnAdManager::getExistingInstance()) manager->removeBtnAdNode(this);
    Node::onExit();
}
