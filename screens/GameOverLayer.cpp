/*
 * Shows who won and offers a restart or the way back to the menu. The board reaches it through a
 * factory function, so it handles the result only as a plain node. The winning colour is fixed at
 * construction; init derives from it the picture, the side's name and the wording, and then
 * triggers the promotion check and the interstitial. Creating the dialog therefore has effects
 * beyond the screen and belongs once at the end of a game.
 */
#include "screens/GameOverLayer.h"

#include <cstdio>

#include "data/GameData.h"
#include "data/QBTextManager.h"
#include "data/SoundEngine.h"
#include "engine/Log.h"
#include "game/GameBoard.h"
#include "host/calls/PlatformHandler.h"
#include "promo/QBConfigManager.h"
#include "screens/OverlayParts.h"
#include "screens/PromptDialog.h"
#include "screens/SceneFlow.h"

namespace {

// Room between the side's name and the words after it, and the size of the two-line words of
// the computer's win (the message's own size would overflow the frame).
constexpr float kWordGap = 14;
constexpr float kTwoLineFontSize = 52;

// An empty node draws nothing but takes up 14 units of width in the message line; its height of 1
// leaves the line height to the pictures and words.
engine::RefPtr<engine::Node> spacer() {
    auto gap = engine::Node::create();
    gap->setContentSize(engine::Size(kWordGap, 1));
    return gap;
}

}  // namespace

GameOverLayer::GameOverLayer(GAME_COLOR color) : color_(color) { overlay::loadAtlas(prompt::kAtlas); }

GameOverLayer::~GameOverLayer() { overlay::unloadAtlas(prompt::kAtlas, prompt::kAtlasTexture); }

engine::RefPtr<GameOverLayer> GameOverLayer::create(GAME_COLOR color) {
    auto layer = engine::makeRef<GameOverLayer>(color);
    return layer->init() ? layer : nullptr;
}

void GameOverLayer::registerWithBoard() {
    // The lambda spells out its return type so that the dialog's reference is converted to the
    // node reference.
    GameBoard::setGameOverLayerFactory(
        [](GAME_COLOR winner) -> engine::RefPtr<engine::Node> { return GameOverLayer::create(winner); });
}

bool GameOverLayer::init() {
    if (!Layer::init()) return false;
    QBTextManager* texts = QBTextManager::getInstance();
    GameData* data = GameData::getInstance();
    // This range check guards both the seat lookup and the index into kSideNames. A value equal to
    // kColorCount fails it, so personWon_ stays false and the dialog takes the computer's wording.
    const bool knownColor = color_ >= 0 && color_ < kColorCount;
    if (!knownColor) engine::logf("GameOverLayer: winner colour %d is not a side", static_cast<int>(color_));
    personWon_ = knownColor && data->getPlayerTypeOnBoard(color_) == PLAYER_TYPE_HUMAN;

    char planeFrame[40];
    // Colour value 2 with plane style 1 gives "winner_plane_2_1.png", 20 characters plus the
    // terminator, within the 40 bytes.
    std::snprintf(planeFrame, sizeof planeFrame, "winner_plane_%d_%d.png", static_cast<int>(color_),
                  static_cast<int>(data->getPlaneStyle()));
    auto plane = overlay::frameSprite(planeFrame);
    winnerPlane_ = plane.get();
    // Indexed by the colour's numeric value, so the order must follow GAME_COLOR: value 2 picks
    // the yellow name.
    static constexpr const char* kSideNames[kColorCount] = {"str_side_green.png", "str_side_red.png",
                                                            "str_side_yellow.png", "str_side_blue.png"};
    auto side = overlay::frameSprite(knownColor ? texts->getLocalImg(kSideNames[color_]) : std::string());
    sideName_ = side.get();

    engine::RefPtr<engine::RichElement> words;
    if (personWon_) {
        words = prompt::messageText(3, texts->getStringByName("result_win"));
    } else {
        words = engine::RichElementText::create(3, engine::Color3B::WHITE, 255,
                                                texts->getStringByName("result_win_computer"), prompt::kFont,
                                                kTwoLineFontSize);
    }

    // Both button callbacks capture this without holding a reference. The message elements are
    // numbered 0 to 3 in reading order: plane, name, gap, words.
    panel_ = prompt::build(this, texts->getLocalImg(personWon_ ? "str_prompt_win.png" : "str_prompt_over.png"),
                           {texts->getLocalImg("str_prompt_restart.png"), [this](engine::Ref* s) { onRestart(s); }},
                           {texts->getLocalImg("str_prompt_home.png"), [this](engine::Ref* s) { onHome(s); }},
                           {engine::RichElementCustomNode::create(0, engine::Color3B::WHITE, 255, plane),
                            engine::RichElementCustomNode::create(1, engine::Color3B::WHITE, 255, side),
                            engine::RichElementCustomNode::create(2, engine::Color3B::WHITE, 255, spacer()), words});

    // The end-of-game promotion check, then the host's interstitial, in this order.
    if (QBConfigManager* config = QBConfigManager::getInstance()) config->gameOverAndCheck();
    PlatformHandler::showInterstitial();

    setTag(kKeyBackTag);
    return true;
}

void GameOverLayer::onRestart(engine::Ref*) {
    SoundEngine::getInstance()->playButtonEffect();
    SceneFlow::restartGame();
    // Removal comes last because it may drop the final reference to this dialog; no member may be
    // used after it.
    removeFromParent();
}

void GameOverLayer::onHome(engine::Ref*) {
    SoundEngine::getInstance()->playButtonEffect();
    // No removal is needed here, as the dialog goes with the scene that is replaced.
    SceneFlow::showMenu();
}

void GameOverLayer::KeyBackHandler() { onHome(nullptr); }
