// The program in a real window on a private X server: the fullscreen switch is remembered from
// one start to the next, and the window shows the design screen letterboxed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/app/AppRunSupport.h"
#include "tests/support/XvfbServer.h"

using namespace apptest;

namespace {

// Runs the windowed program on `display` with `script` (no --headless).
RunResult runInWindow(const std::string& display, const std::string& dataDir, const std::string& script) {
    const std::string file = dataDir + "/window.script";
    std::ofstream(file) << script;
    ::setenv("DISPLAY", display.c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The X client library and Mesa keep allocations of their own until exit; in a sanitizer
    // build the leak checker would count them against the program (its headless runs keep it on).
    ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    RunResult r = runProgram({"--data-dir", dataDir, "--window", "450x800", "--script", file}, 60);
    return r;
}

// The log line that tells how the window opened ("window WxH" and " fullscreen" when it is).
std::string windowLine(const RunResult& r) {
    for (const std::string& line : r.log) {
        if (line.rfind("window ", 0) == 0 && line.rfind("window fullscreen", 0) != 0) return line;
    }
    return "";
}

}  // namespace

TEST(DesktopWindow, FullscreenIsRememberedFromOneStartToTheNext) {
    const std::string binary = testsupport::findXvfb();
    ASSERT_FALSE(binary.empty()) << "Xvfb is not installed (scripts/deps.sh installs it)";
    testsupport::XvfbServer xvfb;
    ASSERT_TRUE(xvfb.start(binary)) << "Xvfb did not start";
    TempDir data;

    RunResult first = runInWindow(xvfb.display(), data.path(), "wait 0.5\nkey f11\nwait 0.5\n");
    ASSERT_EQ(first.status, 0) << first.logText();
    EXPECT_EQ(windowLine(first), "window 450x800") << first.logText();
    EXPECT_GE(find(first.log, "window fullscreen on"), 0) << first.logText();

    RunResult second = runInWindow(xvfb.display(), data.path(), "wait 0.5\nkey alt+enter\nwait 0.5\n");
    ASSERT_EQ(second.status, 0) << second.logText();
    EXPECT_NE(windowLine(second).find(" fullscreen"), std::string::npos) << second.logText();
    EXPECT_GE(find(second.log, "window fullscreen off"), 0) << second.logText();

    RunResult third = runInWindow(xvfb.display(), data.path(), "wait 0.5\n");
    ASSERT_EQ(third.status, 0) << third.logText();
    EXPECT_EQ(windowLine(third), "window 450x800") << third.logText();
}
