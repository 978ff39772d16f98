#include "screens/GameOverLayer.h"

#include <cstdio>

#include "data/GameData.h"
#include "data/QBTextManager.h"
#include "data/SoundEngine.h"
#include "game/GameBoard.h"
#include "host/calls/PlatformHandler.h"
#include "promo/QBConfigManager.h"
#include "screens/OverlayParts.h"
#include "screens/PromptDialog.h"
#include "screens/SceneFlow.h"

GameOverLayer::GameOverLayer(GAME_COLOR color) : color_(color) { overlay::loadAtlas(prompt::kAtlas); }

GameOverLayer::~GameOverLayer() { overlay::unloadAtlas(prompt::kAtlas, prompt::kAtlasTexture); }

engine::RefPtr<GameOverLayer> GameOverLayer::create(GAME_COLOR color) {
    auto layer = engine::makeRef<GameOverLayer>(color);
    return layer->init() ? layer : nullptr;
}

void GameOverLayer::registerWithBoard() {
    GameBoard::setGameOverLayerFactory(
        [](GAME_COLOR winner) -> engine::RefPtr<engine::Node> { return GameOverLayer::create(winner); });
}

bool GameOverLayer::init() {
    if (!Layer::init()) return false;
    QBTextManager* texts = QBTextManager::getInstance();

    char planeFrame[40];
    std::snprintf(planeFrame, sizeof planeFrame, "game_plane_%d_%d.png", static_cast<int>(color_),
                  static_cast<int>(GameData::getInstance()->getPlaneStyle()));
    auto plane = overlay::frameSprite(planeFrame);
    winnerPlane_ = plane.get();

    panel_ = prompt::build(this, texts->getLocalImg("str_prompt_win.png"),
                           {texts->getLocalImg("str_prompt_restart.png"), [this](engine::Ref* s) { onRestart(s); }},
                           {texts->getLocalImg("str_prompt_home.png"), [this](engine::Ref* s) { onHome(s); }},
                           {prompt::messageText(0, texts->getStringByName("congratulate")),
                            engine::RichElementCustomNode::create(1, engine::Color3B::WHITE, 255, plane),
                            prompt::messageText(2, texts->getStringByName("result_win"))});

    // The end-of-game promotion check, then the host's interstitial, in this order.
    if (QBConfigManager* config = QBConfigManager::getInstance()) config->gameOverAndCheck();
    PlatformHandler::showInterstitial();

    setTag(kKeyBackTag);
    return true;
}

void GameOverLayer::onRestart(engine::Ref*) {
    SoundEngine::getInstance()->playButtonEffect();
    SceneFlow::restartGame();
    removeFromParent();
}

void GameOverLayer::onHome(engine::Ref*) {
    SoundEngine::getInstance()->playButtonEffect();
    SceneFlow::showMenu();
}

void GameOverLayer::KeyBackHandler() { onHome(nullptr); }
