// Playing the real program without a mouse: from the menu to an aeroplane moved on the board and
// the game saved by Home, once with the keyboard alone and once with a game controller that the
// script plugs in, each run headless from a script of keys or controller buttons only.
#include <gtest/gtest.h>

#include <string>

#include "tests/app/AppRunSupport.h"

using namespace apptest;

namespace {

// The seed gives the person (green, the first seat) a launching roll on the first throw.
const std::vector<std::string> kSeed = {"--seed", "3"};

// The person's aeroplanes that have left the hangar in the game Home saved.
int launchedGreenPlanes(const StoredGame& stored) {
    int n = 0;
    for (const PlaneState& plane : stored.players[GAME_COLOR_GREEN].planes) n += plane.routeIndex >= 0 ? 1 : 0;
    return n;
}

void expectAMovedAeroplaneSaved(const RunResult& r, const std::string& dataDir) {
    ASSERT_EQ(r.status, 0) << r.logText();
    const int game = find(r.log, "scene GameScene");
    ASSERT_GE(game, 0) << "the setup screen's Start was reached:\n" << r.logText();
    const int roll = find(r.log, "sound sound/effect_dice.mp3", game);
    ASSERT_GE(roll, 0) << "the die was rolled:\n" << r.logText();
    EXPECT_GE(find(r.log, "sound sound/effect_launch.mp3", roll), 0) << "an aeroplane took off:\n" << r.logText();
    EXPECT_GE(find(r.log, "scene MenuScene", roll), 0) << "Home went back to the menu:\n" << r.logText();
    const StoredGame stored = StoredGame::read(dataDir);
    EXPECT_TRUE(stored.haveInCompleteGame) << r.logText();
    EXPECT_GE(launchedGreenPlanes(stored), 1) << r.logText();
}

}  // namespace

TEST(KeyboardPlay, KeysAlonePlayFromTheMenuToAMovedAeroplane) {
    TempDir data;
    const std::string script =
        "wait 2.5\n"
        "key enter\n"  // the menu's Start: the focus starts on the main button
        "wait 0.5\n"
        "key enter\n"  // the setup screen's Start
        "wait 1\n"
        "key escape\n"  // the help screen of a first game closes with the back key
        "wait 0.5\n"
        "key space\n"  // the die, wherever the focus is
        "wait 2\n"
        "key enter\n"  // the aeroplane that may take off has the focus now
        "wait 3\n"
        "key escape\n"  // pause
        "wait 0.5\n"
        "key down\n"  // from Continue to Restart
        "key down\n"  // to Home
        "key enter\n"
        "wait 1\n";
    RunResult r = runScript(data.path(), script, kSeed);
    expectAMovedAeroplaneSaved(r, data.path());
    EXPECT_EQ(count(r.log, "open PauseLayer"), 1) << r.logText();
}

TEST(KeyboardPlay, AGameControllerPluggedInPlaysTheSame) {
    TempDir data;
    const std::string script =
        "wait 2.5\n"
        "pad plug\n"  // plugged in while the menu is up
        "pad a\n"     // Start
        "wait 0.5\n"
        "pad a\n"  // the setup screen's Start
        "wait 1\n"
        "pad b\n"  // B is back: the help screen closes
        "wait 0.5\n"
        "pad a\n"  // the die has the focus on the person's turn
        "wait 2\n"
        "pad a\n"  // the aeroplane
        "wait 3\n"
        "pad start\n"  // pause
        "wait 0.5\n"
        "pad down\n"
        "pad stick 0 -1\n"  // the left stick moves the focus too
        "pad stick 0 0\n"
        "pad a\n"  // Home
        "wait 1\n"
        "pad unplug\n";
    RunResult r = runScript(data.path(), script, kSeed);
    EXPECT_GE(find(r.log, "input: game controller connected: Virtual Controller"), 0) << r.logText();
    expectAMovedAeroplaneSaved(r, data.path());
    EXPECT_GE(find(r.log, "input: game controller disconnected"), 0) << r.logText();
}

TEST(KeyboardPlay, StartPausesAndContinuesAndAScriptWithoutAControllerFails) {
    TempDir data;
    RunResult r = runScript(data.path(),
                            "wait 2.5\npad plug\npad a\nwait 0.5\npad a\nwait 1\npad b\nwait 0.5\n"
                            "pad start\nwait 0.5\npad start\nwait 0.5\n",
                            kSeed);
    ASSERT_EQ(r.status, 0) << r.logText();
    const int open = find(r.log, "open PauseLayer");
    ASSERT_GE(open, 0) << r.logText();
    EXPECT_GE(find(r.log, "close PauseLayer", open), 0) << "Start again continues:\n" << r.logText();

    TempDir other;
    RunResult unplugged = runScript(other.path(), "wait 0.1\npad a\n");
    EXPECT_EQ(unplugged.status, 1) << unplugged.logText();
}
