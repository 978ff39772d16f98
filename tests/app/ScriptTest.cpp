// The script reader: every command of the script language, and the lines it refuses with their
// line numbers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Script.h"

namespace {

using Kind = ScriptCommand::Kind;

// The script text also holds forms that must be tolerated: spaces around a command, a Windows line
// ending, a wait of zero, and the largest coordinates and finger number.
TEST(Script, ReadsEveryCommandWithItsArgumentsAndLineNumber) {
    const std::string text =
        "# a comment\n"
        "\n"
        "wait 2.5\n"
        "tap 375 667\n"
        "  press 10 20  \n"
        "move 30.5 40\n"
        "release 750 1334\n"
        "key back\n"
        "shot out/menu.png\r\n"
        "sync\n"
        "wait 0\n"
        "press 100 200 1\n"
        "release 100 200 9\n"
        "close\n"
        "quit\n";
    ScriptParseResult r = parseScript(text);
    ASSERT_EQ(r.errorLine, 0) << r.error;
    struct Expected {
        Kind kind;
        int line;
    };
    const std::vector<Expected> expected = {
        {Kind::Wait, 3},     {Kind::Tap, 4},    {Kind::Press, 5}, {Kind::Move, 6},  {Kind::Release, 7},
        {Kind::KeyBack, 8},  {Kind::Shot, 9},   {Kind::Sync, 10}, {Kind::Wait, 11}, {Kind::Press, 12},
        {Kind::Release, 13}, {Kind::Close, 14}, {Kind::Quit, 15}};
    // Guards the indexing in the loop and in the checks below it.
    ASSERT_EQ(r.commands.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(r.commands[i].kind, expected[i].kind) << "command " << i;
        EXPECT_EQ(r.commands[i].line, expected[i].line) << "command " << i;
    }
    EXPECT_DOUBLE_EQ(r.commands[0].seconds, 2.5);
    EXPECT_FLOAT_EQ(r.commands[1].x, 375);
    EXPECT_FLOAT_EQ(r.commands[1].y, 667);
    EXPECT_FLOAT_EQ(r.commands[3].x, 30.5f);
    // The line ends in "\r\n"; the carriage return must not become part of the file name.
    EXPECT_EQ(r.commands[6].path, "out/menu.png");
    // The finger number: 0 when left out.
    const int fingers[] = {0, 0, 0, 0};
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(r.commands[i].finger, fingers[i - 1]) << "command " << i;
    EXPECT_EQ(r.commands[9].finger, 1);
    EXPECT_EQ(r.commands[10].finger, 9);
}

// The third line would be refused as an unknown command if it were read, so an errorLine of 0
// shows that reading stopped at quit.
TEST(Script, NothingAfterQuitIsRead) {
    ScriptParseResult r = parseScript("wait 1\nquit\nthis is not a command\n");
    EXPECT_EQ(r.errorLine, 0);
    ASSERT_EQ(r.commands.size(), 2u);
    EXPECT_EQ(r.commands.back().kind, Kind::Quit);
}

TEST(Script, ALineThatCannotBeUnderstoodIsReportedWithItsNumberAndNothingIsKept) {
    struct Case {
        const char* line;
        // Printed only when a case fails; it is not compared with the parser's own message, which
        // just has to be non-empty.
        const char* why;
    };
    // Several cases sit one step outside a limit: 751 and 1335 are refused where the test above
    // accepts 750 and 1334, and finger 10 where it accepts 9.
    const Case cases[] = {
        {"jump 1 2", "unknown command"},
        {"wait", "wait needs its seconds"},
        {"wait soon", "seconds are a number"},
        {"wait -1", "no negative waits"},
        {"wait 1e9", "a wait of more than a day"},
        {"wait nan", "not a number"},
        {"wait 1 2", "one argument only"},
        {"tap 375", "a point needs two coordinates"},
        {"tap 375 667 10", "fingers go to 9"},
        {"press 375 667 -1", "no negative finger"},
        {"move 375 667 1.5", "a finger is a whole number"},
        {"release 375 667 one", "a finger is a number"},
        {"tap 375 667 1 2", "one finger only"},
        {"close now", "close takes nothing"},
        {"tap -1 10", "left of the screen"},
        {"tap 751 10", "right of the screen"},
        {"move 10 1335", "above the screen"},
        {"press x y", "coordinates are numbers"},
        {"tap 1,5 2", "a comma is no decimal point"},
        {"key home", "a key the game does not use"},
        {"key tab tab", "one key a line"},
        {"pad", "pad needs what to do"},
        {"pad z", "a button the controller has not"},
        {"pad stick 2 0", "the stick goes from -1 to 1"},
        {"pad stick 0", "the stick needs two numbers"},
        {"pad a b", "one button a line"},
        {"key", "key needs a name"},
        {"shot", "shot needs a file"},
        {"shot menu.jpg", "only PNG files"},
        {"shot .png", "a file name before .png"},
        {"sync now", "sync takes nothing"},
        {"quit now", "quit takes nothing"},
        {"Wait 1", "commands are lower case"},
    };
    for (const Case& c : cases) {
        const std::string text = std::string("# header\nwait 1\n") + c.line + "\nwait 2\n";
        ScriptParseResult r = parseScript(text);
        EXPECT_EQ(r.errorLine, 3) << c.line << " (" << c.why << ")";
        EXPECT_FALSE(r.error.empty()) << c.line;
        EXPECT_TRUE(r.commands.empty()) << c.line;
    }
}

TEST(Script, ReadsTheKeyboardAndGameControllerCommands) {
    ScriptParseResult r =
        parseScript("key tab\nkey shift+tab\nkey alt+enter\nkey back\npad plug\npad a\npad stick -1 0.5\npad unplug\n");
    ASSERT_EQ(r.errorLine, 0) << r.error;
    // "key back" has a kind of its own, while the other keys share Kind::Key and are told apart by
    // name, modifiers included.
    const std::vector<Kind> kinds = {Kind::Key,     Kind::Key,       Kind::Key,      Kind::KeyBack,
                                     Kind::PadPlug, Kind::PadButton, Kind::PadStick, Kind::PadUnplug};
    ASSERT_EQ(r.commands.size(), kinds.size());
    for (std::size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(r.commands[i].kind, kinds[i]) << "command " << i;
    EXPECT_EQ(r.commands[0].name, "tab");
    EXPECT_EQ(r.commands[1].name, "shift+tab");
    EXPECT_EQ(r.commands[5].name, "a");
    // The stick's position uses the same x and y fields as a touch point, but with a range of -1
    // to 1.
    EXPECT_FLOAT_EQ(r.commands[6].x, -1);
    EXPECT_FLOAT_EQ(r.commands[6].y, 0.5f);
    // Every listed name is read back as itself.
    for (const std::string& name : scriptKeyNames()) {
        ScriptParseResult one = parseScript("key " + name + "\n");
        // A refused line leaves no commands, so commands[0] may be read only after this check.
        ASSERT_EQ(one.errorLine, 0) << name;
        EXPECT_EQ(one.commands[0].name, name);
    }
    for (const std::string& name : scriptPadButtonNames()) {
        ScriptParseResult one = parseScript("pad " + name + "\n");
        ASSERT_EQ(one.errorLine, 0) << name;
        EXPECT_EQ(one.commands[0].name, name);
    }
}

// A backend that records what the device commands asked for, frame by frame.
struct DeviceRecorder {
    std::vector<std::string> events;
    // When set, the device callbacks still record the request and then report failure, so a test
    // can see which request was the last one made.
    bool refuse = false;
    // The callbacks hold a pointer to this recorder, so it must outlive the returned backend and
    // stay where it is.
    ScriptBackend backend() {
        ScriptBackend b;
        b.frame = [this](float) { events.push_back("frame"); };
        b.key = [this](const std::string& n, bool down) {
            events.push_back("key " + n + (down ? " down" : " up"));
            return !refuse;
        };
        b.padButton = [this](const std::string& n, bool down) {
            events.push_back("pad " + n + (down ? " down" : " up"));
            return !refuse;
        };
        b.padPlug = [this](bool plugged) {
            events.push_back(plugged ? "plug" : "unplug");
            return !refuse;
        };
        b.padStick = [this](float x, float y) {
            // Scaled by ten and cut to whole numbers to keep the text short and exact: -1 becomes
            // "-10" and 0.5 becomes "5".
            events.push_back("stick " + std::to_string(static_cast<int>(x * 10)) + " " +
                             std::to_string(static_cast<int>(y * 10)));
            return !refuse;
        };
        return b;
    }
};

TEST(Script, DeviceCommandsDriveTheDevicesAndRunTheirFrames) {
    ScriptParseResult r = parseScript("pad plug\nkey enter\npad a\npad stick 0 -1\n");
    ASSERT_EQ(r.errorLine, 0) << r.error;
    DeviceRecorder rec;
    EXPECT_EQ(runScript(r.commands, rec.backend()), 0);
    // A key goes down and up before a single frame runs, whereas a controller button is held for
    // one frame and gets another after its release. Plugging in and moving the stick take one
    // frame each.
    const std::vector<std::string> expected = {"plug",  "frame",       "key enter down", "key enter up",
                                               "frame", "pad a down",  "frame",          "pad a up",
                                               "frame", "stick 0 -10", "frame"};
    EXPECT_EQ(rec.events, expected);

    // A device that cannot do it (no controller plugged in) ends the run with status 1.
    DeviceRecorder refusing;
    refusing.refuse = true;
    ScriptParseResult two = parseScript("pad a\nwait 1\n");
    EXPECT_EQ(runScript(two.commands, refusing.backend()), 1);
    // The run stops at the refused press: no frame, no release of the button and no wait follow
    // it.
    EXPECT_EQ(refusing.events, (std::vector<std::string>{"pad a down"}));
    // A backend without devices refuses them the same way.
    ScriptBackend bare;
    // Only the frame callback is set, so runScript has to cope with an absent key callback and
    // return 1 instead of calling it.
    bare.frame = [](float) {};
    EXPECT_EQ(runScript(parseScript("key tab\n").commands, bare), 1);
}

}  // namespace
