// End-to-end: the real tarrow program, headless, driven by scripts as a player would go, checked
// through its log (scenes, screens opened and closed, host calls, sounds) and the settings store
// it leaves behind.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Texture.h"
#include "game/BoardGeometry.h"
#include "promo/QBConfigUtils.h"
#include "tests/app/AppRunSupport.h"
#include "tests/support/HostilePictures.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/Unprivileged.h"

using namespace apptest;

namespace {

// From launch to the menu: the splash lasts 2 s.
const std::string kToMenu = "wait 2.1\n";
// Opens the setup screen from the menu (it slides in for 0.3 s).
const std::string kOpenSetup = tapLine(tap::kMenuStart) + "\nwait 0.5\n";
// Start on the setup screen, then the game screen settles (pop-ins last 0.4 s).
const std::string kStartGame = tapLine(tap::kSetupStart) + "\nwait 0.5\n";

std::string lines(std::initializer_list<std::string> parts) {
    std::string text;
    for (const auto& p : parts) text += p + "\n";
    return text;
}

// Seats and a saved game in the middle of play: two people and the computer, aeroplanes in the
// hangar, on the ring, in the home column and home; red (a person) to move, so nothing moves
// until someone taps the die.
StoredGame midGame() {
    StoredGame g = guidedSeats(PLAYER_TYPE_HUMAN, PLAYER_TYPE_HUMAN, PLAYER_TYPE_COMPUTER);
    g.haveInCompleteGame = true;
    g.flyNumber = 1;
    g.planeStyle = 2;
    const PlaneState green[4] = {{true, -1}, {false, 10}, {false, -1}, {false, 51}};
    const PlaneState red[4] = {{false, 5}, {false, 5}, {false, -1}, {false, 33}};
    const PlaneState yellow[4] = {{false, 0}, {false, -1}, {false, 22}, {false, -1}};
    for (int p = 0; p < 4; ++p) {
        g.players[GAME_COLOR_GREEN].planes[p] = green[p];
        g.players[GAME_COLOR_RED].planes[p] = red[p];
        g.players[GAME_COLOR_YELLOW].planes[p] = yellow[p];
    }
    g.players[GAME_COLOR_RED].current = true;
    return g;
}

void expectSamePlanes(const StoredGame& expected, const StoredGame& actual) {
    for (int c = 0; c < kColorCount; ++c) {
        EXPECT_EQ(expected.players[c].playerType, actual.players[c].playerType) << "seat " << c;
        for (int p = 0; p < kPlanesPerPlayer; ++p) {
            EXPECT_EQ(expected.players[c].planes[p].arrived, actual.players[c].planes[p].arrived)
                << "colour " << c << " plane " << p;
            EXPECT_EQ(expected.players[c].planes[p].routeIndex, actual.players[c].planes[p].routeIndex)
                << "colour " << c << " plane " << p;
        }
    }
}

}  // namespace

// ---- Launch, setup, help --------------------------------------------------------------------

TEST(EndToEnd, FirstLaunchShowsTheSplashForTwoSecondsThenTheMenu) {
    TempDir early, late;
    RunResult before = runScript(early.path(), "wait 1.9\n");
    ASSERT_EQ(before.status, 0) << before.logText();
    // The run log opens with the resource folder; the splash is the first thing after it.
    ASSERT_FALSE(before.log.empty());
    EXPECT_EQ(before.log[0].rfind("resources ", 0), 0u) << before.logText();
    EXPECT_EQ(find(before.log, "scene SplashScene"), 1) << before.logText();
    EXPECT_EQ(find(before.log, "scene MenuScene"), -1) << before.logText();

    RunResult after = runScript(late.path(), "wait 2.6\n");
    ASSERT_EQ(after.status, 0) << after.logText();
    const int splash = find(after.log, "scene SplashScene");
    const int menu = find(after.log, "scene MenuScene");
    ASSERT_GE(splash, 0);
    EXPECT_GT(menu, splash) << after.logText();
    // The menu starts the background music and, half a second after it is shown, asks the host
    // to prepare its interstitial.
    EXPECT_GT(find(after.log, "music sound/bg.mp3"), splash);
    EXPECT_GE(find(after.log, "host loadInterstitial", menu), 0) << after.logText();
}

TEST(EndToEnd, StartOpensSetupWhoseStartBeginsAGameUnderTheHelpUntilItIsClosed) {
    TempDir dir;
    const std::string script =
        kToMenu + kOpenSetup + kStartGame +
        lines({tapLine(tap::kHelpClose), "wait 0.3", "key back", "wait 0.5", tapLine(tap::kPauseRestart), "wait 0.5"}) +
        kStartGame;
    RunResult run = runScript(dir.path(), script);
    ASSERT_EQ(run.status, 0) << run.logText();
    const std::vector<std::string>& log = run.log;

    const int menu = find(log, "scene MenuScene");
    const int setup = find(log, "open SettingLayer", menu);
    const int game = find(log, "scene GameScene", setup);
    const int help = find(log, "open HelpLayer", game);
    const int helpClosed = find(log, "close HelpLayer", help);
    ASSERT_GE(menu, 0) << run.logText();
    ASSERT_GT(setup, menu) << run.logText();
    ASSERT_GT(game, setup) << run.logText();
    ASSERT_EQ(help, game + 1) << "the help comes up with the first game\n" << run.logText();
    ASSERT_GT(helpClosed, help) << run.logText();
    // The game scene stops the menu's music.
    EXPECT_GE(countBetween(log, "music stop", setup, game + 1), 1) << run.logText();

    // Pause -> Restart: the setup screen over a new menu, no resume prompt; then a second game
    // without the help screen.
    const int pause = find(log, "open PauseLayer", helpClosed);
    const int menu2 = find(log, "scene MenuScene", pause);
    const int setup2 = find(log, "open SettingLayer", menu2);
    const int game2 = find(log, "scene GameScene", setup2);
    ASSERT_GT(pause, helpClosed) << run.logText();
    ASSERT_EQ(setup2, menu2 + 1) << run.logText();
    ASSERT_GT(game2, setup2) << run.logText();
    EXPECT_EQ(count(log, "open GameTipsLayer"), 0) << run.logText();
    EXPECT_EQ(find(log, "open HelpLayer", game2), -1) << run.logText();

    StoredGame stored = StoredGame::read(dir.path());
    EXPECT_TRUE(stored.guided);
    EXPECT_FALSE(stored.haveInCompleteGame);

    // The next launch remembers it too.
    RunResult next = runScript(dir.path(), kToMenu + kOpenSetup + kStartGame);
    ASSERT_EQ(next.status, 0) << next.logText();
    EXPECT_GE(find(next.log, "scene GameScene"), 0) << next.logText();
    EXPECT_EQ(find(next.log, "open HelpLayer"), -1) << next.logText();
}

// ---- Pause: Home and Restart, the resume prompt ---------------------------------------------

TEST(EndToEnd, PauseHomeStoresTheGameAndTheNextStartOffersToResumeIt) {
    TempDir dir;
    guidedSeats(PLAYER_TYPE_HUMAN, PLAYER_TYPE_NONE, PLAYER_TYPE_NONE, PLAYER_TYPE_COMPUTER).write(dir.path());

    const std::string script = kToMenu + kOpenSetup + kStartGame +
                               lines({"key back", "wait 0.5", tapLine(tap::kPauseHome), "wait 0.5"}) + kOpenSetup;
    RunResult run = runScript(dir.path(), script);
    ASSERT_EQ(run.status, 0) << run.logText();
    const int game = find(run.log, "scene GameScene");
    const int menu = find(run.log, "scene MenuScene", game);
    ASSERT_GT(game, 0) << run.logText();
    ASSERT_GT(menu, game) << run.logText();
    // The prompt is built by the setup screen while it is made, so it is laid over the scene
    // first; its z-order keeps it above.
    const int prompt = find(run.log, "open GameTipsLayer", menu);
    EXPECT_GT(prompt, menu) << run.logText();
    EXPECT_EQ(find(run.log, "open SettingLayer", prompt), prompt + 1) << run.logText();

    StoredGame stored = StoredGame::read(dir.path());
    EXPECT_TRUE(stored.haveInCompleteGame);
    EXPECT_EQ(stored.players[GAME_COLOR_GREEN].playerType, PLAYER_TYPE_HUMAN);
    EXPECT_EQ(stored.players[GAME_COLOR_BLUE].playerType, PLAYER_TYPE_COMPUTER);
    EXPECT_EQ(stored.currentColor, GAME_COLOR_GREEN);
}

TEST(EndToEnd, AReadOnlyDataFolderKeepsTheStoredSoundSettingsAndTheSavedGame) {
    TempDir dir;
    StoredGame saved = midGame();
    saved.musicOn = false;
    saved.effectOn = false;
    saved.write(dir.path());
    const std::string store = dir.path() + "/settings.sqlite3";
    ASSERT_EQ(::chmod(store.c_str(), 0444), 0);
    ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
    ASSERT_TRUE(testsupport::makeReachable(dir.path()));
    const auto before = std::filesystem::last_write_time(store);

    // Twice, as two launches: the second finds everything as the first did.
    for (int launch = 0; launch < 2; ++launch) {
        SCOPED_TRACE(launch);
        RunResult run = runScriptUnprivileged(dir.path(), kToMenu + kOpenSetup);
        ASSERT_EQ(run.status, 0) << run.logText();
        int readOnlyLines = 0;
        for (const std::string& line : run.log) {
            if (line.find("changes will not be kept") != std::string::npos) ++readOnlyLines;
        }
        EXPECT_EQ(readOnlyLines, 1) << run.logText();
        const int menu = find(run.log, "scene MenuScene");
        ASSERT_GE(menu, 0) << run.logText();
        EXPECT_EQ(count(run.log, "music sound/bg.mp3"), 0) << "music stays off\n" << run.logText();
        EXPECT_EQ(count(run.log, "sound sound/effect_button.wav"), 0) << "effects stay off\n" << run.logText();
        EXPECT_GT(find(run.log, "open GameTipsLayer", menu), menu) << "the saved game is offered\n" << run.logText();
    }
    ::chmod(dir.path().c_str(), 0755);
    EXPECT_EQ(std::filesystem::last_write_time(store), before);
    const StoredGame after = StoredGame::read(dir.path());
    EXPECT_FALSE(after.musicOn);
    EXPECT_TRUE(after.haveInCompleteGame);
    expectSamePlanes(saved, after);
}

TEST(EndToEnd, ContinueRestoresEveryAeroplaneAndTheSideToMove) {
    TempDir dir;
    const StoredGame saved = midGame();
    saved.write(dir.path());

    // Continue, then straight back to the menu through pause -> Home, which stores the board
    // as it stands: it must be the game that was saved.
    const std::string script =
        kToMenu + kOpenSetup +
        lines({tapLine(tap::kPromptLeft), "wait 0.5", "key back", "wait 0.5", tapLine(tap::kPauseHome), "wait 0.3"});
    RunResult run = runScript(dir.path(), script);
    ASSERT_EQ(run.status, 0) << run.logText();
    const int prompt = find(run.log, "open GameTipsLayer");
    const int game = find(run.log, "scene GameScene", prompt);
    ASSERT_GE(prompt, 0) << run.logText();
    ASSERT_GT(game, prompt) << run.logText();
    EXPECT_EQ(find(run.log, "open HelpLayer", game), -1) << run.logText();
    EXPECT_GT(find(run.log, "scene MenuScene", game), game) << run.logText();
    // Red (a person) had the turn: nobody rolled meanwhile.
    EXPECT_EQ(count(run.log, "sound sound/effect_dice.mp3"), 0) << run.logText();

    StoredGame stored = StoredGame::read(dir.path());
    EXPECT_TRUE(stored.haveInCompleteGame);
    EXPECT_EQ(stored.currentColor, GAME_COLOR_RED);
    expectSamePlanes(saved, stored);
}

// Where green's hangar slot k is on the design screen: the generated board picture is 720 x 720,
// centred at (0.5, 0.55) of the 750 x 1334 game background.
std::string greenHangar(int k) {
    const BoardPoint p = buildPositionMap(720, 720).at(hangarPositionId(GAME_COLOR_GREEN, k));
    std::ostringstream at;
    at << 375 - 360 + p.x << " " << 0.55 * 1334 - 360 + p.y;
    return at.str();
}

TEST(EndToEnd, TwoFingersOnTwoAeroplanesMoveOnlyOne) {
    TempDir dir;
    StoredGame seats = personAgainstComputer();
    seats.flyNumber = 0;  // 1, 3 and 5 launch
    seats.write(dir.path());
    // Under seed 3 green's first roll is a 5: every green aeroplane may launch. Two fingers go
    // down on two of them and lift in turn.
    const std::string script =
        kToMenu + kOpenSetup + kStartGame +
        lines({tapLine(tap::kDie), "wait 1.6", "press " + greenHangar(0) + " 0", "press " + greenHangar(1) + " 1",
               "release " + greenHangar(1) + " 1", "release " + greenHangar(0) + " 0", "wait 0.1",
               "press " + greenHangar(2) + " 0", "release " + greenHangar(2) + " 0", "wait 2"});
    RunResult run = runScript(dir.path(), script, {"--seed", "3"});
    ASSERT_EQ(run.status, 0) << run.logText();
    const int greenRoll = find(run.log, "sound sound/effect_dice.mp3");
    const int redRoll = find(run.log, "sound sound/effect_dice.mp3", greenRoll + 1);
    ASSERT_GT(greenRoll, 0) << run.logText();
    ASSERT_GT(redRoll, greenRoll) << run.logText();
    EXPECT_EQ(countBetween(run.log, "sound sound/effect_launch.mp3", greenRoll, redRoll), 1) << run.logText();
}

TEST(EndToEnd, PauseRestartOpensSetupOverANewMenuWithoutTheResumePrompt) {
    TempDir dir;
    midGame().write(dir.path());
    const std::string script = kToMenu + kOpenSetup +
                               lines({tapLine(tap::kPromptLeft), "wait 0.5", tapLine(tap::kGamePause), "wait 0.5",
                                      tapLine(tap::kPauseRestart), "wait 0.5"});
    RunResult run = runScript(dir.path(), script);
    ASSERT_EQ(run.status, 0) << run.logText();
    const int game = find(run.log, "scene GameScene");
    const int pause = find(run.log, "open PauseLayer", game);
    const int menu = find(run.log, "scene MenuScene", pause);
    ASSERT_GT(pause, game) << run.logText();
    ASSERT_GT(menu, pause) << run.logText();
    EXPECT_EQ(find(run.log, "open SettingLayer", menu), menu + 1) << run.logText();
    EXPECT_EQ(find(run.log, "open GameTipsLayer", menu), -1) << run.logText();

    StoredGame stored = StoredGame::read(dir.path());
    EXPECT_FALSE(stored.haveInCompleteGame);
    for (const PlayerGameState& player : stored.players) {
        for (const PlaneState& plane : player.planes) EXPECT_EQ(plane.routeIndex, -1);
    }
    // The seats stay.
    EXPECT_EQ(stored.players[GAME_COLOR_YELLOW].playerType, PLAYER_TYPE_COMPUTER);
}

// ---- The back key ---------------------------------------------------------------------------

TEST(EndToEnd, BackOnTheBareMenuAsksTheHostForItsExitView) {
    TempDir dir;
    RunResult run = runScript(dir.path(), kToMenu + "key back\nwait 0.1\n");
    ASSERT_EQ(run.status, 0) << run.logText();
    const int menu = find(run.log, "scene MenuScene");
    EXPECT_GT(find(run.log, "host showExitView", menu), menu) << run.logText();
}

TEST(EndToEnd, BackWithTheSetupScreenOpenSlidesItAwayInsteadOfAskingToExit) {
    TempDir dir;
    RunResult run = runScript(dir.path(), kToMenu + kOpenSetup + "key back\nwait 0.1\n");
    ASSERT_EQ(run.status, 0) << run.logText();
    // It slides for 0.2 s before it is gone.
    EXPECT_EQ(find(run.log, "close SettingLayer"), -1) << run.logText();
    RunResult later = runScript(dir.path(), kToMenu + kOpenSetup + "key back\nwait 0.3\n");
    EXPECT_GE(find(later.log, "close SettingLayer"), 0) << later.logText();
    EXPECT_EQ(count(later.log, "host showExitView"), 0) << later.logText();
}

TEST(EndToEnd, BackDuringPlayPausesTheBoardAndASecondPressContinuesIt) {
    TempDir dir;
    personAgainstComputer().write(dir.path());
    // Green (a person) is to move: while paused the die cannot be rolled, after the second back
    // key it can.
    const std::string script = kToMenu + kOpenSetup + kStartGame +
                               lines({"key back", "wait 0.5", tapLine(tap::kDie), "wait 2", "key back", "wait 0.2",
                                      tapLine(tap::kDie), "wait 1"});
    RunResult run = runScript(dir.path(), script);
    ASSERT_EQ(run.status, 0) << run.logText();
    const int pause = find(run.log, "open PauseLayer");
    const int closed = find(run.log, "close PauseLayer", pause);
    ASSERT_GE(pause, 0) << run.logText();
    ASSERT_GT(closed, pause) << run.logText();
    EXPECT_EQ(count(run.log, "open PauseLayer"), 1) << "the second press went to the pause screen\n" << run.logText();
    EXPECT_EQ(countBetween(run.log, "sound sound/effect_dice.mp3", pause, closed), 0) << run.logText();
    EXPECT_GE(countBetween(run.log, "sound sound/effect_dice.mp3", closed, -1), 1) << run.logText();
}

TEST(EndToEnd, BackWithTheResumePromptOverSetupFirstSlidesSetupAwayThenClearsTheSavedGame) {
    TempDir dir;
    midGame().write(dir.path());
    const std::string script = kToMenu + kOpenSetup + lines({"key back", "wait 0.3"});
    RunResult first = runScript(dir.path(), script);
    ASSERT_EQ(first.status, 0) << first.logText();
    EXPECT_GE(find(first.log, "close SettingLayer"), 0) << first.logText();
    EXPECT_EQ(find(first.log, "close GameTipsLayer"), -1) << first.logText();
    EXPECT_TRUE(StoredGame::read(dir.path()).haveInCompleteGame);

    RunResult both = runScript(dir.path(), script + lines({"key back", "wait 0.1"}) + kOpenSetup);
    ASSERT_EQ(both.status, 0) << both.logText();
    const int setupGone = find(both.log, "close SettingLayer");
    const int promptGone = find(both.log, "close GameTipsLayer");
    ASSERT_GE(setupGone, 0) << both.logText();
    ASSERT_GT(promptGone, setupGone) << both.logText();
    // Opening the setup screen again shows no prompt: the saved game is gone.
    EXPECT_GT(find(both.log, "open SettingLayer", promptGone), promptGone) << both.logText();
    EXPECT_EQ(find(both.log, "open GameTipsLayer", promptGone), -1) << both.logText();
    EXPECT_FALSE(StoredGame::read(dir.path()).haveInCompleteGame);
}

// ---- A finished game ------------------------------------------------------------------------

namespace {

// Resumes the near-end game and has green roll whenever it may, until the game is over.
std::string playNearEndGame() {
    std::string script = kToMenu + kOpenSetup + tapLine(tap::kPromptLeft) + "\nwait 0.5\n";
    for (int i = 0; i < 30; ++i) script += tapLine(tap::kDie) + "\nwait 1\n";
    return script;
}

}  // namespace

TEST(EndToEnd, AFinishedGameShowsGameOverAndItsRestartStartsOver) {
    TempDir dir;
    nearEndGame().write(dir.path());
    const std::string script =
        playNearEndGame() + tapLine(tap::kPromptLeft) + "\nwait 0.3\n" + tapLine(tap::kDie) + "\nwait 1\n";
    RunResult run = runScript(dir.path(), script, {"--seed", kDecidingSeed});
    ASSERT_EQ(run.status, 0) << run.logText();
    const int won = find(run.log, "sound sound/effect_win.mp3");
    const int over = find(run.log, "open GameOverLayer", won);
    ASSERT_GE(won, 0) << "the game did not end under seed " << kDecidingSeed << "\n" << run.logText();
    ASSERT_GT(over, won) << run.logText();
    // Building the dialog asks the host for its interstitial.
    EXPECT_GE(find(run.log, "host showInterstitial", won), 0) << run.logText();
    // The saved game was cleared when the side won.
    EXPECT_FALSE(StoredGame::read(dir.path()).haveInCompleteGame);

    // Restart: the dialog goes, the game scene stays, and green may roll in the new game.
    const int closed = find(run.log, "close GameOverLayer", over);
    ASSERT_GT(closed, over) << run.logText();
    EXPECT_EQ(find(run.log, "scene MenuScene", over), -1) << run.logText();
    EXPECT_GE(countBetween(run.log, "sound sound/effect_dice.mp3", closed, -1), 1) << run.logText();
}

TEST(EndToEnd, HomeOnTheGameOverDialogReturnsToTheMenu) {
    TempDir dir;
    nearEndGame().write(dir.path());
    RunResult run = runScript(dir.path(), playNearEndGame() + tapLine(tap::kPromptRight) + "\nwait 0.3\n",
                              {"--seed", kDecidingSeed});
    ASSERT_EQ(run.status, 0) << run.logText();
    const int over = find(run.log, "open GameOverLayer");
    ASSERT_GE(over, 0) << run.logText();
    EXPECT_GT(find(run.log, "scene MenuScene", over), over) << run.logText();
}

// ---- The music switch -----------------------------------------------------------------------

TEST(EndToEnd, TheMenuMusicSwitchTurnsMusicAndEffectsTogetherAndIsRememberedAtTheNextLaunch) {
    TempDir dir;
    RunResult off = runScript(dir.path(), kToMenu + tapLine(tap::kMenuMusic) + "\nwait 0.1\n");
    ASSERT_EQ(off.status, 0) << off.logText();
    const int menu = find(off.log, "scene MenuScene");
    // The button sound plays first (effects were still on), then the music stops.
    const int click = find(off.log, "sound sound/effect_button.wav", menu);
    ASSERT_GT(click, menu) << off.logText();
    EXPECT_GT(find(off.log, "music stop", click), click) << off.logText();
    StoredGame stored = StoredGame::read(dir.path());
    EXPECT_FALSE(stored.musicOn);
    EXPECT_FALSE(stored.effectOn);

    // Next launch: no music, and the switch shows "off": one tap turns both back on, silently
    // (effects were off when it was tapped), and the music starts.
    RunResult on = runScript(dir.path(), kToMenu + tapLine(tap::kMenuMusic) + "\nwait 0.1\n");
    ASSERT_EQ(on.status, 0) << on.logText();
    const int menu2 = find(on.log, "scene MenuScene");
    EXPECT_EQ(countBetween(on.log, "music sound/bg.mp3", 0, menu2 + 1), 0) << on.logText();
    EXPECT_EQ(count(on.log, "sound sound/effect_button.wav"), 0) << on.logText();
    EXPECT_GT(find(on.log, "music sound/bg.mp3", menu2), menu2) << on.logText();
    stored = StoredGame::read(dir.path());
    EXPECT_TRUE(stored.musicOn);
    EXPECT_TRUE(stored.effectOn);
}

TEST(EndToEnd, TheGameScreenMusicSwitchDoesTheSameAndTheMenuShowsIt) {
    TempDir dir;
    personAgainstComputer().write(dir.path());
    // Off on the game screen, then a sound that would play (the die) stays silent.
    const std::string script =
        kToMenu + kOpenSetup + kStartGame + lines({tapLine(tap::kGameMusic), "wait 0.1", tapLine(tap::kDie), "wait 2"});
    RunResult run = runScript(dir.path(), script);
    ASSERT_EQ(run.status, 0) << run.logText();
    const int game = find(run.log, "scene GameScene");
    ASSERT_GE(game, 0) << run.logText();
    EXPECT_EQ(countBetween(run.log, "sound sound/effect_button.wav", game, -1), 1) << run.logText();
    EXPECT_EQ(countBetween(run.log, "sound sound/effect_dice.mp3", game, -1), 0) << run.logText();
    EXPECT_FALSE(StoredGame::read(dir.path()).effectOn);
}

// ---- The setup screen's seat rules ----------------------------------------------------------

TEST(EndToEnd, SetupKeepsTheLastPersonAndWillNotStartWithOneOccupiedSeat) {
    TempDir dir;
    // The stored defaults: green a person, yellow the computer, red and blue empty. The seat
    // toggles stand at 0.2, 0.4, 0.6 and 0.8 of the 710-wide panel, at 0.65 of its height.
    const std::string green = "tap 162 844", yellow = "tap 446 844";
    const std::string script = kToMenu + kOpenSetup + lines({green, "wait 0.1", yellow, "wait 0.1"}) + kStartGame;
    RunResult run = runScript(dir.path(), script);
    ASSERT_EQ(run.status, 0) << run.logText();
    const int setup = find(run.log, "open SettingLayer");
    const int toast = find(run.log, "host showToast \"At least one player must be a person.\"", setup);
    ASSERT_GT(toast, setup) << run.logText();
    const auto mentions = std::count_if(run.log.begin(), run.log.end(), [](const std::string& l) {
        return l.find("At least one player must be a person.") != std::string::npos;
    });
    EXPECT_EQ(mentions, 1) << "the toast is logged once\n" << run.logText();
    EXPECT_GT(find(run.log, "sound sound/effect_alert.mp3", toast), toast) << run.logText();
    // Yellow became empty (the button sound), so Start only sounds the alert.
    EXPECT_EQ(count(run.log, "sound sound/effect_alert.mp3"), 2) << run.logText();
    EXPECT_EQ(find(run.log, "scene GameScene"), -1) << run.logText();
}

// ---- The network and `sync` -----------------------------------------------------------------

TEST(EndToEnd, SyncLetsTheConfigurationArriveBeforeTheMenuOffersItsDialogAd) {
    testsupport::TestHttpServer server;
    ASSERT_TRUE(server.isRunning());
    server.addBody("/app/tarrow/tarrow.json",
                   R"({"qb_dialog_ad": {"is_ad_enable": true,
                       "ad_list": [{"ad_msg": "Try our kite game", "ad_url": "https://maker.example/kites"}]}})");
    TempDir dir;
    RunResult run = runScript(dir.path(), "sync\nwait 2.6\n", {"--config-url", server.url("/app/tarrow/tarrow.json")});
    ASSERT_EQ(run.status, 0) << run.logText();
    EXPECT_EQ(server.requestCount("/app/tarrow/tarrow.json"), 1u);
    const int menu = find(run.log, "scene MenuScene");
    ASSERT_GE(menu, 0) << run.logText();
    EXPECT_GT(find(run.log, "host showWebDialog \"Try our kite game\" \"https://maker.example/kites\" false", menu),
              menu)
        << run.logText();
}

// The configuration offers button and interstitial ads whose pictures are each hostile (huge,
// claiming to be huge, cut short, damaged, a JPEG claiming 60000 x 60000). Whether they arrive
// now or were left in the cache by an earlier run, the game starts, shows the menu exactly as it
// looks without any ad, and starts again just as well. A good picture, by contrast, shows.
TEST(EndToEnd, HostileAdPicturesLeaveTheMenuAsItIsWithoutAds) {
    testsupport::TestHttpServer server;
    ASSERT_TRUE(server.isRunning());
    std::string buttons, interstitials;
    for (const testsupport::HostilePicture& p : testsupport::hostilePictures()) {
        const std::string url = server.url("/h/" + p.name + ".png");
        server.addBody("/h/" + p.name + ".png", p.bytes);
        buttons += std::string(buttons.empty() ? "" : ",") + R"({"nor_ad_url":")" + url + R"(","dow_ad_url":")" + url +
                   R"(","click_url":"https://maker.example/"})";
        interstitials += std::string(interstitials.empty() ? "" : ",") + R"({"ad_img_url":")" + url + R"("})";
    }
    server.addBody("/hostile.json", R"({"qb_btn_ad":{"is_ad_enable":true,"ad_list":[)" + buttons +
                                        R"(]},"qb_insterstitial_ad":{"is_ad_enable":true,"ad_list":[)" + interstitials +
                                        "]}}");
    server.addBody("/good/ad.png", testsupport::smallPng(90, 90));
    server.addBody("/good.json", R"({"qb_btn_ad":{"is_ad_enable":true,"ad_list":[{"nor_ad_url":")" +
                                     server.url("/good/ad.png") + R"(","dow_ad_url":")" + server.url("/good/ad.png") +
                                     R"("}]}})");

    // The menu with no configuration at all, as the picture to compare with.
    TempDir plainDir, shots;
    const std::string script = "sync\nwait 2.6\nshot " + shots.path() + "/";
    RunResult plain = runScript(plainDir.path(), script + "plain.png\n");
    ASSERT_EQ(plain.status, 0) << plain.logText();
    const auto plainShot = engine::Texture::createFromFile(shots.path() + "/plain.png");
    ASSERT_TRUE(plainShot);
    auto sameAsPlain = [&plainShot](const std::string& path) {
        const auto shot = engine::Texture::createFromFile(path);
        if (!shot || shot->getPixelsWide() != plainShot->getPixelsWide() ||
            shot->getPixelsHigh() != plainShot->getPixelsHigh()) {
            return false;
        }
        for (int y = 0; y < shot->getPixelsHigh(); ++y) {
            for (int x = 0; x < shot->getPixelsWide(); ++x) {
                if (shot->getPixelRGBA(x, y) != plainShot->getPixelRGBA(x, y)) return false;
            }
        }
        return true;
    };

    TempDir dir;
    const std::vector<std::string> hostile = {"--config-url", server.url("/hostile.json")};
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start == 0 ? "first start" : "second start");
        const std::string shot = shots.path() + "/hostile" + std::to_string(start) + ".png";
        RunResult run = runScript(dir.path(), script + "hostile" + std::to_string(start) + ".png\n", hostile);
        ASSERT_EQ(run.status, 0) << run.logText();
        ASSERT_GE(find(run.log, "scene MenuScene"), 0) << run.logText();
        EXPECT_TRUE(sameAsPlain(shot)) << "the menu shows no ad\n" << run.logText();
        for (const testsupport::HostilePicture& p : testsupport::hostilePictures()) {
            int said = 0;
            for (const std::string& line : run.log) {
                if (line.find("/h/" + p.name + ".png not stored") != std::string::npos) ++said;
            }
            EXPECT_EQ(said, 1) << p.name << "\n" << run.logText();
        }
    }

    // Left in the cache by an earlier version: removed at start-up, and the menu is the same.
    for (const testsupport::HostilePicture& p : testsupport::hostilePictures()) {
        const std::string url = server.url("/h/" + p.name + ".png");
        std::filesystem::create_directories(dir.path() + "/qb_ad_imgs");
        std::ofstream(dir.path() + "/qb_ad_imgs/" + QBConfigUtils::getSafeCacheFileName(url), std::ios::binary)
            << p.bytes;
    }
    RunResult cached = runScript(dir.path(), script + "cached.png\n", hostile);
    ASSERT_EQ(cached.status, 0) << cached.logText();
    EXPECT_TRUE(sameAsPlain(shots.path() + "/cached.png")) << cached.logText();
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/qb_ad_imgs") &&
                 !std::filesystem::is_empty(dir.path() + "/qb_ad_imgs"))
        << "nothing hostile stays in the cache";

    // The comparison can tell: a good button ad changes the menu.
    TempDir goodDir;
    RunResult good = runScript(goodDir.path(), script + "good.png\n", {"--config-url", server.url("/good.json")});
    ASSERT_EQ(good.status, 0) << good.logText();
    EXPECT_FALSE(sameAsPlain(shots.path() + "/good.png")) << good.logText();
}
