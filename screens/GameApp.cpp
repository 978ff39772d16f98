/*
 * Runs the start-up steps in a fixed order and maps application events onto the frame loop, the
 * music and the current game layer. The screen hooks are installed before the first scene runs, so
 * scene changes can be requested from then on. Event handlers look the game layer up afresh and
 * skip it when there is none.
 */
#include "screens/GameApp.h"

#include <cstdlib>
#include <ctime>

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "game/GameBoard.h"
#include "game/RandomDice.h"
#include "host/callbacks/QBGameUtils.h"
#include "promo/QBConfigManager.h"
#include "screens/GameLayer.h"
#include "screens/GameOverLayer.h"
#include "screens/GameScene.h"
#include "screens/MenuScene.h"
#include "screens/SceneFlow.h"
#include "screens/SplashScene.h"

// The scene changes the overlay screens ask for, and their calls into the game screen.
void GameApp::wireScreens() {
    SceneFlow::Hooks hooks;
    hooks.makeGameScene = [] { return engine::RefPtr<engine::Scene>(GameScene::create()); };
    hooks.makeMenuScene = [] { return engine::RefPtr<engine::Scene>(MenuScene::create()); };
    // The layer is looked up when the hook runs, not when it is installed, so the hook holds no
    // pointer to a layer that a scene change could destroy.
    hooks.resumeGame = [] {
        if (GameLayer* layer = GameLayer::currentInstance()) layer->resumeGame();
    };
    hooks.restartGame = [] {
        if (GameLayer* layer = GameLayer::currentInstance()) layer->restartGame();
    };
    SceneFlow::setHooks(std::move(hooks));
    GameOverLayer::registerWithBoard();
}

GameApp::GameApp(Config config) : config_(std::move(config)) {}

bool GameApp::applicationDidFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();
    // A render context installed beforehand takes precedence over the view maker. A maker that
    // fails is only logged, and start-up goes on without a view.
    if (!director->getRenderContext() && config_.makeView) {
        if (!config_.makeView(kWindowTitle, ViewAttributes{})) engine::logLine("GameApp: no view could be made");
    }
    director->setDesignResolutionSize(kDesignWidth, kDesignHeight, config_.resolutionPolicy);
    director->setAnimationInterval(kFrameInterval);

    if (QBConfigManager* config = QBConfigManager::getInstance()) {
        config->initWithConfigUrl(QBConfigManager::getStartupConfigUrl());
        config->setExtraRewardCallback([](int amount) { QBGameUtils::receiveExtraReward(amount); });
    }

    // The optional is tested for presence, not value, so an explicit seed of 0 is used as given.
    seed_ = config_.seed ? *config_.seed : static_cast<uint32_t>(std::time(nullptr));
    // The C library's generator and RandomDice take the same seed, before any scene is made that
    // could draw from them.
    std::srand(seed_);
    RandomDice::seedRandom(seed_);

    wireScreens();
    auto splash = SplashScene::create();
    if (!splash) {
        engine::logLine("GameApp: the splash scene could not be made");
        return false;
    }
    director->runWithScene(splash);
    return true;
}

void GameApp::applicationDidEnterBackground() {
    // Read by applicationDidGainFocus: focus that returns before the foreground event leaves the
    // music paused.
    inBackground_ = true;
    engine::Director::getInstance()->stopAnimation();
    engine::AudioEngine::getInstance().pauseBackgroundMusic();
}

void GameApp::applicationWillEnterForeground() {
    inBackground_ = false;
    engine::Director::getInstance()->startAnimation();
    engine::AudioEngine::getInstance().resumeBackgroundMusic();
}

void GameApp::applicationDidLoseFocus() {
    if (GameLayer* layer = GameLayer::currentInstance()) layer->pauseIfPlaying();
    engine::AudioEngine::getInstance().pauseBackgroundMusic();
}

void GameApp::applicationDidGainFocus() {
    // Minimised windows lose the focus too: their music comes back with the window.
    if (!inBackground_) engine::AudioEngine::getInstance().resumeBackgroundMusic();
}

void GameApp::applicationWillTerminate() {
    if (GameLayer* layer = GameLayer::currentInstance()) layer->saveForQuit();
}

void GameApp::applicationMayBeDiscarded() {
    if (GameLayer* layer = GameLayer::currentInstance()) layer->saveForQuit();
}
