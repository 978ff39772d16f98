// MenuLayer: the main menu, the one screen of the menu scene.
//
// Shows the background, the title, Start, optionally Rate and More Games (as the channel
// settings say when the layer is built), the music switch and the button house ad; starts the
// background music; handles the back key (the topmost tagged overlay, else the host's exit view);
// and each time it enters the stage gives the promotion layer its turn: the update prompt, or
// else 0.5 s later a dialog house ad or else an interstitial house ad, and in both cases asks the
// host to load its own interstitial.
//
// Lifetime: made by the menu scene and owned by it. Main thread only.
#pragma once

#include "engine/EventListener.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"

class MenuLayer : public engine::Layer {
    ENGINE_REF_FACTORY_FRIEND;

public:
    static constexpr const char* kBackgroundFile = "res/bgs/menu_bg.png";
    // Delay from entering the stage to the house-ad sequence.
    static constexpr float kPromotionDelay = 0.5f;
    // Schedule key of the delayed house-ad sequence.
    static constexpr const char* kPromotionKey = "showQBDialogAndInterstitial";
    // Z-order of the button house ad on the layer.
    static constexpr int kButtonAdZOrder = 10;

    static engine::RefPtr<MenuLayer> create();
    // Builds the screen (see the class comment) and starts the background music.
    bool init() override;
    // The update prompt, else the delayed house-ad sequence.
    void onEnter() override;

    // Start: button sound, a SettingLayer added to the running scene.
    void onStart(engine::Ref* sender);
    // The same as onStart (no button is bound to it).
    void onSetting(engine::Ref* sender);
    // Rate: button sound, the app's store page.
    void onRate(engine::Ref* sender);
    // More Games: button sound, the maker's page.
    void onMore(engine::Ref* sender);
    // Music switch (already advanced by the tap): state 1 turns music and effects off, state 0
    // both on; stored at once; the background music follows.
    void onMusic(engine::Ref* sender);
    // Key release: the back key goes to the topmost tagged overlay, else the host's exit view.
    void onKeyReleasedHandler(engine::KeyCode code, engine::Event* event);
    // The house-ad sequence; the argument is not used.
    void showQBDialogAndInterstitial(float dt);

    // ---- Inspection (tests) ------------------------------------------------------------------
    engine::Sprite* getBackground() const { return background_; }
    engine::Menu* getMenu() const { return menu_; }
    // Null when the channel settings leave the button out.
    engine::MenuItemSprite* getRateItem() const { return rateItem_; }
    engine::MenuItemSprite* getMoreItem() const { return moreItem_; }
    engine::MenuItemSprite* getStartItem() const { return startItem_; }
    engine::MenuItemToggle* getMusicToggle() const { return musicToggle_; }
    engine::Node* getButtonAdNode() const { return buttonAd_; }

protected:
    MenuLayer() = default;

private:
    // Children of the scene graph; plain pointers into it.
    engine::Sprite* background_ = nullptr;
    engine::Menu* menu_ = nullptr;
    engine::MenuItemSprite* startItem_ = nullptr;
    engine::MenuItemSprite* rateItem_ = nullptr;
    engine::MenuItemSprite* moreItem_ = nullptr;
    engine::MenuItemToggle* musicToggle_ = nullptr;
    engine::Node* buttonAd_ = nullptr;
};
