// Fuzz entry: parseScript, the reader of the command line's --script files (reading only; the
// commands are not run).
//
// Besides surviving any text, the result must be one of the two documented shapes: either
// every line understood (no error, commands in line order, each within its documented range,
// nothing after a quit) or the first bad line reported with no commands at all.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/Script.h"
#include "engine/Director.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzsupport::silenceLog();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const ScriptParseResult result = parseScript(text);

    if (result.errorLine != 0) {
        FUZZ_CHECK(result.errorLine > 0, "error line number from 1");
        FUZZ_CHECK(!result.error.empty(), "a reported line says what is wrong");
        FUZZ_CHECK(result.commands.empty(), "nothing runs when a line is bad");
        return 0;
    }
    FUZZ_CHECK(result.error.empty(), "no reason without a line");

    int previousLine = 0;
    for (std::size_t i = 0; i < result.commands.size(); ++i) {
        const ScriptCommand& c = result.commands[i];
        FUZZ_CHECK(c.line > previousLine, "commands in line order, one per line");
        previousLine = c.line;
        switch (c.kind) {
            case ScriptCommand::Kind::Wait:
                FUZZ_CHECK(c.seconds >= 0 && c.seconds <= 86400, "wait within a day");
                break;
            case ScriptCommand::Kind::Tap:
            case ScriptCommand::Kind::Press:
            case ScriptCommand::Kind::Move:
            case ScriptCommand::Kind::Release:
                FUZZ_CHECK(c.x >= 0 && c.x <= engine::Director::kDesignWidth, "x on the design screen");
                FUZZ_CHECK(c.y >= 0 && c.y <= engine::Director::kDesignHeight, "y on the design screen");
                FUZZ_CHECK(c.finger >= 0 && c.finger <= 9, "finger numbered 0 to 9");
                break;
            case ScriptCommand::Kind::Shot:
                FUZZ_CHECK(c.path.size() > 4 && c.path.compare(c.path.size() - 4, 4, ".png") == 0,
                           "a shot names a .png file");
                break;
            case ScriptCommand::Kind::Quit: FUZZ_CHECK(i + 1 == result.commands.size(), "nothing after quit"); break;
            case ScriptCommand::Kind::Key:
                FUZZ_CHECK(
                    std::find(scriptKeyNames().begin(), scriptKeyNames().end(), c.name) != scriptKeyNames().end(),
                    "a key of the list");
                break;
            case ScriptCommand::Kind::PadButton:
                FUZZ_CHECK(std::find(scriptPadButtonNames().begin(), scriptPadButtonNames().end(), c.name) !=
                               scriptPadButtonNames().end(),
                           "a button of the list");
                break;
            case ScriptCommand::Kind::PadStick:
                FUZZ_CHECK(c.x >= -1 && c.x <= 1 && c.y >= -1 && c.y <= 1, "a stick position within -1 to 1");
                break;
            case ScriptCommand::Kind::PadPlug:
            case ScriptCommand::Kind::PadUnplug:
            case ScriptCommand::Kind::KeyBack:
            case ScriptCommand::Kind::Sync:
            case ScriptCommand::Kind::Close: break;
        }
    }
    return 0;
}
