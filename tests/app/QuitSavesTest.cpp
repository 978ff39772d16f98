// Quitting saves: the real program, closed in the middle of a game by the window's close button
// (a script under a private Xvfb) or by SIGTERM / SIGINT (headless, and with a window), stores the
// game as the pause screen's Home does, and the next start offers to resume it. Closed on the
// menu, nothing is stored.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/app/AppRunSupport.h"
#include "tests/support/XvfbServer.h"

namespace {

using namespace apptest;

const std::string kToMenu = "wait 2.1\n";
const std::string kOpenSetup = tapLine(tap::kMenuStart) + "\nwait 0.5\n";
const std::string kStartGame = tapLine(tap::kSetupStart) + "\nwait 0.5\n";
// Long enough at full speed (about 15 s headless, far longer with a window) for a signal to
// arrive while the game waits for the person's roll.
std::string longWait() {
    std::string waits;
    for (int i = 0; i < 20; ++i) waits += "wait 86400\n";
    return waits;
}
const std::string kLongWait = longWait();
const std::string kSavedLine = "GameLayer: the game in progress is saved for the next start";

using enginetest::ScopedEnv;

// The game the store holds is the new one, untouched, with green to move; and the next start
// offers to resume it.
void expectResumable(const std::string& dataDir) {
    const StoredGame stored = StoredGame::read(dataDir);
    ASSERT_TRUE(stored.haveInCompleteGame);
    EXPECT_EQ(stored.players[GAME_COLOR_GREEN].playerType, PLAYER_TYPE_HUMAN);
    EXPECT_EQ(stored.players[GAME_COLOR_RED].playerType, PLAYER_TYPE_COMPUTER);
    EXPECT_EQ(stored.currentColor, GAME_COLOR_GREEN);
    for (const int color : {GAME_COLOR_GREEN, GAME_COLOR_RED}) {
        for (const PlaneState& plane : stored.players[color].planes) EXPECT_EQ(plane.routeIndex, -1);
    }
    RunResult next = runScript(dataDir, kToMenu + kOpenSetup);
    ASSERT_EQ(next.status, 0) << next.logText();
    EXPECT_GE(find(next.log, "open GameTipsLayer"), 0) << next.logText();
}

class QuitSavesTest : public ::testing::Test {
protected:
    // A private X display for the program's window, without sound.
    void useWindow() {
        const std::string xvfb = testsupport::findXvfb();
        ASSERT_FALSE(xvfb.empty()) << "Xvfb is not installed (scripts/deps.sh installs it)";
        ASSERT_TRUE(xvfb_.start(xvfb)) << "Xvfb did not start";
        env_.set("DISPLAY", xvfb_.display().c_str());
        env_.set("SDL_VIDEODRIVER", "x11");
        env_.set("SDL_AUDIODRIVER", "dummy");
        // The X client and D-Bus libraries keep allocations of their own until exit; in a
        // sanitizer build the leak checker would count them against the program (its headless
        // runs keep the check on).
        env_.set("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1");
    }
    std::string scriptFile(const std::string& text) {
        std::string path = scripts_.path() + "/run" + std::to_string(++scriptCount_) + ".script";
        FILE* f = std::fopen(path.c_str(), "w");
        if (f) {
            std::fputs(text.c_str(), f);
            std::fclose(f);
        }
        return path;
    }

    testsupport::XvfbServer xvfb_;
    ScopedEnv env_;
    TempDir scripts_;
    int scriptCount_ = 0;
};

TEST_F(QuitSavesTest, ASignalDuringAGameSavesItAndTheNextStartOffersToResume) {
    struct Case {
        const char* name;
        int signal;
        bool window;
    };
    const Case cases[] = {
        {"SIGTERM, headless", SIGTERM, false},
        {"SIGINT, headless", SIGINT, false},
        {"SIGTERM, window", SIGTERM, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.window) useWindow();
        TempDir dir;
        personAgainstComputer().write(dir.path());
        std::vector<std::string> command = {tarrowBinary(), "--data-dir", dir.path(), "--script",
                                            scriptFile(kToMenu + kOpenSetup + kStartGame + kLongWait)};
        if (!c.window) command.insert(command.begin() + 1, "--headless");
        RunningProgram program(command);
        if (!program.waitForLogLine("scene GameScene")) {
            FAIL() << "the game never started:\n" << program.finish(10).logText();
        }
        program.signal(c.signal);
        RunResult run = program.finish(60);
        EXPECT_EQ(run.status, 0) << run.logText();
        EXPECT_GE(find(run.log, kSavedLine), 0) << run.logText();
        if (!c.window) {
            const std::string said =
                std::string("tarrow: ") + (c.signal == SIGINT ? "SIGINT" : "SIGTERM") + " received; closing";
            EXPECT_GE(find(run.log, said), 0) << run.logText();
        }
        expectResumable(dir.path());
    }
}

TEST_F(QuitSavesTest, ClosingTheWindowSavesAGameInProgressAndNothingOnTheMenu) {
    useWindow();
    struct Case {
        const char* name;
        std::string script;
        bool saved;
    };
    const Case cases[] = {
        {"in a game", kToMenu + kOpenSetup + kStartGame + "wait 1\nclose\nwait 5\n", true},
        {"on the menu", kToMenu + "close\nwait 5\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        personAgainstComputer().write(dir.path());
        RunResult run = runProgram({"--data-dir", dir.path(), "--script", scriptFile(c.script)}, 60);
        ASSERT_EQ(run.status, 0) << run.logText();
        EXPECT_EQ(find(run.log, kSavedLine) >= 0, c.saved) << run.logText();
        EXPECT_EQ(StoredGame::read(dir.path()).haveInCompleteGame, c.saved);
        if (c.saved) expectResumable(dir.path());
    }
}

TEST_F(QuitSavesTest, TheScriptsCloseInAHeadlessRunSavesAsTheWindowsCloseButtonDoes) {
    TempDir dir;
    personAgainstComputer().write(dir.path());
    RunResult run = runScript(dir.path(), kToMenu + kOpenSetup + kStartGame + "wait 1\nclose\n" + kLongWait, {}, 30);
    ASSERT_EQ(run.status, 0) << run.logText();
    EXPECT_GE(find(run.log, kSavedLine), 0) << run.logText();
    expectResumable(dir.path());
}

}  // namespace
