/*
 * Assembles the main menu in init, then runs it from callbacks: the menu items, the key listener
 * and a one-shot timer set on entering the stage. Logo and menu hang on the background sprite and
 * are placed by fractions of its size, while the button ad hangs on the layer itself and is placed
 * by the window. The picture frames must be in the sprite-frame cache before create runs, or the
 * logo and buttons come out as empty sprites.
 */
#include "screens/MenuLayer.h"

#include "data/GameData.h"
#include "data/QBTextManager.h"
#include "data/SoundEngine.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "host/calls/PlatformHandler.h"
#include "host/calls/QBPlatformHandler.h"
#include "promo/QBBtnAdNode.h"
#include "promo/QBConfigManager.h"
#include "promo/QBDialogAdManager.h"
#include "promo/QBInterstitialManager.h"
#include "screens/KeyBackListener.h"
#include "screens/ScreenParts.h"
#include "screens/SettingLayer.h"

// When init fails, the local reference is the last one, so the half-built layer is released and
// the caller gets null.
engine::RefPtr<MenuLayer> MenuLayer::create() {
    auto layer = engine::makeRef<MenuLayer>();
    return layer->init() ? layer : nullptr;
}

bool MenuLayer::init() {
    if (!Layer::init()) return false;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    QBTextManager* texts = QBTextManager::getInstance();

    auto background = screenparts::pictureSprite(kBackgroundFile);
    background->setPosition(0.5f * win.width, 0.5f * win.height);
    addChild(background);
    background_ = background.get();
    // The base of the logo and button positions below. On a background 1000 wide, Rate lands at x
    // 120, More Games at 500 and the music switch at 870; each place is fixed, so leaving one
    // button out does not move the others.
    const engine::Size bg = background->getContentSize();

    auto logo = screenparts::frameSprite(texts->getLocalImg("logo.png"));
    logo->setPosition(0.5f * bg.width, 0.85f * bg.height);
    background->addChild(logo);

    auto menu = engine::Menu::create();
    // With the menu at the background's origin, item positions can be given directly in background
    // coordinates.
    menu->setPosition(0, 0);
    auto start = screenparts::glowItem(texts->getLocalImg("btn_start.png"), "start_glow.png",
                                       [this](engine::Ref* sender) { onStart(sender); });
    start->setPosition(0.5f * bg.width, 0.5f * bg.height);
    start->setFocusPriority(kMainButtonFocusPriority);
    menu->addChild(start);
    startItem_ = start.get();
    // The channel settings decide once, now, whether Rate and More Games are offered.
    if (PlatformHandler::isShowRateBtn()) {
        auto rate =
            screenparts::glowItem("btn_rate.png", "btn_glow.png", [this](engine::Ref* sender) { onRate(sender); });
        rate->setPosition(0.12f * bg.width, 0.048f * bg.height);
        menu->addChild(rate);
        rateItem_ = rate.get();
    }
    if (PlatformHandler::isShowMoreGameBtn()) {
        auto more =
            screenparts::glowItem("btn_more.png", "btn_glow.png", [this](engine::Ref* sender) { onMore(sender); });
        more->setPosition(0.5f * bg.width, 0.048f * bg.height);
        menu->addChild(more);
        moreItem_ = more.get();
    }
    auto music =
        screenparts::musicSwitch("btn_menu_sound_on.png", "btn_menu_sound_off.png", "btn_menu_yellow_light.png",
                                 [this](engine::Ref* sender) { onMusic(sender); });
    // The switch may be missing; the screen then still builds and musicToggle_ stays null.
    if (music) {
        music->setPosition(0.87f * bg.width, 0.048f * bg.height);
        menu->addChild(music);
        musicToggle_ = music.get();
    }
    background->addChild(menu);
    menu_ = menu.get();

    if (auto ad = QBBtnAdNode::create()) {
        // A child of the layer, so its place follows the window size and not the background's as
        // for the buttons above.
        ad->setPosition(0.88f * win.width, 0.2f * win.height);
        addChild(ad, kButtonAdZOrder);
        ad->updateBtnNode();
        buttonAd_ = ad.get();
    }

    auto keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::KeyCode code, engine::Event* event) { onKeyReleasedHandler(code, event); };
    // Binding the listener to this node ties its delivery to the layer's place in the scene graph,
    // and the captured pointer is used only while the layer exists.
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);

    SoundEngine::getInstance()->playBGM(true);
    return true;
}

void MenuLayer::onEnter() {
    Layer::onEnter();
    QBConfigManager* config = QBConfigManager::getInstance();
    // When the upgrade check returns true, nothing is scheduled for this entry, so the
    // loadInterstitial call at the end of the delayed sequence is left out too.
    if (config && config->checkUpgrade()) return;
    scheduleOnce([this](float dt) { showQBDialogAndInterstitial(dt); }, kPromotionDelay, kPromotionKey);
}

void MenuLayer::onStart(engine::Ref*) {
    SoundEngine::getInstance()->playButtonEffect();
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    // The setup screen goes on the scene, not on this layer, because the back key looks for
    // overlays among the scene's direct children. Without a running scene the new layer is simply
    // released.
    if (auto setup = SettingLayer::create(); setup && scene) scene->addChild(setup);
}

void MenuLayer::onSetting(engine::Ref* sender) { onStart(sender); }

void MenuLayer::onRate(engine::Ref*) {
    SoundEngine::getInstance()->playButtonEffect();
    PlatformHandler::rateAppInStore();
}

void MenuLayer::onMore(engine::Ref*) {
    SoundEngine::getInstance()->playButtonEffect();
    PlatformHandler::showMoreGame();
}

void MenuLayer::onMusic(engine::Ref* sender) { screenparts::applyMusicSwitch(sender); }

void MenuLayer::onKeyReleasedHandler(engine::KeyCode code, engine::Event*) {
    if (!isBackKey(code)) return;
    // Overlays come first: the exit view is reached only when no overlay took the key, so back
    // closes an open setup screen before it offers to leave the app.
    if (sendKeyBackToOverlay()) return;
    QBPlatformHandler::showExitView();
}

void MenuLayer::showQBDialogAndInterstitial(float) {
    // Stays false when there is no dialog manager or it showed nothing; only then does the
    // interstitial get its turn, so one pass never asks for both after a dialog was shown.
    bool shown = false;
    if (QBDialogAdManager* dialogs = QBDialogAdManager::getInstance()) {
        dialogs->setIsOnlyShowOneTime(true);
        shown = dialogs->showQBDialogAd();
    }
    if (!shown) {
        if (QBInterstitialManager* interstitials = QBInterstitialManager::getInstance()) {
            interstitials->setIsOnlyShowOneTime(true);
            interstitials->showQBInterstitial();
        }
    }
    // Outside the branches on purpose of order: the host is asked to load its interstitial
    // whichever house ad was shown, or none.
    PlatformHandler::loadInterstitial();
}
