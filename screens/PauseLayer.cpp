/*
 * Builds the pause dialog from a table of buttons and turns each button into a sound followed by a
 * request to SceneFlow. Closing keeps the current scene and only removes this layer, while Home
 * and Restart settle the saved game first and then replace the scene. The layer does not pause the
 * board itself; it only asks for it to resume.
 */
#include "screens/PauseLayer.h"

#include "data/GameData.h"
#include "data/QBTextManager.h"
#include "data/SoundEngine.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "game/GameBoard.h"
#include "host/calls/PlatformHandler.h"
#include "screens/OverlayParts.h"
#include "screens/SceneFlow.h"

engine::RefPtr<PauseLayer> PauseLayer::create() {
    auto layer = engine::makeRef<PauseLayer>();
    return layer->init() ? layer : nullptr;
}

bool PauseLayer::init() {
    if (!Layer::init()) return false;
    PlatformHandler::showInterstitial();

    overlay::addDimLayer(this);

    auto panel = screenparts::pictureSprite(kPanelFile);
    overlay::addAtCentre(this, panel);
    panel_ = panel.get();
    const engine::Size p = panel->getContentSize();

    auto frame = overlay::frameSprite("pause_frame.png");
    frame->setPosition(0.5f * p.width, 0.45f * p.height);
    panel->addChild(frame);

    QBTextManager* texts = QBTextManager::getInstance();
    auto title = overlay::frameSprite(texts->getLocalImg("pause_str.png"));
    title->setPosition(0.5f * p.width, 0.9f * p.height);
    panel->addChild(title);

    auto menu = engine::Menu::create();
    menu->setPosition(0, 0);
    panel->addChild(menu);

    struct ButtonSpec {
        const char* picture;
        const char* glow;
        const char* label;  // localized label picture; null: none
        float x, y;         // fractions of the panel size
        void (PauseLayer::*handler)(engine::Ref*);
    };
    // Positions are fractions measured from the panel's lower left corner: on a panel of 600 by
    // 400, Home sits at (300, 100) and Continue at (300, 260). A new button needs only a new row
    // here.
    const ButtonSpec buttons[] = {
        {"btn_pause_close.png", "pause_close_glow.png", nullptr, 0.86f, 0.9f, &PauseLayer::onClose},
        {"pause_btn_bg.png", "pause_btn_glow.png", "pause_home_str.png", 0.5f, 0.25f, &PauseLayer::onHome},
        {"pause_btn_bg.png", "pause_btn_glow.png", "pause_restart_str.png", 0.5f, 0.45f, &PauseLayer::onRestart},
        {"pause_btn_bg.png", "pause_btn_glow.png", "pause_continue_str.png", 0.5f, 0.65f, &PauseLayer::onContinue},
    };
    for (const ButtonSpec& b : buttons) {
        // Copied out of the row so that the callback holds its own value; the table is local to
        // init and is gone by the time a button is tapped.
        auto handler = b.handler;
        // A null label becomes an empty string, which makes glowButton leave the label out; the
        // close button relies on this.
        auto item = overlay::glowButton(b.picture, b.glow, b.label ? texts->getLocalImg(b.label) : std::string(),
                                        [this, handler](engine::Ref* sender) { (this->*handler)(sender); });
        item->setPosition(b.x * p.width, b.y * p.height);
        // Continue gets the main button's focus priority, like Start on the menu.
        if (b.handler == &PauseLayer::onContinue) item->setFocusPriority(kMainButtonFocusPriority);
        menu->addChild(item);
    }

    overlay::swallowAllTouches(this);
    overlay::popIn(panel_);
    // Without this tag the back key lookup would not find the dialog, and the screen beneath would
    // run its own back action.
    setTag(kKeyBackTag);
    return true;
}

void PauseLayer::onClose(engine::Ref*) {
    SoundEngine::getInstance()->playButtonEffect();
    SceneFlow::resumeGame();
    // Last on purpose of lifetime: the parent's reference may be the only one, so no member may be
    // touched after this call.
    removeFromParentAndCleanup(true);
}

void PauseLayer::onContinue(engine::Ref* sender) { onClose(sender); }

void PauseLayer::onHome(engine::Ref*) {
    SoundEngine::getInstance()->playButtonEffect();
    // The board gives the settled position (a move in progress written as it will end).
    if (GameBoard* board = GameBoard::currentInstance()) {
        // No snapshot means nothing is written, and whatever game was saved before stays. The
        // saving comes before the scene change, while the board is still the current one.
        if (auto snapshot = board->snapshotForHome()) GameData::getInstance()->saveGameData(*snapshot);
    }
    SceneFlow::showMenu();
}

void PauseLayer::onRestart(engine::Ref*) {
    SoundEngine::getInstance()->playButtonEffect();
    // Cleared before the new menu is built, so that the menu already finds no saved game.
    GameData::getInstance()->clearGameData();
    SceneFlow::showMenuWithSetup();
}

// The null sender is fine because onClose ignores its argument.
void PauseLayer::KeyBackHandler() { onClose(nullptr); }
