// The resume prompt, the game-over dialog and the pause dialog: what each button and the back key
// do to the game data and the scenes, what the dialogs show, and what they ask of the host.
#include <gtest/gtest.h>

#include <algorithm>

#include "data/GameData.h"
#include "data/QBTextManager.h"
#include "data/SoundEngine.h"
#include "engine/Director.h"
#include "engine/Language.h"
#include "engine/Menu.h"
#include "engine/RichText.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "game/GameBoard.h"
#include "promo/QBConfigManager.h"
#include "screens/GameOverLayer.h"
#include "screens/GameTipsLayer.h"
#include "screens/KeyBackListener.h"
#include "screens/PauseLayer.h"
#include "screens/PromptDialog.h"
#include "screens/SettingLayer.h"
#include "tests/screens/OverlayTestSupport.h"

namespace {

using engine::RefPtr;
// Builds each dialog over a plain scene or a live board, presses a button by its position or sends
// the back key, and checks the running scene, the game data, the recorded sounds and the calls to
// the host. `buttonsOf`, `messageOf` and `childShowing` search the panel's direct children, so the
// tests depend on the widgets' types and on the order of the menu items. `DialogTest` adds a
// stored game to the shared fixture, `WinnerTest` runs a table of winners, and `PauseTest` sets up
// a board to pause. Where a test reloads the game data first, only what was written to storage
// counts.
const std::string kButton = SoundEngine::kEffectButton;
constexpr PlayerType H = PLAYER_TYPE_HUMAN;
constexpr PlayerType C = PLAYER_TYPE_COMPUTER;
constexpr PlayerType E = PLAYER_TYPE_NONE;

// The menu of a dialog panel and its items in the order they were added.
std::vector<engine::MenuItem*> buttonsOf(const engine::Node* panel) {
    // Stops at the first Menu. A child that is not a MenuItem would leave a null in its place, so
    // the positions of the others still hold. Without a menu the result is empty, and the callers'
    // `at` throws instead of reading past the end.
    for (const auto& child : panel->getChildren()) {
        if (auto* menu = dynamic_cast<engine::Menu*>(child.get())) {
            std::vector<engine::MenuItem*> items;
            for (const auto& c : menu->getChildren()) items.push_back(dynamic_cast<engine::MenuItem*>(c.get()));
            return items;
        }
    }
    return {};
}

// Returns the first RichText directly under the panel, or null if there is none; one nested deeper
// is not found.
engine::RichText* messageOf(const engine::Node* panel) {
    for (const auto& child : panel->getChildren()) {
        if (auto* text = dynamic_cast<engine::RichText*>(child.get())) return text;
    }
    return nullptr;
}

// Compares addresses and never dereferences `node`, so a test may pass a pointer to a dialog that
// has already been removed and perhaps destroyed. Only direct children of the scene are looked at.
bool inScene(const engine::Scene* scene, const engine::Node* node) {
    const auto& c = scene->getChildren();
    return std::any_of(c.begin(), c.end(), [node](const auto& n) { return n.get() == node; });
}

class DialogTest : public overlaytest::OverlayFixture {
protected:
    // Stores a game that is easy to recognise: the first record is a human whose turn it is, with
    // plane 2 on route index 7, and the second is a computer. The other two keep their default
    // values. Tests look for that 7 to tell whether the saved game survived.
    void storeAGame() {
        std::vector<PlayerGameState> records(4);
        records[0].playerType = H;
        records[0].planes[2].routeIndex = 7;
        records[0].current = true;
        records[1].playerType = C;
        GameData::getInstance()->saveGameData(records);
    }
};

// ---- Resume prompt ------------------------------------------------------------------------

TEST_F(DialogTest, ResumePromptShowsTheIncompleteGameMessage) {
    GameTipsLayer* prompt = showLayer(GameTipsLayer::create());
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->getTag(), kKeyBackTag);
    engine::RichText* message = messageOf(prompt->getPanel());
    ASSERT_NE(message, nullptr);
    // The message is a single text element, which is why index 0 can be read and cast below.
    ASSERT_EQ(message->getElements().size(), 1u);
    auto* line = dynamic_cast<engine::RichElementText*>(message->getElements()[0].get());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->getText(), text("incomplete_game"));
    // Without this check the comparison above would also pass if the text were missing and both
    // sides came out empty.
    EXPECT_FALSE(line->getText().empty());
    EXPECT_EQ(line->getFontFile(), "fonts/Redocn.ttf");
    EXPECT_EQ(line->getFontSize(), 60);
    EXPECT_EQ(buttonsOf(prompt->getPanel()).size(), 2u);
    EXPECT_EQ(resourceProblems(), std::vector<std::string>{});
}

TEST_F(DialogTest, ResumePromptContinueStartsTheGameKeepingTheSavedGame) {
    storeAGame();
    GameTipsLayer* prompt = showLayer(GameTipsLayer::create());
    ASSERT_TRUE(prompt);
    // Item 0 of the prompt continues the stored game; item 1, used in the next test, starts a new
    // one.
    tapNode(buttonsOf(prompt->getPanel()).at(0));
    run(0.02f);
    EXPECT_EQ(runningSceneName(), "GameScene");
    EXPECT_EQ(sounds(), (std::vector<std::string>{kButton}));
    reloadGameData();
    EXPECT_TRUE(GameData::getInstance()->getHaveInCompleteGame());
    // The 7 written by `storeAGame` is still there, so starting the game did not overwrite or
    // clear the record.
    EXPECT_EQ(GameData::getInstance()->getPlaneStateOfPlayer(0, 2).routeIndex, 7);
}

TEST_F(DialogTest, ResumePromptNewGameAndBackKeyClearTheGameAndCloseOnlyThePrompt) {
    for (const bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "back key" : "new game button");
        storeAGame();
        // Stands in for whatever lies under the prompt. It must still be in the scene afterwards,
        // which shows that the prompt removed itself and not its neighbours.
        auto below = engine::Node::create();
        scene()->addChild(below);
        GameTipsLayer* prompt = showLayer(GameTipsLayer::create());
        ASSERT_TRUE(prompt);
        if (byKey) {
            // Calls the handler directly, so this covers the prompt's reaction to the key and not
            // how the key reaches it.
            prompt->KeyBackHandler();
        } else {
            tapNode(buttonsOf(prompt->getPanel()).at(1));
        }
        run(0.02f);
        EXPECT_FALSE(inScene(scene(), prompt));
        EXPECT_TRUE(inScene(scene(), below.get()));
        EXPECT_EQ(runningSceneName(), "");
        EXPECT_EQ(sounds(), (std::vector<std::string>{kButton}));
        reloadGameData();
        EXPECT_FALSE(GameData::getInstance()->getHaveInCompleteGame());
        // A cleared plane reads back as -1, where `storeAGame` had put 7.
        EXPECT_EQ(GameData::getInstance()->getPlaneStateOfPlayer(0, 2).routeIndex, -1);
        // Empties the scene so that the second round does not start with this round's `below`
        // node.
        scene()->removeAllChildren();
    }
}

// ---- Game over ----------------------------------------------------------------------------

struct WinnerCase {
    GAME_COLOR color;
    PlaneStyle style;
    PlayerType seat;   // who played the winning side
    const char* lang;  // device language
    // In this table the first digit follows the colour (green 0, red 1, yellow 2, blue 3) and the
    // second is the plane style, so yellow with style 1 expects winner_plane_2_1.png.
    const char* plane;
    const char* side;   // the side's name picture (localized)
    // The "win" banner goes with a human winner and the "over" banner with a computer one; `words`
    // splits the same way.
    const char* title;  // the banner (localized)
    const char* words;  // text name after the side's name
    friend void PrintTo(const WinnerCase& c, std::ostream* os) { *os << c.plane << " " << c.lang; }
};

class WinnerTest : public DialogTest, public ::testing::WithParamInterface<WinnerCase> {
protected:
    // The language override and the text manager outlive a single test, so a "zh" case would
    // otherwise leave its language to whichever test runs next in the process.
    void TearDown() override {
        engine::setLanguageOverride("en");
        QBTextManager::releaseInstance();
        DialogTest::TearDown();
    }
};

// The sprite among `panel`'s children showing `frame`, or null.
engine::Sprite* childShowing(const engine::Node* panel, const std::string& frame) {
    auto f = engine::SpriteFrameCache::getInstance().getSpriteFrameByName(frame);
    // A frame name that is not loaded gives null just as a missing sprite does, so a failure at
    // the caller can mean either.
    if (!f) return nullptr;
    for (const auto& child : panel->getChildren()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(child.get());
        if (sprite && sprite->isFrameDisplayed(f.get())) return sprite;
    }
    return nullptr;
}

TEST_P(WinnerTest, NamesTheWinningSideInWordsAndColourWithItsAeroplaneLargeAndSaysWhoWon) {
    const WinnerCase& c = GetParam();
    engine::setLanguageOverride(c.lang);
    // The language comes first, then the text manager is dropped, and only after that are the
    // atlases loaded and the dialog built, because both pictures and words depend on the language.
    QBTextManager::releaseInstance();
    loadGameSceneAtlases();
    // Empties all the seats so that the winner's is the only one taken. Whether a person won then
    // depends on `c.seat` alone.
    setSeats(E, E, E, E);
    GameData::getInstance()->setPlayerTypeOnBoard(c.color, c.seat);
    GameData::getInstance()->setPlaneStyle(c.style);
    GameOverLayer* over = showLayer(GameOverLayer::create(c.color));
    ASSERT_TRUE(over);
    EXPECT_EQ(over->getWinnerColor(), c.color);
    EXPECT_EQ(over->isPersonsWin(), c.seat == H);
    auto& frames = engine::SpriteFrameCache::getInstance();
    ASSERT_NE(over->getWinnerPlane(), nullptr);
    // Checked before use: the next line passes the bare pointer of this frame to the sprite, and
    // an unknown name would make it null.
    ASSERT_TRUE(frames.getSpriteFrameByName(c.plane));
    EXPECT_TRUE(over->getWinnerPlane()->isFrameDisplayed(frames.getSpriteFrameByName(c.plane).get()));
    ASSERT_NE(over->getSideName(), nullptr);
    ASSERT_TRUE(frames.getSpriteFrameByName(c.side));
    EXPECT_TRUE(over->getSideName()->isFrameDisplayed(frames.getSpriteFrameByName(c.side).get()));
    EXPECT_NE(childShowing(over->getPanel(), c.title), nullptr) << c.title;

    // [aeroplane] [side name] [gap] words
    engine::RichText* message = messageOf(over->getPanel());
    ASSERT_NE(message, nullptr);
    const auto& elements = message->getElements();
    // Fixes the layout before the elements are read by index. Element 2 is the gap, so it is
    // skipped and the words are taken from index 3.
    ASSERT_EQ(elements.size(), 4u);
    auto* plane = dynamic_cast<engine::RichElementCustomNode*>(elements[0].get());
    auto* side = dynamic_cast<engine::RichElementCustomNode*>(elements[1].get());
    auto* words = dynamic_cast<engine::RichElementText*>(elements[3].get());
    ASSERT_TRUE(plane && side && words);
    // The message must hold the very node the dialog hands out, so the picture checked above is
    // the one shown in the line and not a second copy.
    EXPECT_EQ(plane->getNode(), over->getWinnerPlane());
    EXPECT_EQ(side->getNode(), over->getSideName());
    EXPECT_EQ(words->getText(), QBTextManager::getInstance()->getStringByName(c.words));

    // Readable on a 375 x 667 screen (half the design size): the aeroplane at least 60 pixels,
    // the words at least 24; and the whole line inside the dialog's inner frame.
    EXPECT_GE(over->getWinnerPlane()->getContentSize().height / 2, 60);
    // Halving turns design units into pixels of the small screen, so the font needs at least 48
    // units and the aeroplane 120.
    EXPECT_GE(words->getFontSize() / 2, 24);
    engine::Sprite* inner = childShowing(over->getPanel(), "prompt_inner_bg.png");
    ASSERT_NE(inner, nullptr);
    // Leaves 20 units to spare in each direction: in a frame 600 wide the message may take up to
    // 580.
    EXPECT_LE(message->getContentSize().width, inner->getContentSize().width - 20);
    EXPECT_LE(message->getContentSize().height, inner->getContentSize().height - 20);
    EXPECT_EQ(resourceProblems(), std::vector<std::string>{});
}

// The rows cover all four colours, plane styles 0 to 3, both languages, and human and computer
// winners. Yellow with style 1 appears in both languages with the same aeroplane, so those two
// rows differ only in the localized pictures.
INSTANTIATE_TEST_SUITE_P(
    Winners, WinnerTest,
    ::testing::Values(WinnerCase{GAME_COLOR_RED, 0, C, "en", "winner_plane_1_0.png", "str_side_red_en.png",
                                 "str_prompt_over_en.png", "result_win_computer"},
                      WinnerCase{GAME_COLOR_GREEN, 2, H, "en", "winner_plane_0_2.png", "str_side_green_en.png",
                                 "str_prompt_win_en.png", "result_win"},
                      WinnerCase{GAME_COLOR_BLUE, 3, H, "zh", "winner_plane_3_3.png", "str_side_blue.png",
                                 "str_prompt_win.png", "result_win"},
                      WinnerCase{GAME_COLOR_YELLOW, 1, C, "zh", "winner_plane_2_1.png", "str_side_yellow.png",
                                 "str_prompt_over.png", "result_win_computer"},
                      WinnerCase{GAME_COLOR_YELLOW, 1, C, "en", "winner_plane_2_1.png", "str_side_yellow_en.png",
                                 "str_prompt_over_en.png", "result_win_computer"},
                      WinnerCase{GAME_COLOR_BLUE, 0, H, "en", "winner_plane_3_0.png", "str_side_blue_en.png",
                                 "str_prompt_win_en.png", "result_win"}));

TEST_F(DialogTest, GameOverCountsTheGameForThePromptsAndAsksForAnInterstitialWhenBuilt) {
    loadGameSceneAtlases();
    // Read before the dialog exists, because creating it is what raises the count. The dialog is
    // never added to the scene here, so the count and the host call both come from building it.
    const int32_t gamesBefore = QBConfigManager::getInstance()->getGameCount();
    auto over = GameOverLayer::create(GAME_COLOR_RED);
    ASSERT_TRUE(over);
    EXPECT_EQ(QBConfigManager::getInstance()->getGameCount(), gamesBefore + 1);
    EXPECT_EQ(hostCallCount("showInterstitial"), 1);
    EXPECT_EQ(over->getTag(), kKeyBackTag);
}

TEST_F(DialogTest, GameOverRestartRestartsTheBoardAndRemovesTheDialog) {
    loadGameSceneAtlases();
    GameOverLayer* over = showLayer(GameOverLayer::create(GAME_COLOR_YELLOW));
    ASSERT_TRUE(over);
    tapNode(buttonsOf(over->getPanel()).at(0));
    run(0.02f);
    // The dialog asks for exactly one restart, and the checks below make sure it does so without
    // leaving the current scene.
    EXPECT_EQ(restartRequests(), 1);
    EXPECT_FALSE(inScene(scene(), over));
    EXPECT_EQ(runningSceneName(), "");
    EXPECT_EQ(sounds(), (std::vector<std::string>{kButton}));
}

TEST_F(DialogTest, GameOverHomeAndBackKeyReturnToTheMenu) {
    for (const bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "back key" : "home button");
        // Each round needs a fresh scene, since the round before ended in the menu scene.
        director()->runWithScene(engine::Scene::create());
        run(0.02f);
        loadGameSceneAtlases();
        GameOverLayer* over = showLayer(GameOverLayer::create(GAME_COLOR_GREEN));
        ASSERT_TRUE(over);
        if (byKey) {
            EXPECT_TRUE(sendKeyBackToOverlay());
        } else {
            tapNode(buttonsOf(over->getPanel()).at(1));
        }
        run(0.02f);
        EXPECT_EQ(runningSceneName(), "MenuScene");
        EXPECT_EQ(sounds(), (std::vector<std::string>{kButton}));
        // Going home must not also restart the board that is being left.
        EXPECT_EQ(restartRequests(), 0);
    }
}

TEST_F(DialogTest, RegisteredWithTheBoardAWinBringsUpTheDialog) {
    loadGameSceneAtlases();
    setSeats(H, C, E, E);
    // Has to run before the board ends its game, because the board gets its dialog from the
    // factory registered here.
    GameOverLayer::registerWithBoard();
    GameBoard* board = GameBoard::getInstance();
    scene()->addChild(RefPtr<engine::Node>(board));
    run(0.1f);
    board->gameOverHandler();
    run(0.02f);
    auto* over = scene()->getChildByTag<GameOverLayer>(kKeyBackTag);
    ASSERT_NE(over, nullptr);
    // The board passes the player whose turn it is as the winner, so the dialog's colour must be
    // that player's.
    EXPECT_EQ(over->getWinnerColor(), board->getCurrentPlayer()->getPlayerColor());
    // The factory is static and would outlive this test; clearing it keeps later tests from
    // getting a dialog when their board ends a game.
    GameBoard::setGameOverLayerFactory({});
}

// ---- Pause --------------------------------------------------------------------------------

class PauseTest : public DialogTest {
protected:
    // The seats are set before the board is fetched, so that it starts with a human, a computer,
    // an empty seat and another human. The short run lets it get going before a test pauses it.
    void SetUp() override {
        DialogTest::SetUp();
        loadGameSceneAtlases();
        setSeats(H, C, E, H);
        board_ = GameBoard::getInstance();
        scene()->addChild(RefPtr<engine::Node>(board_));
        run(0.2f);
    }
    // The pause dialog's buttons in the order built: close, home, restart, continue.
    enum Button { Close, Home, Restart, Continue };
    // The dialog over a paused board, as the game screen shows it.
    PauseLayer* showPause() {
        // The board is paused before the dialog appears, so that closing the dialog has a paused
        // turn to resume.
        board_->pauseTurn();
        return showLayer(PauseLayer::create());
    }
    // A plain pointer that owns nothing; it stays usable while the scene holds the board.
    GameBoard* board_ = nullptr;
};

TEST_F(PauseTest, AsksTheHostForAnInterstitialFirst) {
    auto pause = PauseLayer::create();
    ASSERT_TRUE(pause);
    // Guards `front()`, which is undefined on an empty list.
    ASSERT_FALSE(hostCalls().empty());
    EXPECT_EQ(hostCalls().front(), "host showInterstitial");
    EXPECT_EQ(pause->getTag(), kKeyBackTag);
}

TEST_F(PauseTest, ButtonsStandFromTopToBottomContinueRestartHome) {
    PauseLayer* pause = showPause();
    ASSERT_TRUE(pause);
    const auto items = buttonsOf(pause->getPanel());
    ASSERT_EQ(items.size(), 4u);
    // y grows upwards, so the greater value is the higher button. The order on screen therefore
    // differs from the order built, in which Home comes before Restart and Continue.
    EXPECT_GT(items[Continue]->getPositionY(), items[Restart]->getPositionY());
    EXPECT_GT(items[Restart]->getPositionY(), items[Home]->getPositionY());
    EXPECT_GT(items[Close]->getPositionX(), items[Home]->getPositionX());
    EXPECT_EQ(resourceProblems(), std::vector<std::string>{});
}

TEST_F(PauseTest, CloseContinueAndBackResumeTheBoardAndRemoveOnlyTheDialog) {
    // The button given for the back key is only a filler; that round sends the key and taps
    // nothing.
    const std::pair<const char*, Button> ways[] = {{"close", Close}, {"continue", Continue}, {"back key", Close}};
    int expectedResumes = 0;
    for (const auto& [name, button] : ways) {
        SCOPED_TRACE(name);
        PauseLayer* pause = showPause();
        ASSERT_TRUE(pause);
        if (std::string(name) == "back key") {
            EXPECT_TRUE(sendKeyBackToOverlay());
        } else {
            tapNode(buttonsOf(pause->getPanel()).at(button));
        }
        run(0.02f);
        // The count runs on through the loop, so it has to be 1, 2 and 3 after the three rounds.
        // One more or one less would mean a way of closing resumed twice or not at all.
        EXPECT_EQ(resumeRequests(), ++expectedResumes);
        EXPECT_FALSE(inScene(scene(), pause));
        EXPECT_TRUE(inScene(scene(), board_));
        EXPECT_EQ(runningSceneName(), "");
        EXPECT_EQ(sounds(), (std::vector<std::string>{kButton}));
        // Resuming must not leave a stored game behind; only Home does that.
        EXPECT_FALSE(GameData::getInstance()->getHaveInCompleteGame());
    }
}

TEST_F(PauseTest, HomeStoresTheBoardSnapshotAndReturnsToTheMenu) {
    Player* green = board_->getPlayers().at(0).get();
    // Moves one plane before the snapshot is taken, so that the stored game differs from a board
    // nobody has played on.
    green->getPlanes().at(1)->setRouteIndex(12);
    const std::vector<PlayerGameState> snapshot = board_->getSnapShot();
    PauseLayer* pause = showPause();
    ASSERT_TRUE(pause);
    tapNode(buttonsOf(pause->getPanel()).at(Home));
    run(0.02f);
    EXPECT_EQ(runningSceneName(), "MenuScene");
    EXPECT_EQ(sounds(), (std::vector<std::string>{kButton}));
    EXPECT_EQ(resumeRequests(), 0);
    reloadGameData();
    GameData* data = GameData::getInstance();
    EXPECT_TRUE(data->getHaveInCompleteGame());
    // Compares each plane of each colour, the empty seat included, with the snapshot taken before
    // the dialog opened.
    for (int c = 0; c < kColorCount; ++c) {
        for (int k = 0; k < kPlanesPerPlayer; ++k) {
            EXPECT_EQ(data->getPlaneStateOfPlayer(c, k).routeIndex, snapshot[c].planes[k].routeIndex) << c << k;
        }
    }
    // Checks the moved plane against a fixed number as well, since the loop would also pass if the
    // snapshot itself had lost the move.
    EXPECT_EQ(data->getPlaneStateOfPlayer(0, 1).routeIndex, 12);
}

TEST_F(PauseTest, RestartClearsTheSavedGameAndOpensTheSetupScreenOverANewMenu) {
    // Without a stored game there would be nothing for Restart to clear, and the final check would
    // prove little.
    storeAGame();
    PauseLayer* pause = showPause();
    ASSERT_TRUE(pause);
    tapNode(buttonsOf(pause->getPanel()).at(Restart));
    run(0.02f);
    EXPECT_EQ(runningSceneName(), "MenuScene");
    engine::Scene* menu = director()->getRunningScene();
    auto* setup = menu->getChildByTag<SettingLayer>(kKeyBackTag);
    ASSERT_NE(setup, nullptr);
    // No resume prompt: the saved game was cleared before the setup screen was built.
    EXPECT_EQ(menu->getChildrenCount(), 1u);
    // Lets the panel finish sliding in before its place is checked: half the window width, or 375
    // in a window 750 wide.
    run(SettingLayer::kSlideInDuration);
    EXPECT_FLOAT_EQ(setup->getPanel()->getPositionX(), 0.5f * director()->getWinSize().width);
    reloadGameData();
    EXPECT_FALSE(GameData::getInstance()->getHaveInCompleteGame());
    EXPECT_EQ(sounds(), (std::vector<std::string>{kButton}));
}

TEST_F(PauseTest, TapsOnTheBoardDoNothingWhileShown) {
    // The counter has to lie under the dialog, where it would record any touch that gets through.
    addTouchCounterBelow();
    PauseLayer* pause = showPause();
    ASSERT_TRUE(pause);
    // One tap goes where the dice is and one near the corner, so both the board and the dimmed
    // edge are tried.
    const engine::Vec2 dice = worldCentre(board_->getDice());
    engine().tap(dice.x, dice.y);
    engine().tap(5, 5);
    EXPECT_EQ(touchesBelow(), 0);
    EXPECT_TRUE(sounds().empty());
}

}  // namespace
