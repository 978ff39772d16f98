// Scripts: a file of commands, one a line, that drives the game as a player would, on the
// virtual clock at full speed (no real waiting, except `sync`).
//
//   # comment                  ignored, as are empty lines
//   wait S                     advance S seconds of game time, in frames of the frame interval
//   tap X Y [FINGER]           touch down, then up, at design coordinates (750 x 1334, origin at
//                              the lower left, y up): two frames
//   press X Y [FINGER] / move X Y [FINGER] / release X Y [FINGER]
//                              one touch in steps (a swipe), one frame each
//                              FINGER (0 to 9, 0 when left out) numbers the finger, so that two
//                              fingers can be down at once: press 100 200 0, press 300 200 1, ...
//   key back                   the back key pressed and released, one frame
//   key NAME                   a keyboard key pressed and released as the keyboard sends it, one
//                              frame: escape, backspace, tab, shift+tab, up, down, left, right,
//                              enter, space, pause, f11, alt+enter
//   pad plug / pad unplug      plug the script's game controller in or pull it out, one frame
//   pad BUTTON                 press and release a button of it, two frames: a, b, x, y, start,
//                              back, up, down, left, right (the d-pad)
//   pad stick X Y              move its left stick to X, Y (each from -1 to 1, y up), one frame
//   close                      close the program as the window's close button does (a game in
//                              progress is saved); the run ends
//   shot FILE.png              write the current picture to a PNG file (relative to the working
//                              directory)
//   sync                       wait in real time (at most 20 s) until no HTTP request is in flight,
//                              delivering completions as they arrive, then run one frame
//   quit                       end the run (the end of the file does the same)
//
// The whole file is read before anything runs: a line that cannot be understood is reported
// with its line number and nothing runs.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct ScriptCommand {
    enum class Kind {
        Wait,
        Tap,
        Press,
        Move,
        Release,
        KeyBack,
        Key,
        PadPlug,
        PadUnplug,
        PadButton,
        PadStick,
        Shot,
        Sync,
        Close,
        Quit
    };
    Kind kind = Kind::Wait;
    int line = 0;        // line number in the file, from 1
    double seconds = 0;  // Wait
    float x = 0, y = 0;  // Tap, Press, Move, Release; PadStick (-1 to 1)
    int finger = 0;      // Tap, Press, Move, Release: the touch id
    std::string path;    // Shot
    std::string name;    // Key, PadButton
};

// The key names of `key NAME` and the button names of `pad BUTTON`.
const std::vector<std::string>& scriptKeyNames();
const std::vector<std::string>& scriptPadButtonNames();

struct ScriptParseResult {
    std::vector<ScriptCommand> commands;
    int errorLine = 0;  // 0 when every line was understood
    std::string error;  // what is wrong with that line
};

// Reads a script text. Stops at the first line that cannot be understood.
ScriptParseResult parseScript(const std::string& text);

// What the runner needs from the backend it drives.
struct ScriptBackend {
    // Runs one frame of `dt` seconds (input posted before it is delivered in it).
    std::function<void(float dt)> frame;
    // Writes the current picture to `path`; false when that failed.
    std::function<bool(const std::string& path)> shot;
    // The input devices the key and pad commands drive; each gives false when it cannot do it
    // (the command then fails). A key or button by its script name, pressed or released:
    std::function<bool(const std::string& name, bool down)> key;
    std::function<bool(const std::string& name, bool down)> padButton;
    // Plugs the game controller in (true) or pulls it out (false).
    std::function<bool(bool plugged)> padPlug;
    // The left stick at x, y (-1 to 1, y up).
    std::function<bool(float x, float y)> padStick;
    // Asks the program to close as the window's close button does (one frame follows).
    std::function<void()> close;
    // Seconds per frame.
    float frameInterval = 0.02f;
    // Longest real-time wait of `sync`.
    double syncLimitSeconds = 20;
};

// Runs the commands; returns the process exit status: 0 when the script ran to its end or to
// `quit`, 1 when a command failed (a shot that could not be written, a device command the backend
// could not do; logged with the line number).
int runScript(const std::vector<ScriptCommand>& commands, const ScriptBackend& backend);
