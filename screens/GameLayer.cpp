/*
 * Builds the playing screen once as a shared instance and turns button taps, key releases and
 * focus loss into requests to the board. Every route to the pause screen asks the board through
 * pauseTurn first and opens the overlay only if the board accepts, so board and overlay change
 * together. The way back runs through resumeGame and restartGame, which pass straight on to the
 * board. The board pointer may be null, and each use of it is checked. Release has to come before
 * a fresh screen can be built, because getInstance hands out the existing one as long as it is
 * held.
 */
#include "screens/GameLayer.h"

#include "data/GameData.h"
#include "data/QBTextManager.h"
#include "data/SoundEngine.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Singletons.h"
#include "game/GameBoard.h"
#include "host/calls/PlatformHandler.h"
#include "screens/HelpLayer.h"
#include "screens/KeyBackListener.h"
#include "screens/PauseLayer.h"
#include "screens/ScreenParts.h"

namespace {

engine::RefPtr<GameLayer>& singleton() {
    static engine::RefPtr<GameLayer> instance;
    return instance;
}

}  // namespace

GameLayer* GameLayer::getInstance() {
    engine::RefPtr<GameLayer>& instance = singleton();
    if (!instance) {
        // Recorded before it is built, so that whatever the build calls finds this layer.
        instance = engine::makeRef<GameLayer>();
        engine::listSingleton(&GameLayer::releaseInstance);
        // A failed build is only logged: the instance stays recorded, so later calls return the
        // same layer and do not run init again.
        if (!instance->init()) engine::logLine("GameLayer: the game screen could not be built");
    }
    return instance.get();
}

GameLayer* GameLayer::currentInstance() { return singleton().get(); }

void GameLayer::releaseInstance() {
    engine::RefPtr<GameLayer>& instance = singleton();
    if (!instance) return;
    // The board is released only if init placed one here. The scene's reference can keep the layer
    // alive past this call, so board_ is cleared as well and later calls stop at their null
    // checks.
    if (instance->board_) GameBoard::releaseInstance();
    instance->board_ = nullptr;
    instance.reset();
}

bool GameLayer::init() {
    if (!Layer::init()) return false;
    const engine::Size win = engine::Director::getInstance()->getWinSize();

    auto background = screenparts::pictureSprite(kBackgroundFile);
    background->setPosition(0.5f * win.width, 0.5f * win.height);
    addChild(background);
    background_ = background.get();
    // Everything below is placed in fractions of the background picture, not of the window,
    // because it all hangs under the background. The menu sits at the origin so that its items
    // share those coordinates.
    const engine::Size bg = background->getContentSize();

    auto title = screenparts::frameSprite(QBTextManager::getInstance()->getLocalImg("str_game_name.png"));
    title->setPosition(0.5f * bg.width, 0.06f * bg.height);
    background->addChild(title);

    auto menu = engine::Menu::create();
    menu->setPosition(0, 0);
    auto pause = screenparts::glowItem("btn_pause.png", "btn_yellow_light.png",
                                       [this](engine::Ref* sender) { onPause(sender); });
    pause->setPosition(0.15f * bg.width, 0.93f * bg.height);
    menu->addChild(pause);
    pauseItem_ = pause.get();
    auto help =
        screenparts::glowItem("btn_help.png", "btn_yellow_light.png", [this](engine::Ref* sender) { onHelp(sender); });
    help->setPosition(0.88f * bg.width, 0.2f * bg.height);
    menu->addChild(help);
    helpItem_ = help.get();
    auto music = screenparts::musicSwitch("btn_sound_on.png", "btn_sound_off.png", "btn_yellow_light.png",
                                          [this](engine::Ref* sender) { onMusic(sender); });
    // The switch may be absent; musicToggle_ then stays null and the rest of the screen is still
    // built.
    if (music) {
        music->setPosition(0.88f * bg.width, 0.93f * bg.height);
        menu->addChild(music);
        musicToggle_ = music.get();
    }
    background->addChild(menu);

    board_ = GameBoard::getInstance();
    if (board_) {
        board_->setPosition(0.5f * bg.width, 0.55f * bg.height);
        background->addChild(engine::RefPtr<engine::Node>(board_));
    }
    return true;
}

void GameLayer::onEnter() {
    Layer::onEnter();
    GameData::getInstance()->addAListener(this);
    PlatformHandler::loadInterstitial();
    // onExit does not take this listener away, so the check keeps a second entry from adding
    // another one, which would handle each key release twice.
    if (!keyListener_) {
        auto listener = engine::EventListenerKeyboard::create();
        listener->onKeyReleased = [this](engine::KeyCode code, engine::Event* event) {
            onKeyReleasedHandler(code, event);
        };
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
        keyListener_ = listener.get();
    }
}

void GameLayer::onExit() {
    Layer::onExit();
    GameData::getInstance()->removeAListener(this);
}

void GameLayer::onPause(engine::Ref*) {
    // pauseTurn both asks and pauses, so it comes before the sound and the overlay: a refusal
    // leaves no trace. Without a board the pause screen still opens.
    if (board_ && !board_->pauseTurn(turn::Input::Pause)) return;
    SoundEngine::getInstance()->playButtonEffect();
    openPauseScreen();
}

void GameLayer::openPauseScreen() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (auto pause = PauseLayer::create(); pause && scene) scene->addChild(pause);
}

bool GameLayer::pauseIfPlaying() {
    if (!board_ || !isRunning()) return false;
    // The overlay test comes before pauseTurn because pauseTurn changes the board. With the help
    // screen open, for example, this returns false and the turn state is untouched.
    if (findKeyBackOverlay(engine::Director::getInstance()->getRunningScene())) return false;
    // The board refuses a pause when the game is over or it is paused already.
    if (!board_->pauseTurn(turn::Input::Pause)) return false;
    openPauseScreen();
    return true;
}

void GameLayer::onHelp(engine::Ref*) {
    SoundEngine::getInstance()->playButtonEffect();
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (auto help = HelpLayer::create(); help && scene) scene->addChild(help);
}

void GameLayer::onMusic(engine::Ref* sender) { screenparts::applyMusicSwitch(sender); }

void GameLayer::resumeGame() {
    if (board_) board_->resumeTurn();
}

void GameLayer::restartGame() {
    if (board_) board_->restartGame();
}

void GameLayer::datachangeHandler() {}

void GameLayer::onKeyReleasedHandler(engine::KeyCode code, engine::Event*) {
    // The pause key is dealt with completely in this branch and never reaches the back key
    // handling below.
    if (isPauseKey(code)) {
        // Pauses a game nothing is laid over, and continues it from the pause screen.
        KeyBackListener* overlay = findKeyBackOverlay(engine::Director::getInstance()->getRunningScene());
        if (!overlay) {
            onPause(nullptr);
        } else if (dynamic_cast<PauseLayer*>(overlay)) {
            overlay->KeyBackHandler();
        }
        return;
    }
    if (!isBackKey(code)) return;
    // An overlay that takes the back key ends the handling here, so one press never both closes an
    // overlay and pauses the board.
    if (sendKeyBackToOverlay()) return;
    if (board_ && !board_->pauseTurn(turn::Input::BackKey)) return;
    SoundEngine::getInstance()->playButtonEffect();
    openPauseScreen();
}

bool GameLayer::saveForQuit() {
    if (!board_) return false;
    auto snapshot = board_->snapshotForQuit();
    // An empty snapshot means there is nothing to store. Returning here leaves the stored game
    // data as it was and keeps the dereference below valid.
    if (!snapshot) return false;
    GameData::getInstance()->saveGameData(*snapshot);
    engine::logLine("GameLayer: the game in progress is saved for the next start");
    return true;
}
