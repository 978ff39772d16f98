/*
 * Asks whether to take up the stored game or drop it. Continuing leaves the stored data untouched,
 * because the new game scene reads it, and the prompt disappears with the old scene. Declining, by
 * button or back key, erases the data first and then removes the prompt alone.
 */
#include "screens/GameTipsLayer.h"

#include "data/GameData.h"
#include "data/QBTextManager.h"
#include "data/SoundEngine.h"
#include "screens/OverlayParts.h"
#include "screens/PromptDialog.h"
#include "screens/SceneFlow.h"

GameTipsLayer::GameTipsLayer() { overlay::loadAtlas(prompt::kAtlas); }

GameTipsLayer::~GameTipsLayer() { overlay::unloadAtlas(prompt::kAtlas, prompt::kAtlasTexture); }

engine::RefPtr<GameTipsLayer> GameTipsLayer::create() {
    auto layer = engine::makeRef<GameTipsLayer>();
    return layer->init() ? layer : nullptr;
}

bool GameTipsLayer::init() {
    if (!Layer::init()) return false;
    QBTextManager* texts = QBTextManager::getInstance();
    panel_ = prompt::build(this, "",
                           {texts->getLocalImg("str_prompt_continue.png"), [this](engine::Ref* s) { onContinue(s); }},
                           {texts->getLocalImg("str_prompt_restart.png"), [this](engine::Ref* s) { onNewGame(s); }},
                           {prompt::messageText(0, texts->getStringByName("incomplete_game"))});
    setTag(kKeyBackTag);
    return true;
}

void GameTipsLayer::onContinue(engine::Ref*) {
    SoundEngine::getInstance()->playButtonEffect();
    startGame();
}

void GameTipsLayer::startGame() { SceneFlow::startGame(); }

void GameTipsLayer::onNewGame(engine::Ref*) {
    SoundEngine::getInstance()->playButtonEffect();
    GameData::getInstance()->clearGameData();
    // Last step on purpose: the parent's reference may be the only one, so this object may be gone
    // afterwards.
    removeFromParent();
}

void GameTipsLayer::KeyBackHandler() { onNewGame(nullptr); }
