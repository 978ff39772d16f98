// The application object, the three scenes, the main menu and the game screen, on the headless
// engine with the generated resources: start-up, the splash timing, the scenes' atlases, the
// menu's buttons and promotion sequence, the music switches, the back-key dispatch and the game
// screen's buttons.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "data/GameData.h"
#include "data/QBTextManager.h"
#include "data/SoundEngine.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/FocusNavigator.h"
#include "engine/HostMethods.h"
#include "engine/Label.h"
#include "engine/Language.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/SettingsStore.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/backends/OffscreenRenderer.h"
#include "game/GameBoard.h"
#include "game/RandomDice.h"
#include "host/calls/QBPlatformHandler.h"
#include "promo/PromoStore.h"
#include "promo/QBBtnAdManager.h"
#include "promo/QBChannelData.h"
#include "promo/QBConfigManager.h"
#include "promo/QBDialogAdManager.h"
#include "promo/QBInterstitialManager.h"
#include "screens/GameApp.h"
#include "screens/GameLayer.h"
#include "screens/GameScene.h"
#include "screens/HelpLayer.h"
#include "screens/KeyBackListener.h"
#include "screens/MenuLayer.h"
#include "screens/MenuScene.h"
#include "screens/PauseLayer.h"
#include "screens/ScreenParts.h"
#include "screens/SettingLayer.h"
#include "screens/SplashScene.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LogCapture.h"

namespace {

// The headless engine on the build's resources, with a scratch settings store for the game
// data and the promotion layer, the recording audio, and every host call and log line recorded.
class AppScreensTest : public testsupport::EngineFixture {
protected:
    // The scratch folder comes before the overrides and the store, which are built from its path,
    // and all of this comes before a test starts the application, which reads settings and
    // resources.
    void SetUp() override {
        EngineFixture::SetUp();
        log_.emplace();
        scratch_.emplace();
        // With an empty path the settings file would become "/settings.sqlite3" at the root of the
        // file system, so setup stops here.
        ASSERT_FALSE(scratch_->path().empty());
        const std::string& dir = scratch_->path();
        engine::setDataDirOverride(dir);
        engine::setResourceRootOverride(TARROW_TEST_RES_DIR);
        engine::setLanguageOverride("en");
        // The fixture owns the store. The game data and the promotion layer are handed a plain
        // pointer to it, so it has to outlive their use.
        store_ = std::make_unique<engine::SettingsStore>(dir + "/settings.sqlite3");
        GameData::setStore(store_.get());
        setPromoStore(store_.get());
        engine::AudioEngine::setInstance(audio_);
        // The callback captures a copy of the shared pointer, so the list it writes to stays alive
        // for as long as the callback does.
        auto calls = hostCalls_;
        observer_ = engine::HostMethods::getInstance().addCallObserver(
            [calls](const engine::HostCallRecord& call) { calls->push_back(engine::describeHostCall(call)); });
        // An installed version that is not the one under review, so the house ads may show.
        engine::HostMethods::getInstance().registerStaticMethod(
            QBPlatformHandler::kHostClassPath, "getAppVersion", "()Ljava/lang/String;",
            [](const engine::HostArgs&) { return engine::HostResult(std::optional<std::string>("1.2.0")); });
    }

    // Teardown takes things away from their users first. The base class ends the scene while the
    // store and the audio are still in place, then the pointers to the store are cleared, then the
    // store is destroyed, and the scratch folder that holds its file goes near the end. Destroying
    // the store earlier would leave the game data with a dangling pointer.
    void TearDown() override {
        // The running scene goes, with the game screen and board, and every singleton.
        EngineFixture::TearDown();
        GameBoard::setGameOverLayerFactory(nullptr);
        engine::HostMethods::getInstance().removeCallObserver(observer_);
        engine::HostMethods::getInstance().clearMethods();
        GameData::setStore(nullptr);
        setPromoStore(nullptr);
        store_.reset();
        engine::AudioEngine::setInstance(nullptr);
        // The frames refer to textures, so they are dropped before the texture cache is emptied.
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
        engine::TextureCache::getInstance().removeAllTextures();
        engine::setLanguageOverride("");
        engine::setResourceRootOverride("");
        engine::setDataDirOverride("");
        scratch_.reset();
        log_.reset();
    }

    // Starts the game as the program does and runs to the menu, past its house-ad sequence.
    void launchToMenu(std::optional<uint32_t> seed = 7) {
        // The splash lasts two seconds and the menu starts its promotion sequence half a second
        // later, so 2.6 seconds passes both. A test that has to act before that sequence launches
        // the application itself. The fixed seed makes the die repeatable.
        GameApp::Config config;
        config.seed = seed;
        app_ = std::make_unique<GameApp>(config);
        // A failed assertion in a helper leaves the helper, not the test that called it.
        ASSERT_TRUE(app_->applicationDidFinishLaunching());
        engine().stepFor(2.6f);
        ASSERT_NE(menuLayer(), nullptr);
    }
    // Applies a configuration document as if it had been loaded.
    static void configure(const std::string& json) {
        ASSERT_TRUE(QBConfigManager::getInstance()->applyConfigDocument(json)) << json;
    }

    // Looked up from the running scene on each call, so it gives null during the splash or a game
    // instead of a pointer to a menu that is gone.
    MenuLayer* menuLayer() const {
        auto* scene = dynamic_cast<MenuScene*>(director()->getRunningScene());
        return scene ? scene->getMenuLayer() : nullptr;
    }
    // The centre is worked out in the node's own space and then converted, so parents that are
    // moved or scaled are taken into account. A node of 100 x 40 is tapped at its local point (50,
    // 20). The node must not be null.
    void tapNode(const engine::Node* node) {
        const engine::Vec2 c = node->convertToWorldSpace(
            engine::Vec2(node->getContentSize().width / 2, node->getContentSize().height / 2));
        engine().tap(c.x, c.y);
    }
    // Compares the whole recorded line, arguments included, so a call with another address or
    // message is not counted.
    int hostCalls(const std::string& line) const {
        int n = 0;
        for (const auto& call : *hostCalls_) n += call == line;
        return n;
    }
    int logged(const std::string& line) const {
        int n = 0;
        for (const auto& l : log_->lines) n += l == line;
        return n;
    }
    int effects(const std::string& path) const {
        int n = 0;
        for (const auto& p : audio_->effectPaths()) n += p == path;
        return n;
    }
    // Called just before the action under test, so that counts leave out what the launch or an
    // earlier step recorded.
    void clearRecords() {
        audio_->clearCalls();
        hostCalls_->clear();
        log_->lines.clear();
    }
    // Starts a game from the menu with the help already seen (green a person, yellow the computer).
    GameLayer* startGame() {
        // Set before the scene is built, because the game scene decides at creation whether to add
        // the help. The menu has to be the running scene. Start is tapped for real, but the setup
        // screen is confirmed by calling its handler directly. The waits let the setup screen open
        // and the new scene take over, and the result is null if no game scene is running by then.
        GameData::getInstance()->setGuided(true);
        tapNode(menuLayer()->getStartItem());
        engine().stepFor(0.4f);
        overlay<SettingLayer>()->onStart(nullptr);
        engine().step();
        engine().stepFor(0.5f);
        auto* scene = dynamic_cast<GameScene*>(director()->getRunningScene());
        return scene ? scene->getGameLayer() : nullptr;
    }

    std::shared_ptr<engine::RecordingAudioEngine> audio_ = std::make_shared<engine::RecordingAudioEngine>();
    std::shared_ptr<std::vector<std::string>> hostCalls_ = std::make_shared<std::vector<std::string>>();
    // Optional, so that SetUp and TearDown decide when capturing begins and ends.
    std::optional<testsupport::LogCapture> log_;
    // Kept in the fixture because tests send it life-cycle events long after the launch.
    std::unique_ptr<GameApp> app_;

private:
    std::optional<enginetest::TempDir> scratch_;
    std::unique_ptr<engine::SettingsStore> store_;
    int observer_ = 0;
};

// ---- Start-up and the splash ----------------------------------------------------------------

TEST_F(AppScreensTest, StartSetsTheScreenUpAsksForAViewOnlyWithoutOneAndRunsTheSplash) {
    // The size and the frame interval are first set to other values, so the 750 x 1334 and 0.02
    // seconds found below must come from the launch.
    director()->setDesignResolutionSize(320, 480);
    director()->setAnimationInterval(0.1f);
    std::vector<std::string> titles;
    GameApp::Config config;
    config.makeView = [&](const std::string& title, const GameApp::ViewAttributes& a) {
        titles.push_back(title);
        EXPECT_EQ(a.red + a.green + a.blue + a.alpha, 32);
        EXPECT_EQ(a.depth, 24);
        EXPECT_EQ(a.stencil, 8);
        // The callback reports that it made no view, and the launch is still expected to succeed.
        // The colour bits are checked as a sum, so the split between the channels is left open.
        return false;
    };
    GameApp app(config);
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    EXPECT_EQ(titles, std::vector<std::string>{"Tarrow"});
    EXPECT_EQ(director()->getWinSize().width, 750);
    EXPECT_EQ(director()->getWinSize().height, 1334);
    EXPECT_EQ(director()->getResolutionPolicy(), engine::ResolutionPolicy::EXACT_FIT);
    EXPECT_FLOAT_EQ(director()->getAnimationInterval(), 0.02f);
    // The launch does not make the splash the running scene by itself; one step is needed before
    // the scene can be checked.
    engine().step();
    EXPECT_NE(dynamic_cast<SplashScene*>(director()->getRunningScene()), nullptr);
}

TEST_F(AppScreensTest, TheSeedMakesTheDieRepeatable) {
    // Each call launches a new application, and the values are drawn through a static function.
    // Two equal runs in a row therefore show that the launch restarts the sequence, rather than
    // going on from where the last run stopped.
    auto rolls = [&](std::optional<uint32_t> seed) {
        GameApp::Config config;
        config.seed = seed;
        GameApp app(config);
        app.applicationDidFinishLaunching();
        std::vector<int> values;
        values.reserve(12);
        for (int i = 0; i < 12; ++i) values.push_back(RandomDice::nextValue());
        EXPECT_EQ(app.getSeed(), seed.value_or(app.getSeed()));
        return values;
    };
    EXPECT_EQ(rolls(11), rolls(11));
    EXPECT_NE(rolls(11), rolls(12));
}

TEST_F(AppScreensTest, TheSplashShowsTheNoticeForTwoSecondsThenTheMenu) {
    GameApp app({});
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    engine().step();
    auto* splash = dynamic_cast<SplashScene*>(director()->getRunningScene());
    ASSERT_NE(splash, nullptr);
    std::vector<engine::Label*> labels;
    // Relies on the title being added before the notice, because the labels are told apart by
    // child order. Other children are skipped by the cast.
    for (const auto& child : splash->getChildren()) {
        if (auto* label = dynamic_cast<engine::Label*>(child.get())) labels.push_back(label);
    }
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0]->getString(), SplashScene::kTitle);
    EXPECT_EQ(labels[0]->getFontSize(), 38);
    EXPECT_FLOAT_EQ(labels[0]->getPosition().x, 0.485f * 750);
    EXPECT_FLOAT_EQ(labels[0]->getPosition().y, 0.725f * 1334);
    EXPECT_EQ(labels[1]->getFontSize(), 32);
    EXPECT_EQ(labels[1]->getHorizontalAlignment(), engine::TextHAlignment::LEFT);
    for (engine::Label* label : labels) {
        EXPECT_EQ(label->getTextColor().r, 83);
        EXPECT_EQ(label->getTextColor().g, 51);
        EXPECT_EQ(label->getTextColor().b, 38);
    }
    // Brackets the two seconds from both sides: after 1.9 seconds the same splash still runs, and
    // 0.12 seconds more takes the time just past 2. A change to the splash time needs both numbers
    // moved.
    engine().stepFor(1.9f);
    EXPECT_EQ(director()->getRunningScene(), splash);
    engine().stepFor(0.12f);
    EXPECT_NE(dynamic_cast<MenuScene*>(director()->getRunningScene()), nullptr);
    EXPECT_EQ(logged("scene SplashScene"), 1);
    EXPECT_EQ(logged("scene MenuScene"), 1);
}

TEST_F(AppScreensTest, GoingToTheBackgroundStopsTheFramesAndPausesTheMusic) {
    launchToMenu();
    // Establishes that music was playing, so the paused state below is a change caused by the
    // event.
    ASSERT_EQ(audio_->musicState(), engine::RecordingAudioEngine::MusicState::Playing);
    app_->applicationDidEnterBackground();
    EXPECT_FALSE(director()->isAnimating());
    EXPECT_EQ(audio_->musicState(), engine::RecordingAudioEngine::MusicState::Paused);
    app_->applicationWillEnterForeground();
    EXPECT_TRUE(director()->isAnimating());
    EXPECT_EQ(audio_->musicState(), engine::RecordingAudioEngine::MusicState::Playing);
}

TEST_F(AppScreensTest, AProgramThatMayBeDiscardedStoresTheGameInProgressAndGoesOn) {
    launchToMenu();
    // On the menu there is nothing to store.
    app_->applicationMayBeDiscarded();
    EXPECT_FALSE(GameData::getInstance()->getHaveInCompleteGame());
    GameLayer* layer = startGame();
    ASSERT_NE(layer, nullptr);
    // The help may cover the game, so it is closed if it is there before the save is tried.
    if (auto* help = overlay<HelpLayer>()) help->onClose(nullptr);
    engine().stepFor(0.1f);
    // Starting a game does not store it by itself, which makes the stored flag below the work of
    // the discard notice.
    ASSERT_FALSE(GameData::getInstance()->getHaveInCompleteGame());
    log_->lines.clear();
    app_->applicationMayBeDiscarded();
    EXPECT_TRUE(GameData::getInstance()->getHaveInCompleteGame());
    EXPECT_EQ(logged("GameLayer: the game in progress is saved for the next start"), 1);
    // The game itself goes on: the same screen, no pause screen.
    EXPECT_EQ(GameLayer::currentInstance(), layer);
    EXPECT_EQ(overlay<PauseLayer>(), nullptr);
}

TEST_F(AppScreensTest, LosingTheFocusPausesAGameInProgressAndTheMusic) {
    launchToMenu();
    // On the menu only the music pauses, and comes back with the focus.
    app_->applicationDidLoseFocus();
    EXPECT_EQ(audio_->musicState(), engine::RecordingAudioEngine::MusicState::Paused);
    EXPECT_EQ(overlay<PauseLayer>(), nullptr);
    app_->applicationDidGainFocus();
    EXPECT_EQ(audio_->musicState(), engine::RecordingAudioEngine::MusicState::Playing);
    // Minimised (which loses the focus too): the music follows the window, not the focus.
    app_->applicationDidEnterBackground();
    // Losing and regaining the focus while minimised must not restart the music. If a focus gain
    // resumed it without regard to the window, the game would play while hidden.
    app_->applicationDidLoseFocus();
    app_->applicationDidGainFocus();
    EXPECT_EQ(audio_->musicState(), engine::RecordingAudioEngine::MusicState::Paused);
    app_->applicationWillEnterForeground();
    EXPECT_EQ(audio_->musicState(), engine::RecordingAudioEngine::MusicState::Playing);

    GameLayer* game = startGame();
    ASSERT_NE(game, nullptr);
    // Starting the game clicked a button, and that sound would otherwise be counted in the check
    // for a silent pause.
    clearRecords();
    app_->applicationDidLoseFocus();
    engine().step();
    ASSERT_NE(overlay<PauseLayer>(), nullptr) << "the pause screen, as the pause button opens it";
    EXPECT_FALSE(game->getBoard()->isRunning());
    EXPECT_EQ(effects("sound/effect_button.wav"), 0) << "no button was pressed";
    // Focus back: the pause screen stays until the player continues; a second loss adds nothing.
    app_->applicationDidGainFocus();
    // The second loss arrives with the pause screen already open. Without a check for it, a second
    // one would be stacked on top and the log count below would be 2.
    app_->applicationDidLoseFocus();
    engine().step();
    EXPECT_EQ(logged("open PauseLayer"), 1);
    EXPECT_FALSE(game->getBoard()->isRunning());
}

TEST_F(AppScreensTest, LosingTheFocusOverAnotherScreenOrAFinishedGameOpensNoPauseScreen) {
    launchToMenu();
    GameLayer* game = startGame();
    ASSERT_NE(game, nullptr);
    game->onHelp(nullptr);  // the help screen over the game
    engine().step();
    app_->applicationDidLoseFocus();
    engine().step();
    EXPECT_EQ(overlay<PauseLayer>(), nullptr);
    EXPECT_NE(overlay<HelpLayer>(), nullptr);
    overlay<HelpLayer>()->KeyBackHandler();
    engine().stepFor(0.5f);
    // The help has to be gone before the next part. Otherwise it would be what holds back the
    // pause screen, and the finished game would not be tested at all.
    ASSERT_EQ(overlay<HelpLayer>(), nullptr);
    // The state is set directly instead of playing to a win, so the finished state is what has to
    // keep the pause screen away.
    game->getBoard()->changeGameState(GAME_STATE_OVER);  // a side has won
    app_->applicationDidLoseFocus();
    engine().step();
    EXPECT_EQ(overlay<PauseLayer>(), nullptr);
}

TEST_F(AppScreensTest, ThePauseKeyPausesAGameAndContinuesIt) {
    launchToMenu();
    // The pause key is not a second back key: on the menu, back asks the host for its exit view,
    // and this key must not.
    engine().key(engine::KeyCode::KEY_PAUSE);  // on the menu: nothing
    EXPECT_EQ(hostCalls("host showExitView"), 0);
    GameLayer* game = startGame();
    ASSERT_NE(game, nullptr);
    engine().key(engine::KeyCode::KEY_PAUSE);
    ASSERT_NE(overlay<PauseLayer>(), nullptr);
    EXPECT_FALSE(game->getBoard()->isRunning());
    // Gives the pause screen half a second to open before the same key is used to leave it.
    engine().stepFor(0.5f);
    engine().key(engine::KeyCode::KEY_PAUSE);
    EXPECT_EQ(overlay<PauseLayer>(), nullptr);
    EXPECT_TRUE(game->getBoard()->isRunning());
}

TEST_F(AppScreensTest, EachScreenGivesTheKeyboardFocusToItsMainButtonFirst) {
    launchToMenu();
    engine::FocusNavigator* focus = director()->getFocusNavigator();
    // The first press reveals the focus where it already is instead of moving it on, so Start is
    // expected and not the control after it.
    engine().key(engine::KeyCode::KEY_TAB);  // shows the focus
    EXPECT_EQ(focus->getFocusedNode(), menuLayer()->getStartItem());
    engine().key(engine::KeyCode::KEY_ENTER);
    engine().stepFor(0.4f);
    SettingLayer* setup = overlay<SettingLayer>();
    ASSERT_NE(setup, nullptr);
    engine().step();
    // The button is recognised by its priority. That ties the test to the rule that a screen's
    // main button takes the focus first, not to a particular getter.
    auto* item = dynamic_cast<engine::MenuItem*>(focus->getFocusedNode());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getFocusPriority(), kMainButtonFocusPriority) << "the setup screen's Start";
    // Nothing of the menu beneath the setup screen can take the focus.
    for (engine::Node* n : focus->candidates()) {
        // Walks up the parents to the root, so a control nested at any depth inside the setup
        // screen still counts as part of it.
        bool inSetup = false;
        for (engine::Node* p = n; p; p = p->getParent()) inSetup = inSetup || p == setup;
        EXPECT_TRUE(inSetup);
    }
    // Seats, launch faces and styles are among them: four of each, the close and the Start buttons.
    EXPECT_EQ(focus->candidates().size(), 4u * 3u + 2u);
}

// ---- Scenes and their atlases ---------------------------------------------------------------

TEST_F(AppScreensTest, EachSceneHoldsItsAtlasesWhileItLives) {
    auto& frames = engine::SpriteFrameCache::getInstance();
    {
        // The scene is created but not run, so the block holds the reference to it and the closing
        // brace releases it together with its atlases.
        auto menu = MenuScene::create();
        ASSERT_TRUE(menu);
        EXPECT_TRUE(frames.isSpriteFramesWithFileLoaded("res/mainmenu.plist"));
        // Each frame is a picture of its own region, not decoded until drawn; the atlas's whole
        // picture is not held.
        auto logo = frames.getSpriteFrameByName("logo.png");
        ASSERT_TRUE(logo);
        EXPECT_TRUE(logo->getTexture()->isRegionOfFile());
        EXPECT_FALSE(logo->getTexture()->letsGoWhenUndrawn());
        EXPECT_FALSE(logo->getTexture()->hasPixelsInMemory());
        EXPECT_FALSE(engine::TextureCache::getInstance().getTextureForKey("res/mainmenu.png"));
    }
    EXPECT_FALSE(frames.isSpriteFramesWithFileLoaded("res/mainmenu.plist"));
    EXPECT_FALSE(engine::TextureCache::getInstance().getTextureForKey("res/mainmenu.png"));
    GameData::getInstance()->setGuided(true);
    {
        auto game = GameScene::create();
        ASSERT_TRUE(game);
        for (const char* atlas : {"res/game.plist", "res/prompt.plist", "res/pause.plist"}) {
            EXPECT_TRUE(frames.isSpriteFramesWithFileLoaded(atlas)) << atlas;
        }
        // The current game screen is registered when the scene is created, before it runs.
        EXPECT_EQ(GameLayer::currentInstance(), game->getGameLayer());
    }
    for (const char* atlas : {"res/game.plist", "res/prompt.plist", "res/pause.plist"}) {
        EXPECT_FALSE(frames.isSpriteFramesWithFileLoaded(atlas)) << atlas;
    }
    for (const char* texture : {"res/game.png", "res/prompt.png", "res/pause.png"}) {
        EXPECT_FALSE(engine::TextureCache::getInstance().getTextureForKey(texture)) << texture;
    }
    // Both pointers have to be cleared when the scene goes, or later callers would reach a
    // destroyed screen or board.
    EXPECT_EQ(GameLayer::currentInstance(), nullptr);
    EXPECT_EQ(GameBoard::currentInstance(), nullptr);
}

TEST_F(AppScreensTest, TheGameSceneShowsTheHelpUntilGuidedAndStopsTheMusic) {
    for (const bool guided : {false, true}) {
        // The flag is set before each creation because the scene reads it once, while it builds
        // its children.
        GameData::getInstance()->setGuided(guided);
        auto game = GameScene::create();
        ASSERT_TRUE(game);
        bool help = false;
        for (const auto& child : game->getChildren()) help = help || dynamic_cast<HelpLayer*>(child.get());
        EXPECT_EQ(help, !guided);
        // The game layer is the first child, so the help, when present, lies over it.
        EXPECT_EQ(game->getChildren().front().get(), game->getGameLayer());
        EXPECT_EQ(audio_->musicState(), engine::RecordingAudioEngine::MusicState::Stopped);
    }
}

TEST_F(AppScreensTest, EveryNewGameSceneGetsAFreshScreenAndBoard) {
    launchToMenu();
    GameLayer* first = startGame();
    ASSERT_NE(first, nullptr);
    GameBoard* firstBoard = first->getBoard();
    const engine::RefPtr<engine::Node> keep(first);  // so a new layer cannot reuse the address
    const engine::RefPtr<engine::Node> keepBoard(firstBoard);
    // Closes the help if it is shown and does nothing otherwise; the two branches of the
    // expression both have type void.
    overlay<HelpLayer>() ? overlay<HelpLayer>()->onClose(nullptr) : void();
    first->onPause(nullptr);
    overlay<PauseLayer>()->onHome(nullptr);
    engine().stepFor(0.1f);
    ASSERT_NE(menuLayer(), nullptr);
    // The test still holds a reference to the old layer, so its destructor has not run. The
    // current screen must therefore be cleared when the scene is left, not on destruction.
    EXPECT_EQ(GameLayer::currentInstance(), nullptr);
    // The saved game is resumed or not; either way the screen and the board are new.
    GameData::getInstance()->clearGameData();
    GameLayer* second = startGame();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_NE(second->getBoard(), firstBoard);
}

// ---- The main menu --------------------------------------------------------------------------

TEST_F(AppScreensTest, WithoutChannelFlagsTheMenuShowsOnlyStartAndTheMusicSwitch) {
    launchToMenu();
    MenuLayer* menu = menuLayer();
    EXPECT_EQ(menu->getRateItem(), nullptr);
    EXPECT_EQ(menu->getMoreItem(), nullptr);
    ASSERT_NE(menu->getStartItem(), nullptr);
    ASSERT_NE(menu->getMusicToggle(), nullptr);
    // Counts the menu's children as well, so a button that was created without a getter result
    // would still show up. Start and the music switch make two.
    EXPECT_EQ(menu->getMenu()->getChildrenCount(), 2u);
    ASSERT_NE(menu->getButtonAdNode(), nullptr);
    EXPECT_EQ(menu->getButtonAdNode()->getLocalZOrder(), MenuLayer::kButtonAdZOrder);
    // 0.88 x 750 = 660 and 0.2 x 1334 = 266.8, measured on the whole screen.
    EXPECT_FLOAT_EQ(menu->getButtonAdNode()->getPosition().x, 0.88f * 750);
    EXPECT_FLOAT_EQ(menu->getButtonAdNode()->getPosition().y, 0.2f * 1334);
}

TEST_F(AppScreensTest, ChannelFlagsAddRateAndMoreGamesWhichCallTheHost) {
    GameApp app({});
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    // Applied during the splash, because the menu decides which buttons to build when it is
    // created. The version under review is 0.0.1, while the host reports 1.2.0.
    configure(R"({"channel_setting": {"in_review_version": "0.0.1", "is_show_comment_btn": true,
                  "is_show_more_game_btn": true, "more_game_url": "https://maker.example/games"}})");
    // Long enough for the splash to end, but short of the promotion sequence half a second later.
    engine().stepFor(2.05f);
    MenuLayer* menu = menuLayer();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->getRateItem(), nullptr);
    ASSERT_NE(menu->getMoreItem(), nullptr);
    // These buttons are placed in fractions of the background's size, so the expected values are
    // taken from the background and not from the window.
    const engine::Size bg = menu->getBackground()->getContentSize();
    EXPECT_FLOAT_EQ(menu->getRateItem()->getPosition().x, 0.12f * bg.width);
    EXPECT_FLOAT_EQ(menu->getMoreItem()->getPosition().x, 0.5f * bg.width);
    EXPECT_FLOAT_EQ(menu->getMoreItem()->getPosition().y, 0.048f * bg.height);
    clearRecords();
    tapNode(menu->getRateItem());
    tapNode(menu->getMoreItem());
    EXPECT_EQ(hostCalls("host rateAppInStore"), 1);
    EXPECT_EQ(hostCalls("host openWebUrl \"https://maker.example/games\""), 1);
    // Two taps, two clicks: both buttons sound before they call the host.
    EXPECT_EQ(effects(SoundEngine::kEffectButton), 2);
}

TEST_F(AppScreensTest, StartOpensTheSetupScreenOverTheMenu) {
    launchToMenu();
    clearRecords();
    tapNode(menuLayer()->getStartItem());
    EXPECT_NE(overlay<SettingLayer>(), nullptr);
    EXPECT_EQ(effects(SoundEngine::kEffectButton), 1);
    EXPECT_EQ(logged("open SettingLayer"), 1);
}

TEST_F(AppScreensTest, EnteringTheMenuOffersTheHouseAdsHalfASecondLaterAndAsksTheHostToLoad) {
    GameApp app({});
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    // The checks fall at about 2.02, 2.46 and 2.52 seconds. With the menu entering at about 2
    // seconds, the sequence is due at about 2.5, between the last two, so a delay that is clearly
    // shorter or longer fails.
    engine().stepFor(2.02f);  // the menu has just entered
    ASSERT_NE(menuLayer(), nullptr);
    EXPECT_EQ(hostCalls("host loadInterstitial"), 0);
    engine().stepFor(0.44f);
    EXPECT_EQ(hostCalls("host loadInterstitial"), 0);
    engine().stepFor(0.06f);
    EXPECT_EQ(hostCalls("host loadInterstitial"), 1);
    // Nothing is configured: no dialog ad, so the interstitial ad was tried (once only).
    EXPECT_TRUE(QBDialogAdManager::getInstance()->getIsOnlyShowOneTime());
    EXPECT_TRUE(QBInterstitialManager::getInstance()->getIsOnlyShowOneTime());
}

TEST_F(AppScreensTest, AShownUpdatePromptLeavesTheHouseAdsOutThatTime) {
    GameApp app({});
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    // 9.0.0 is above the installed 1.2.0, so the update is due. It is applied before the menu runs
    // its sequence.
    configure(R"({"update_setting": {"is_update_enable": true, "update_version": "9.0.0",
                  "update_url": "https://maker.example/update", "update_msg": "A new version"}})");
    engine().stepFor(3);
    EXPECT_EQ(hostCalls("host showWebDialog \"A new version\" \"https://maker.example/update\" false"), 1);
    // The prompt ends the sequence as a whole: the host is not asked to load, and neither manager
    // has used up its turn, so the ads can still be offered another time.
    EXPECT_EQ(hostCalls("host loadInterstitial"), 0);
    EXPECT_FALSE(QBDialogAdManager::getInstance()->getIsOnlyShowOneTime());
    EXPECT_FALSE(QBInterstitialManager::getInstance()->getIsOnlyShowOneTime());
}

TEST_F(AppScreensTest, AShownDialogAdLeavesTheInterstitialAdOutThatTime) {
    GameApp app({});
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    // The version under review has to differ from the installed 1.2.0, or the house ads would be
    // held back. No update is configured, so the dialog ad is first in line.
    configure(R"({"channel_setting": {"in_review_version": "0.0.1"},
                  "qb_dialog_ad": {"is_ad_enable": true,
                                   "ad_list": [{"ad_msg": "Our other game", "ad_url": "https://maker.example/x"}]}})");
    engine().stepFor(3);
    EXPECT_EQ(hostCalls("host showWebDialog \"Our other game\" \"https://maker.example/x\" false"), 1);
    // Unlike the update prompt, a shown dialog ad still lets the host load its interstitial; it is
    // the house interstitial alone that misses its turn.
    EXPECT_EQ(hostCalls("host loadInterstitial"), 1);
    EXPECT_TRUE(QBDialogAdManager::getInstance()->getIsOnlyShowOneTime());
    EXPECT_FALSE(QBInterstitialManager::getInstance()->getIsOnlyShowOneTime());
}

// ---- Music switches -------------------------------------------------------------------------

TEST_F(AppScreensTest, BothMusicSwitchesShowOffWhenMusicIsOff) {
    // Set before the launch, because the menu picks the switch's side and starts the music while
    // it is being set up. Index 1 is the off side and index 0 the on side.
    GameData::getInstance()->setMusicOn(false);
    GameData::getInstance()->setEffectOn(false);
    launchToMenu();
    EXPECT_EQ(menuLayer()->getMusicToggle()->getSelectedIndex(), 1u);
    EXPECT_EQ(audio_->musicState(), engine::RecordingAudioEngine::MusicState::Stopped);
    GameLayer* game = startGame();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->getMusicToggle()->getSelectedIndex(), 1u);

    GameData::getInstance()->setMusicOn(true);
    // A second menu is created without running it, which is enough to show that the switch takes
    // its side from the stored setting at creation.
    auto menu = MenuScene::create();
    EXPECT_EQ(menu->getMenuLayer()->getMusicToggle()->getSelectedIndex(), 0u);
}

TEST_F(AppScreensTest, TheMusicSwitchesTurnMusicAndEffectsTogetherAndStoreItAtOnce) {
    launchToMenu();
    struct Screen {
        const char* name;
        // A function rather than a pointer, because the game's switch does not exist until a game
        // is started, and starting one replaces the menu that the first row needs. For the same
        // reason the menu row has to come first.
        std::function<engine::MenuItemToggle*()> toggle;
    };
    const Screen screens[] = {
        {"menu", [&] { return menuLayer()->getMusicToggle(); }},
        {"game", [&] { return startGame()->getMusicToggle(); }},
    };
    for (const Screen& screen : screens) {
        engine::MenuItemToggle* toggle = screen.toggle();
        ASSERT_NE(toggle, nullptr) << screen.name;
        // The game scene stops the music when it is created, so it is started again here. Without
        // that, the stopped state after the tap would prove nothing on the second row.
        SoundEngine::getInstance()->playBGM(true);
        clearRecords();
        // Off: the click still sounds (effects were on), then both go off and are stored.
        tapNode(toggle);
        EXPECT_EQ(effects(SoundEngine::kEffectButton), 1) << screen.name;
        EXPECT_EQ(audio_->musicState(), engine::RecordingAudioEngine::MusicState::Stopped) << screen.name;
        // Dropping the instance makes the next access build a new one from the store, so the
        // values read here were written by the tap and are not left over in memory.
        GameData::releaseInstance();
        EXPECT_FALSE(GameData::getInstance()->getMusicOn()) << screen.name;
        EXPECT_FALSE(GameData::getInstance()->getEffectOn()) << screen.name;
        // On: silent click (effects were off), then both on, stored, and the music plays.
        clearRecords();
        tapNode(toggle);
        EXPECT_EQ(effects(SoundEngine::kEffectButton), 0) << screen.name;
        EXPECT_EQ(audio_->musicState(), engine::RecordingAudioEngine::MusicState::Playing) << screen.name;
        GameData::releaseInstance();
        EXPECT_TRUE(GameData::getInstance()->getMusicOn()) << screen.name;
        EXPECT_TRUE(GameData::getInstance()->getEffectOn()) << screen.name;
    }
}

// ---- The back key ---------------------------------------------------------------------------

// An overlay that counts the back keys it gets.
class CountingOverlay : public engine::Layer, public KeyBackListener {
public:
    // The tag is what makes a child a candidate for the back key, so it is set here and no caller
    // can forget it.
    static engine::RefPtr<CountingOverlay> create() {
        auto layer = engine::makeRef<CountingOverlay>();
        if (!layer->init()) return nullptr;
        layer->setTag(kKeyBackTag);
        return layer;
    }
    // It does not remove itself, so it would count a further press as well.
    void KeyBackHandler() override { ++count; }
    int count = 0;
};

TEST_F(AppScreensTest, BackOnTheBareMenuAsksTheHostForItsExitViewAndOtherKeysDoNothing) {
    launchToMenu();
    clearRecords();
    engine().key(static_cast<engine::KeyCode>(59));
    // No host call of any kind may follow an unrelated key, so the whole list is checked instead
    // of one line.
    EXPECT_TRUE(hostCalls_->empty());
    engine().keyBack();
    EXPECT_EQ(hostCalls("host showExitView"), 1);
}

TEST_F(AppScreensTest, BackGoesToTheFirstTaggedOverlayInChildOrderOnly) {
    launchToMenu();
    engine::Scene* scene = director()->getRunningScene();
    auto above = CountingOverlay::create();
    auto below = CountingOverlay::create();
    // The overlay with the higher order is added first. Child order follows the order value, not
    // the order of adding, so the one at 0 is the first to be found and gets the key although it
    // lies beneath.
    scene->addChild(above, 2);
    scene->addChild(below, 0);
    clearRecords();
    engine().keyBack();
    EXPECT_EQ(below->count, 1);
    EXPECT_EQ(above->count, 0);
    EXPECT_EQ(hostCalls("host showExitView"), 0);
    // With the first overlay gone, the other one takes over. The unrelated key sent in between
    // must not count, so its total is 1.
    below->removeFromParent();
    engine().key(static_cast<engine::KeyCode>(59));
    engine().keyBack();
    EXPECT_EQ(above->count, 1);
}

TEST_F(AppScreensTest, ATaggedChildThatIsNoOverlayLeavesTheBackKeyToTheScreen) {
    launchToMenu();
    auto plain = engine::Layer::create();
    // The tag alone is not enough: this layer has no back-key handler, so the search has to pass
    // over it, and the menu's own answer follows.
    plain->setTag(kKeyBackTag);
    director()->getRunningScene()->addChild(plain);
    clearRecords();
    engine().keyBack();
    EXPECT_EQ(hostCalls("host showExitView"), 1);
}

TEST_F(AppScreensTest, BackDuringPlayPausesTheBoardAndTheSecondPressResumesIt) {
    launchToMenu();
    GameLayer* game = startGame();
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(game->getBoard()->isRunning());
    engine().keyBack();
    ASSERT_NE(overlay<PauseLayer>(), nullptr);
    EXPECT_FALSE(game->getBoard()->isRunning());
    // Lets the pause screen finish opening, so the second press reaches a settled screen.
    engine().stepFor(0.5f);
    engine().keyBack();
    EXPECT_EQ(overlay<PauseLayer>(), nullptr);
    EXPECT_TRUE(game->getBoard()->isRunning());
    // One opening in total shows that the second press closed the screen instead of opening
    // another.
    EXPECT_EQ(logged("open PauseLayer"), 1);
}

// ---- The game screen ------------------------------------------------------------------------

TEST_F(AppScreensTest, TheGameScreenLaysOutItsButtonsAndTheBoardOnTheTable) {
    launchToMenu();
    // The menu has already asked the host to load an interstitial. With the records cleared before
    // the game starts, the single load counted at the end belongs to the game screen.
    clearRecords();
    GameLayer* game = startGame();
    ASSERT_NE(game, nullptr);
    const engine::Size bg = game->getBackground()->getContentSize();
    EXPECT_FLOAT_EQ(bg.width, 750);
    struct Place {
        const char* what;
        engine::Node* node;
        float x, y;
    };
    // The numbers are fractions of the background, with y counted upwards: the pause button is at
    // 0.15 x 750 = 112.5 across and 0.93 of the height, near the top.
    const Place places[] = {
        {"pause", game->getPauseItem(), 0.15f, 0.93f},
        {"help", game->getHelpItem(), 0.88f, 0.2f},
        {"music", game->getMusicToggle(), 0.88f, 0.93f},
        {"board", game->getBoard(), 0.5f, 0.55f},
    };
    for (const Place& p : places) {
        ASSERT_NE(p.node, nullptr) << p.what;
        EXPECT_FLOAT_EQ(p.node->getPosition().x, p.x * bg.width) << p.what;
        EXPECT_FLOAT_EQ(p.node->getPosition().y, p.y * bg.height) << p.what;
    }
    // The board has to be a child of the background, since its position is a fraction of the
    // background's size.
    EXPECT_EQ(game->getBoard()->getParent(), game->getBackground());
    EXPECT_EQ(hostCalls("host loadInterstitial"), 1);
}

TEST_F(AppScreensTest, PauseButtonPausesTheBoardButTheHelpButtonDoesNot) {
    launchToMenu();
    GameLayer* game = startGame();
    ASSERT_NE(game, nullptr);
    tapNode(game->getHelpItem());
    EXPECT_NE(overlay<HelpLayer>(), nullptr);
    EXPECT_TRUE(game->getBoard()->isRunning());
    overlay<HelpLayer>()->onClose(nullptr);
    // One step after closing, so the help is out of the way before the pause button is tapped.
    engine().step();
    // Drops the click of the help button, leaving one sound for the pause button.
    clearRecords();
    tapNode(game->getPauseItem());
    EXPECT_NE(overlay<PauseLayer>(), nullptr);
    EXPECT_FALSE(game->getBoard()->isRunning());
    EXPECT_EQ(effects(SoundEngine::kEffectButton), 1);
    game->resumeGame();
    EXPECT_TRUE(game->getBoard()->isRunning());
}

// A frame that draws nothing leaves the last picture on the screen: it must be the picture the
// frame would have drawn. The real screens, from the splash through the menu, the setup and a
// game (a person and the computer, the help, the pause screen), every frame checked.
TEST_F(AppScreensTest, AFrameThatDrawsNothingWouldHaveDrawnTheSamePicture) {
    // One surface receives just the frames the director chooses to draw, as a window would. The
    // other is drawn afresh whenever the director skips a frame, to show what should be visible.
    // Both are 150 x 267, a fifth of the design size, so they can be compared byte by byte.
    auto shown = engine::OffscreenRenderer::create(150, 267);
    auto fresh = engine::OffscreenRenderer::create(150, 267);
    ASSERT_TRUE(shown && fresh);
    director()->setRenderContext(&shown->context());
    int drawn = 0, checked = 0, stale = 0;
    std::string firstStale;
    // Copies the whole surface, row padding included: pitch is the number of bytes in a row, which
    // can be more than the visible pixels need.
    const auto pixels = [](const engine::OffscreenRenderer& r) {
        const SDL_Surface* s = r.surface();
        return std::string(static_cast<const char*>(s->pixels), static_cast<std::size_t>(s->pitch * s->h));
    };
    auto frame = [&](const char* where) {
        engine().step();
        if (director()->drewLastFrame()) {
            // SDL batches its draw commands, so they are flushed before the surface is read in a
            // later comparison.
            SDL_RenderFlush(shown->context().renderer());
            ++drawn;
            return;
        }
        fresh->render(*director());
        ++checked;
        // The counter goes up only when the pictures differ, because && stops early otherwise. It
        // is read before it is raised, so it is 0 at the first difference alone, and that is the
        // one whose place is kept.
        if (pixels(*shown) != pixels(*fresh) && stale++ == 0) firstStale = where;
    };
    auto run = [&](float seconds, const char* where) {
        // Rounded rather than cut off, because the division is inexact in floating point: 3
        // seconds at 0.02 must be 150 frames and not 149.
        for (long i = 0; i < std::lround(seconds / 0.02f); ++i) frame(where);
    };
    auto tap = [&](const engine::Node* node, const char* where) {
        ASSERT_NE(node, nullptr) << where;
        const engine::Vec2 c = node->convertToWorldSpace(
            engine::Vec2(node->getContentSize().width / 2, node->getContentSize().height / 2));
        // The touch is posted by hand, with press and release in separate frames, so both frames
        // go through the check and the pressed look of a button is covered too.
        director()->getEventDispatcher()->postTouch(engine::TouchPhase::Began, 0, c);
        frame(where);
        director()->getEventDispatcher()->postTouch(engine::TouchPhase::Ended, 0, c);
        frame(where);
    };

    GameApp::Config config;
    config.seed = 11;
    app_ = std::make_unique<GameApp>(config);
    ASSERT_TRUE(app_->applicationDidFinishLaunching());
    run(3.0f, "splash and menu");
    ASSERT_NE(menuLayer(), nullptr);
    // The keyboard focus: its ring shows, moves and goes with a touch.
    for (engine::KeyCode key : {engine::KeyCode::KEY_TAB, engine::KeyCode::KEY_TAB, engine::KeyCode::KEY_DOWN_ARROW,
                                engine::KeyCode::KEY_UP_ARROW}) {
        // Press and release are posted together, and the ten frames that follow check the ring
        // after each move.
        director()->getEventDispatcher()->postKey(key, true);
        director()->getEventDispatcher()->postKey(key, false);
        run(0.2f, "the focus ring");
    }
    tap(menuLayer()->getStartItem(), "start");
    run(1.0f, "setup");
    ASSERT_NE(overlay<SettingLayer>(), nullptr);
    overlay<SettingLayer>()->onStart(nullptr);
    run(1.0f, "the game screen with its help");
    if (auto* help = overlay<HelpLayer>()) {
        help->onClose(nullptr);
        run(0.5f, "help closed");
    }
    auto* scene = dynamic_cast<GameScene*>(director()->getRunningScene());
    ASSERT_NE(scene, nullptr);
    GameLayer* game = scene->getGameLayer();
    for (int turn = 0; turn < 12; ++turn) {
        RandomDice* dice = game->getBoard()->getDice();
        // A board without a die passes null on, which the tap reports as a failure.
        tap(dice ? dice->getDiceSprite() : nullptr, "the die");
        run(2.0f, "a roll and a move");
        for (const auto& player : game->getBoard()->getPlayers()) {
            for (const auto& plane : player->getPlanes()) {
                // A running action on an aeroplane of a person marks it as one to tap, so the turn
                // can go on. The computer's aeroplanes are left alone, as it plays by itself.
                if (plane->getNumberOfRunningActions() > 0 && !player->getIsAI()) tap(plane.get(), "an aeroplane");
            }
        }
        run(2.0f, "the computer's turn");
    }
    tap(game->getPauseItem(), "pause");
    run(1.0f, "paused");
    game->resumeGame();
    run(1.0f, "resumed");
    // The surfaces are local to this test, so the director has to let go of the context before
    // they are destroyed.
    director()->setRenderContext(nullptr);
    RecordProperty("frames_drawn", drawn);
    RecordProperty("frames_not_drawn", checked);
    // Without these two limits the test could pass emptily: if every frame were drawn, or none
    // moved, no stale picture could be found. The scene therefore has to change often and also
    // stand still often.
    EXPECT_GT(drawn, 50) << "things moved";
    EXPECT_GT(checked, 500) << "and the screen stood still in between";
    EXPECT_EQ(stale, 0) << "first stale frame: " << firstStale;
}

}  // namespace
