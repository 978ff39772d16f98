/*
 * Turns a script text into checked commands and plays them one after another against a backend.
 * parseScript splits each line into words and has parseLine check them, so runScript can use the
 * coordinates, names and numbers without testing them again. Touches and the back key go straight
 * to the Director's event dispatcher, while other keys and the game controller go through the
 * backend's callbacks. Input is posted first and backend.frame called afterwards, because the
 * frame delivers it. Game time advances only through those frames, each of the backend's fixed
 * interval.
 */
#include "app/Script.h"

#include <chrono>
#include <cmath>
#include <sstream>
#include <thread>

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"

namespace {

// Longest single wait a script may ask for (one day of game time).
constexpr double kMaxWaitSeconds = 86400;
// Highest finger number.
constexpr int kMaxFinger = 9;

// Splits a line into words separated by blanks.
std::vector<std::string> words(const std::string& line) {
    // Extraction skips runs of blanks, so no word is ever empty and a blank line gives an empty
    // list.
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// A finite decimal number covering the whole word.
std::optional<double> number(const std::string& word) {
    if (word.empty() || word.size() > 32) return std::nullopt;
    try {
        // stod stops at the first character it cannot use: "12abc" gives 12 with used = 2, and is
        // refused because the word has 5 characters. "inf" and "nan" are read whole and fall to
        // isfinite.
        std::size_t used = 0;
        double v = std::stod(word, &used);
        if (used != word.size() || !std::isfinite(v)) return std::nullopt;
        return v;
    } catch (...) {
        // stod throws both for a word that is no number and for one out of double's range; either
        // is simply not a number here.
        return std::nullopt;
    }
}

bool contains(const std::vector<std::string>& names, const std::string& name) {
    for (const std::string& n : names) {
        if (n == name) return true;
    }
    return false;
}

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

// The size test comes first because the subtraction would wrap around for a string shorter than
// the tail.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Parses one non-empty, non-comment line into `out`; an empty result on success, else the reason.
std::string parseLine(const std::vector<std::string>& w, ScriptCommand& out) {
    // Needs at least one word; parseScript skips blank lines before calling.
    const std::string& verb = w[0];
    // Here n counts the words after the verb, so "wait 2" has n = 1 and two words in all.
    auto needArgs = [&](std::size_t n, const char* usage) -> std::string {
        return w.size() == n + 1 ? std::string() : std::string("expected: ") + usage;
    };
    if (verb == "wait") {
        if (auto e = needArgs(1, "wait SECONDS"); !e.empty()) return e;
        auto s = number(w[1]);
        if (!s || *s < 0 || *s > kMaxWaitSeconds) return "wait needs seconds from 0 to 86400, not '" + w[1] + "'";
        out.kind = ScriptCommand::Kind::Wait;
        out.seconds = *s;
        return {};
    }
    if (verb == "tap" || verb == "press" || verb == "move" || verb == "release") {
        if (w.size() != 3 && w.size() != 4) return "expected: " + verb + " X Y [FINGER]";
        auto x = number(w[1]);
        auto y = number(w[2]);
        const engine::Size design(engine::Director::kDesignWidth, engine::Director::kDesignHeight);
        // Both edges are allowed, so 0 and the full width or height still count as on the screen.
        if (!x || !y || *x < 0 || *y < 0 || *x > design.width || *y > design.height) {
            return "a point on the 750 x 1334 design screen is needed, not '" + w[1] + " " + w[2] + "'";
        }
        out.kind = verb == "tap"     ? ScriptCommand::Kind::Tap
                   : verb == "press" ? ScriptCommand::Kind::Press
                   : verb == "move"  ? ScriptCommand::Kind::Move
                                     : ScriptCommand::Kind::Release;
        out.x = static_cast<float>(*x);
        out.y = static_cast<float>(*y);
        if (w.size() == 4) {
            auto finger = number(w[3]);
            // The range is tested before the cast, so the value is known to fit an int; 1.5 is
            // then refused because it casts to 1.
            if (!finger || *finger < 0 || *finger > kMaxFinger || *finger != static_cast<int>(*finger)) {
                return "a finger is numbered 0 to 9, not '" + w[3] + "'";
            }
            out.finger = static_cast<int>(*finger);
        }
        return {};
    }
    if (verb == "key") {
        if (w.size() != 2) return "expected: key NAME";
        // Handled before the name list, which does not hold "back": this key is posted to the
        // dispatcher and needs no backend device.
        if (w[1] == "back") {
            out.kind = ScriptCommand::Kind::KeyBack;
            return {};
        }
        if (!contains(scriptKeyNames(), w[1])) return "unknown key '" + w[1] + "' (" + joined(scriptKeyNames()) + ")";
        out.kind = ScriptCommand::Kind::Key;
        out.name = w[1];
        return {};
    }
    if (verb == "pad") {
        // The stick is the one pad command with four words, so it is matched before the two-word
        // check; "pad stick 1" falls through to the usage message.
        if (w.size() == 4 && w[1] == "stick") {
            auto x = number(w[2]);
            auto y = number(w[3]);
            if (!x || !y || *x < -1 || *x > 1 || *y < -1 || *y > 1) {
                return "a stick position from -1 to 1 is needed, not '" + w[2] + " " + w[3] + "'";
            }
            out.kind = ScriptCommand::Kind::PadStick;
            out.x = static_cast<float>(*x);
            out.y = static_cast<float>(*y);
            return {};
        }
        if (w.size() != 2) return "expected: pad plug, pad unplug, pad BUTTON or pad stick X Y";
        if (w[1] == "plug" || w[1] == "unplug") {
            out.kind = w[1] == "plug" ? ScriptCommand::Kind::PadPlug : ScriptCommand::Kind::PadUnplug;
            return {};
        }
        if (!contains(scriptPadButtonNames(), w[1])) {
            return "unknown button '" + w[1] + "' (" + joined(scriptPadButtonNames()) + ")";
        }
        out.kind = ScriptCommand::Kind::PadButton;
        out.name = w[1];
        return {};
    }
    if (verb == "shot") {
        if (auto e = needArgs(1, "shot FILE.png"); !e.empty()) return e;
        // The length test refuses a bare ".png", which has the right ending but no name.
        if (!endsWith(w[1], ".png") || w[1].size() <= 4) return "a shot is written to a FILE.png, not '" + w[1] + "'";
        out.kind = ScriptCommand::Kind::Shot;
        out.path = w[1];
        return {};
    }
    if (verb == "sync" || verb == "quit" || verb == "close") {
        if (w.size() != 1) return verb + " takes nothing after it";
        out.kind = verb == "sync"    ? ScriptCommand::Kind::Sync
                   : verb == "close" ? ScriptCommand::Kind::Close
                                     : ScriptCommand::Kind::Quit;
        return {};
    }
    return "unknown command '" + verb + "'";
}

// Only hands the touch to the dispatcher; the caller must run a frame afterwards. The finger
// number is the touch id, so a press, its moves and its release must carry the same one.
void post(engine::TouchPhase phase, const ScriptCommand& c) {
    engine::Director::getInstance()->getEventDispatcher()->postTouch(phase, c.finger, engine::Vec2(c.x, c.y));
}

// A key or game controller command: the device's change, then its frames.
bool runDeviceCommand(const ScriptCommand& c, const ScriptBackend& backend) {
    const float dt = backend.frameInterval;
    switch (c.kind) {
        case ScriptCommand::Kind::Key:
            // Press and release both go out before the single frame. A missing callback or a
            // refused press returns false before any frame has run.
            if (!backend.key || !backend.key(c.name, true) || !backend.key(c.name, false)) return false;
            backend.frame(dt);
            return true;
        case ScriptCommand::Kind::PadPlug:
        case ScriptCommand::Kind::PadUnplug:
            if (!backend.padPlug || !backend.padPlug(c.kind == ScriptCommand::Kind::PadPlug)) return false;
            backend.frame(dt);
            return true;
        case ScriptCommand::Kind::PadButton:
            // The button is held for one whole frame and released for another, so code that looks
            // at its state once a frame sees both. If the release is refused, the first frame has
            // already run.
            if (!backend.padButton || !backend.padButton(c.name, true)) return false;
            backend.frame(dt);
            if (!backend.padButton(c.name, false)) return false;
            backend.frame(dt);
            return true;
        case ScriptCommand::Kind::PadStick:
            if (!backend.padStick || !backend.padStick(c.x, c.y)) return false;
            backend.frame(dt);
            return true;
        default: return false;
    }
}

}  // namespace

// The parser both checks names against this list and prints it in its error message, so a key
// added here is accepted at once, but the backend's key callback must know it too.
const std::vector<std::string>& scriptKeyNames() {
    static const std::vector<std::string> names = {"escape", "backspace", "tab",      "shift+tab", "up",
                                                   "down",   "left",      "right",    "enter",     "space",
                                                   "pause",  "f11",       "alt+enter"};
    return names;
}

const std::vector<std::string>& scriptPadButtonNames() {
    static const std::vector<std::string> names = {"a", "b", "x", "y", "start", "back", "up", "down", "left", "right"};
    return names;
}

// Counts every line, blank ones and comments included, so that the reported number matches the
// file. On success errorLine stays 0, which callers take as the sign that the commands can be run.
ScriptParseResult parseScript(const std::string& text) {
    ScriptParseResult result;
    std::istringstream in(text);
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> w = words(line);
        // The empty test guards w[0]. A comment must start its line: in "wait 1 #x" the last word
        // counts as an argument and the line is refused.
        if (w.empty() || w[0][0] == '#') continue;
        ScriptCommand command;
        command.line = lineNumber;
        std::string error = parseLine(w, command);
        if (!error.empty()) {
            result.errorLine = lineNumber;
            result.error = error;
            // Drops the commands already read, so a script with an error never runs in part.
            result.commands.clear();
            return result;
        }
        result.commands.push_back(command);
        // Reading ends at quit, so the lines after it are neither checked nor kept.
        if (command.kind == ScriptCommand::Kind::Quit) break;
    }
    return result;
}

int runScript(const std::vector<ScriptCommand>& commands, const ScriptBackend& backend) {
    const float dt = backend.frameInterval;
    engine::EventDispatcher* input = engine::Director::getInstance()->getEventDispatcher();
    for (const ScriptCommand& c : commands) {
        if (engine::Director::getInstance()->isEnded()) break;  // the game itself ended the program
        switch (c.kind) {
            case ScriptCommand::Kind::Wait: {
                // Rounds to the nearest whole frame: at 0.02 s a frame, "wait 1" is 50 frames,
                // while "wait 0.005" is a quarter of a frame and runs none. The interval must be
                // above zero.
                const long frames = std::lround(c.seconds / dt);
                // The end is checked before each frame, so a game that closes during a long wait
                // stops it there.
                for (long i = 0; i < frames && !engine::Director::getInstance()->isEnded(); ++i) backend.frame(dt);
                break;
            }
            case ScriptCommand::Kind::Tap:
                // Down and up are posted in separate frames, so the game runs one frame with the
                // finger on the screen.
                post(engine::TouchPhase::Began, c);
                backend.frame(dt);
                post(engine::TouchPhase::Ended, c);
                backend.frame(dt);
                break;
            case ScriptCommand::Kind::Press:
                post(engine::TouchPhase::Began, c);
                backend.frame(dt);
                break;
            case ScriptCommand::Kind::Move:
                post(engine::TouchPhase::Moved, c);
                backend.frame(dt);
                break;
            case ScriptCommand::Kind::Release:
                post(engine::TouchPhase::Ended, c);
                backend.frame(dt);
                break;
            case ScriptCommand::Kind::KeyBack:
                input->postKey(engine::KeyCode::KEY_BACK, true);
                input->postKey(engine::KeyCode::KEY_BACK, false);
                backend.frame(dt);
                break;
            case ScriptCommand::Kind::Key:
            case ScriptCommand::Kind::PadPlug:
            case ScriptCommand::Kind::PadUnplug:
            case ScriptCommand::Kind::PadButton:
            case ScriptCommand::Kind::PadStick:
                // A failed device command ends the run with status 1, and the remaining commands
                // are not played.
                if (!runDeviceCommand(c, backend)) {
                    engine::logf("script line %d: the %s could not be done here", c.line,
                                 c.kind == ScriptCommand::Kind::Key ? "key" : "game controller command");
                    return 1;
                }
                break;
            case ScriptCommand::Kind::Shot:
                // Runs no frame, so the picture shows the state the earlier commands left and game
                // time stands still.
                if (!backend.shot || !backend.shot(c.path)) {
                    engine::logf("script line %d: the shot %s could not be written", c.line, c.path.c_str());
                    return 1;
                }
                break;
            case ScriptCommand::Kind::Sync: {
                // Completions are delivered as they arrive (no game time passes), so a finished
                // configuration load can start its picture downloads and the wait covers them too.
                const auto start = std::chrono::steady_clock::now();
                auto elapsed = [&] {
                    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                };
                engine::HttpClient& http = engine::HttpClient::getInstance();
                while (http.inFlightCount() > 0 && elapsed() < backend.syncLimitSeconds) {
                    // Sleeps only when nothing was delivered, which keeps the wait from spinning.
                    // After a delivery the count is looked at again straight away, since the
                    // callback may have started another request.
                    if (engine::MainThreadQueue::getInstance().drain() == 0) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    }
                }
                // Giving up is only logged: the script goes on and the exit status is not
                // affected.
                if (http.inFlightCount() > 0) {
                    engine::logf("script line %d: sync gave up after %.0f s with %zu requests in flight", c.line,
                                 backend.syncLimitSeconds, http.inFlightCount());
                }
                backend.frame(dt);
                break;
            }
            case ScriptCommand::Kind::Close:
                // The callback may only queue the request, as a window's close event does, so the
                // frame after it lets the game act on it. Once the Director has ended, the check
                // at the top of the loop skips the remaining commands.
                if (backend.close) backend.close();
                backend.frame(dt);
                break;
            case ScriptCommand::Kind::Quit: return 0;
        }
    }
    return 0;
}
