// The overlay screens among the real scenes: menu -> setup -> game, pause -> Home -> resume
// prompt -> Continue, pause -> Restart, game over -> Restart / Home, the back key through the
// game screen's own key listener.
#include <gtest/gtest.h>

#include "data/GameData.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "game/AirPlane.h"
#include "game/GameBoard.h"
#include "game/Player.h"
#include "promo/QBBtnAdManager.h"
#include "promo/QBDialogAdManager.h"
#include "promo/QBInterstitialManager.h"
#include "screens/GameApp.h"
#include "screens/GameLayer.h"
#include "screens/GameOverLayer.h"
#include "screens/GameScene.h"
#include "screens/GameTipsLayer.h"
#include "screens/HelpLayer.h"
#include "screens/KeyBackListener.h"
#include "screens/MenuScene.h"
#include "screens/PauseLayer.h"
#include "screens/SceneFlow.h"
#include "screens/SettingLayer.h"
#include "tests/screens/OverlayTestSupport.h"

namespace {

// Plays through whole journeys between the real menu and game scenes, with the overlays opened and
// closed on top of them. `menuWithSetup` and `startGame` bring a test to a running game and
// `pause` opens the dialog over it; the tests then call button handlers directly or send the back
// key. After each step `run` lets the scene change or animation happen before `running` and
// `overlay` look at the result. The board and layers are singletons, so they are fetched again
// after a scene change and released in `TearDown`.
constexpr PlayerType H = PLAYER_TYPE_HUMAN;
constexpr PlayerType C = PLAYER_TYPE_COMPUTER;
constexpr PlayerType E = PLAYER_TYPE_NONE;

class OverlayFlowTest : public overlaytest::OverlayFixture {
protected:
    // Connects the real screens, which the other overlay tests do without. Setting the guided flag
    // keeps the help screen from opening over a new game and getting in the way.
    void SetUp() override {
        OverlayFixture::SetUp();
        GameApp::wireScreens();
        GameData::getInstance()->setGuided(true);
    }
    // The base fixture is torn down first and the singletons are released after it. They, and the
    // static dialog factory, would otherwise carry over into the next test.
    void TearDown() override {
        OverlayFixture::TearDown();
        GameLayer::releaseInstance();
        GameBoard::setGameOverLayerFactory({});
        QBDialogAdManager::releaseInstance();
        QBInterstitialManager::releaseInstance();
        QBBtnAdManager::releaseInstance();
    }

    template <class T>
    T* running() const {
        // Null if another type of scene is running, so the tests use it as a check of which scene
        // is shown.
        return dynamic_cast<T*>(director()->getRunningScene());
    }
    // The menu scene with the setup screen opened over it and slid in.
    SettingLayer* menuWithSetup() {
        director()->replaceScene(MenuScene::create());
        run(0.1f);
        EXPECT_NE(running<MenuScene>(), nullptr);
        auto setup = SettingLayer::create();
        director()->getRunningScene()->addChild(setup);
        run(0.4f);
        // The scene holds the layer as a child, so the plain pointer stays valid after the local
        // reference goes.
        return setup.get();
    }
    // Sets the seats before the setup screen is created, then starts the game through its handler.
    // The caller must check the result, which is null if no board came up.
    GameBoard* startGame(PlayerType a, PlayerType b, PlayerType c, PlayerType d) {
        setSeats(a, b, c, d);
        SettingLayer* setup = menuWithSetup();
        setup->onStart(nullptr);
        run(0.1f);
        EXPECT_NE(running<GameScene>(), nullptr);
        return GameBoard::currentInstance();
    }
    PauseLayer* pause() {
        GameLayer::currentInstance()->onPause(nullptr);
        // Slightly longer than the dialog's 0.4 second pop-in, so it is at rest when returned.
        run(0.42f);
        return overlay<PauseLayer>();
    }
};

TEST_F(OverlayFlowTest, StartOnTheSetupScreenStartsAGameWithTheChosenSeats) {
    GameBoard* board = startGame(H, E, C, E);
    ASSERT_NE(board, nullptr);
    // Empty seats produce no player, so the list is shorter than the four seats: the third seat,
    // yellow, becomes entry 1.
    ASSERT_EQ(board->getPlayers().size(), 2u);
    EXPECT_EQ(board->getPlayers()[0]->getPlayerColor(), GAME_COLOR_GREEN);
    EXPECT_EQ(board->getPlayers()[1]->getPlayerColor(), GAME_COLOR_YELLOW);
    EXPECT_EQ(overlay<HelpLayer>(), nullptr);  // guided already
}

TEST_F(OverlayFlowTest, HomeStoresTheGameAndContinueOnThePromptRestoresIt) {
    GameBoard* board = startGame(H, C, E, E);
    ASSERT_NE(board, nullptr);
    board->getPlayers()[0]->getPlanes()[0]->setRouteIndex(9);
    board->getPlayers()[1]->getPlanes()[3]->setRouteIndex(30);
    const int current = board->getCurrentPlayerIndex();
    PauseLayer* p = pause();
    ASSERT_NE(p, nullptr);
    p->onHome(nullptr);
    run(0.1f);
    ASSERT_NE(running<MenuScene>(), nullptr);
    // The old board is gone, so the positions 9 and 30 found later must come from the stored game.
    EXPECT_EQ(GameBoard::currentInstance(), nullptr);

    // The setup screen itself is not needed; opening it with a game stored is what brings up the
    // prompt.
    menuWithSetup();
    GameTipsLayer* prompt = overlay<GameTipsLayer>();
    ASSERT_NE(prompt, nullptr);
    prompt->onContinue(nullptr);
    run(0.1f);
    ASSERT_NE(running<GameScene>(), nullptr);
    GameBoard* restored = GameBoard::currentInstance();
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->getPlayers()[0]->getPlanes()[0]->getRouteIndex(), 9);
    EXPECT_EQ(restored->getPlayers()[1]->getPlanes()[3]->getRouteIndex(), 30);
    EXPECT_EQ(restored->getCurrentPlayerIndex(), current);
}

TEST_F(OverlayFlowTest, RestartOnPauseOpensTheSetupScreenOverANewMenuWithoutThePrompt) {
    ASSERT_NE(startGame(H, C, E, E), nullptr);
    PauseLayer* p = pause();
    ASSERT_NE(p, nullptr);
    p->onRestart(nullptr);
    run(0.4f);
    ASSERT_NE(running<MenuScene>(), nullptr);
    EXPECT_NE(overlay<SettingLayer>(), nullptr);
    EXPECT_EQ(overlay<GameTipsLayer>(), nullptr);
    EXPECT_FALSE(GameData::getInstance()->getHaveInCompleteGame());
}

TEST_F(OverlayFlowTest, BackKeyOpensPauseAndASecondPressContinuesTheGame) {
    GameBoard* board = startGame(H, C, E, E);
    ASSERT_NE(board, nullptr);
    engine().keyBack();
    run(0.1f);
    ASSERT_NE(overlay<PauseLayer>(), nullptr);
    EXPECT_FALSE(board->isRunning());
    // Only 0.1 seconds after the first press, so the dialog has to take the key while it is still
    // popping in.
    engine().keyBack();
    run(0.02f);
    EXPECT_EQ(overlay<PauseLayer>(), nullptr);
    EXPECT_TRUE(board->isRunning());
    EXPECT_NE(running<GameScene>(), nullptr);
}

TEST_F(OverlayFlowTest, GameOverRestartStartsOverAndHomeReturnsToTheMenu) {
    GameBoard* board = startGame(H, C, E, E);
    ASSERT_NE(board, nullptr);
    board->getPlayers()[0]->getPlanes()[2]->setRouteIndex(20);
    board->changeGameState(GAME_STATE_OVER);
    run(0.5f);
    GameOverLayer* over = overlay<GameOverLayer>();
    ASSERT_NE(over, nullptr);
    over->onRestart(nullptr);
    run(0.1f);
    EXPECT_EQ(overlay<GameOverLayer>(), nullptr);
    ASSERT_NE(running<GameScene>(), nullptr);
    // The plane put on 20 is back at -1, so the restart began a new game instead of carrying on.
    // The board is asked for anew rather than reached through the old pointer.
    EXPECT_EQ(GameBoard::currentInstance()->getPlayers()[0]->getPlanes()[2]->getRouteIndex(), -1);

    GameBoard::currentInstance()->changeGameState(GAME_STATE_OVER);
    run(0.5f);
    over = overlay<GameOverLayer>();
    ASSERT_NE(over, nullptr);
    // Ends the second game with the back key in place of the home button; it has to lead to the
    // menu too.
    engine().keyBack();
    run(0.1f);
    EXPECT_NE(running<MenuScene>(), nullptr);
}

}  // namespace
