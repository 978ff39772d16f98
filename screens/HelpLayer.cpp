/*
 * Shows the rule pages in a panel over a dimmed scene, with arrows, swiping and a close button.
 * The constructor picks the page pictures by language and init builds the panel around them, so
 * the atlases are loaded before any frame is requested. Both ways of closing end in onClose, which
 * records that the player has seen the rules.
 */
#include "screens/HelpLayer.h"

#include "data/GameData.h"
#include "data/QBMenuItemSprite.h"
#include "data/QBTextManager.h"
#include "data/SoundEngine.h"
#include "engine/Director.h"
#include "engine/Language.h"
#include "engine/Menu.h"
#include "engine/SpriteFrameCache.h"
#include "screens/HelpPage.h"
#include "screens/OverlayParts.h"

HelpLayer::HelpLayer() {
    // The language is read once and the chosen names are kept, so the destructor unloads the atlas
    // that was loaded even if the language has changed since.
    const bool chinese = engine::getCurrentLanguageCode() == "zh";
    languageAtlas_ = chinese ? kChineseAtlas : kOtherAtlas;
    languageTexture_ = chinese ? kChineseAtlasTexture : kOtherAtlasTexture;
    overlay::loadAtlas(kAtlas);
    // The pages are seen one at a time: each has a picture of its own, decoded when first drawn,
    // so the pages not yet seen take no memory.
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(languageAtlas_,
                                                                    engine::SpriteFrameCache::AtlasPicture::PerFrame);
}

HelpLayer::~HelpLayer() {
    overlay::unloadAtlas(kAtlas, kAtlasTexture);
    overlay::unloadAtlas(languageAtlas_, languageTexture_);
}

engine::RefPtr<HelpLayer> HelpLayer::create() {
    auto layer = engine::makeRef<HelpLayer>();
    return layer->init() ? layer : nullptr;
}

bool HelpLayer::init() {
    if (!Layer::init()) return false;
    overlay::addDimLayer(this);

    auto panel = screenparts::pictureSprite(kPanelFile);
    overlay::addAtCentre(this, panel);
    panel_ = panel.get();
    const engine::Size p = panel->getContentSize();

    auto menu = engine::Menu::create();
    menu->setPosition(0, 0);
    panel->addChild(menu, kMenuZOrder);

    struct ButtonSpec {
        const char* picture;
        float x, y;  // fractions of the panel size
        void (HelpLayer::*handler)(engine::Ref*);
    };
    // Each row gives a picture, a place in the panel and the method to run. A position of 0.93 on
    // a panel 1000 wide puts the right arrow at x = 930.
    const ButtonSpec buttons[] = {
        {"btn_help_close.png", 0.86f, 0.91f, &HelpLayer::onClose},
        {"help_array_left.png", 0.07f, 0.48f, &HelpLayer::onLeft},
        {"help_array_right.png", 0.93f, 0.48f, &HelpLayer::onRight},
    };
    for (const ButtonSpec& b : buttons) {
        // The member pointer is copied because the callback outlives this local table; capturing
        // the loop's reference would leave it dangling.
        auto handler = b.handler;
        auto item = QBMenuItemSprite::createWithSprite(
            overlay::frameSprite(b.picture), [this, handler](engine::Ref* sender) { (this->*handler)(sender); });
        // A button that cannot be made is skipped and the others are still added.
        if (!item) continue;
        item->setPosition(b.x * p.width, b.y * p.height);
        if (b.handler == &HelpLayer::onRight) item->setFocusPriority(kMainButtonFocusPriority);
        menu->addChild(item);
    }

    auto title = overlay::frameSprite(QBTextManager::getInstance()->getLocalImg("str_help.png"));
    title->setPosition(0.5f * p.width, 0.91f * p.height);
    panel->addChild(title);

    auto area = overlay::frameSprite("help_shadow.png");
    area->setPosition(0.5f * p.width, 0.45f * p.height);
    panel->addChild(area);
    const engine::Size a = area->getContentSize();

    auto pages = engine::PageView::create();
    pages->setContentSize(engine::Size(0.97f * a.width, a.height));
    // Half of the leftover width goes on each side: in an area 1000 wide the view is 970 wide and
    // starts at x = 15.
    pages->setPosition((a.width - 0.97f * a.width) / 2, 0.01f * a.height);
    pages->setDirection(engine::PageView::Direction::HORIZONTAL);
    area->addChild(pages);
    pageView_ = pages.get();
    for (int i = 0; i < kPageCount; ++i) {
        // A page that cannot be made is left out, so the view may hold fewer than kPageCount pages
        // and later ones move up.
        if (auto page = HelpPage::create(i)) pages->addPage(page);
    }

    overlay::swallowAllTouches(this);
    overlay::popIn(panel_);
    setTag(kKeyBackTag);
    return true;
}

void HelpLayer::onClose(engine::Ref*) {
    SoundEngine::getInstance()->playButtonEffect();
    GameData* data = GameData::getInstance();
    // The flag is written only the first time, while the store is saved on every close. Removal
    // follows last, since it may destroy this layer.
    if (!data->getGuided()) data->setGuided(true);
    data->saveData();
    removeFromParent();
}

void HelpLayer::KeyBackHandler() { onClose(nullptr); }

void HelpLayer::onLeft(engine::Ref*) {
    SoundEngine::getInstance()->playButtonEffect();
    const int current = pageView_->getCurrentPageIndex();
    // On page 0 the tap only makes the sound; from page 1 it scrolls to 0.
    if (current >= 1) pageView_->scrollToPage(current - 1);
}

void HelpLayer::onRight(engine::Ref*) {
    SoundEngine::getInstance()->playButtonEffect();
    // The index is passed on without a check here: from page 3, the last of four, it asks for page
    // 4 and leaves the end of the range to the page view.
    pageView_->scrollToPage(pageView_->getCurrentPageIndex() + 1);
}
