// The engine log's escaping of outside text: control characters, invalid UTF-8 and the cut at
// the stated length, and a host call whose arguments carry forged lines still giving one line.
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/HostMethods.h"
#include "tests/engine/EngineTestSupport.h"

namespace {

using enginetest::LogCapture;

TEST(EscapeForLog, Table) {
    const struct {
        const char* name;
        // A std::string with an explicit length is needed for the NUL case, where a plain C string
        // would end after "a". The literal with "31m" is split because the digits would otherwise
        // be read as part of the hex escape.
        std::string text;
        std::string escaped;
    } cases[] = {
        {"plain", "Try our kite game", "Try our kite game"},
        {"empty", "", ""},
        {"line breaks", "a\nb\r\nc", "a\\nb\\r\\nc"},
        {"tab", "a\tb", "a\\tb"},
        {"terminal escape", "\x1b[2Jred", "\\x1b[2Jred"},
        {"NUL and DEL", std::string("a\0b\x7f", 4), "a\\x00b\\x7f"},
        {"other C0", "\x01\x1f", "\\x01\\x1f"},
        {"quote and backslash", "say \"hi\" \\n", "say \\\"hi\\\" \\\\n"},
        {"UTF-8 kept", "\xe5\x9b\xbe\xe7\x89\x87 \xe2\x9c\x88", "\xe5\x9b\xbe\xe7\x89\x87 \xe2\x9c\x88"},
        {"C1 control in UTF-8",
         "a\xc2\x9b"
         "31m",
         "a\\u009b31m"},
        {"next line in UTF-8", "a\xc2\x85z", "a\\u0085z"},
        {"line and paragraph separators", "a\xe2\x80\xa8z\xe2\x80\xa9", "a\\u2028z\\u2029"},
        {"stray continuation byte", "a\x80z", "a\\x80z"},
        {"lone lead byte", "a\xe5z", "a\\xe5z"},
        {"overlong slash", "\xc0\xaf", "\\xc0\\xaf"},
        {"surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(engine::escapeForLog(c.text), c.escaped) << c.name;
    }
}

TEST(EscapeForLog, CutsAtTheLimitWithoutSplittingACharacter) {
    const std::string longText(engine::kLogTextLimit + 50, 'x');
    // The suffix counts the input bytes left out: 50 over the limit gives "[+50 bytes]". A text of
    // exactly the limit gets no suffix.
    EXPECT_EQ(engine::escapeForLog(longText), std::string(engine::kLogTextLimit, 'x') + "...[+50 bytes]");
    EXPECT_EQ(engine::escapeForLog(std::string(engine::kLogTextLimit, 'y')), std::string(engine::kLogTextLimit, 'y'));

    const struct {
        const char* name;
        std::string text;
        // The limit counts input bytes, not output characters. In "ab" plus a three-byte
        // character, a limit of 3 falls inside the character, so the cut moves back to 2 and 3
        // bytes are reported. Two line breaks use up a limit of 2 though they print as four
        // characters.
        std::size_t limit;
        std::string escaped;
    } cases[] = {
        {"inside a three-byte character", "ab\xe5\x9b\xbe", 3, "ab...[+3 bytes]"},
        {"after the character", "ab\xe5\x9b\xbe", 5, "ab\xe5\x9b\xbe"},
        {"escapes count the bytes they stand for", "\n\n\n\n", 2, "\\n\\n...[+2 bytes]"},
        {"zero", "abc", 0, "...[+3 bytes]"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(engine::escapeForLog(c.text, c.limit), c.escaped) << c.name;
    }
}

TEST(EscapeForLog, AHostCallWithAForgedTitleIsOneLogLine) {
    engine::HostMethods reg;
    const std::string cls = "com/quillbird/playbridge/QBPlatformHandler";
    const std::string sig = "(Ljava/lang/String;Ljava/lang/String;Z)V";
    reg.registerStaticMethod(cls, "showWebDialog", sig, [](const engine::HostArgs&) { return engine::HostResult{}; });
    LogCapture log;
    // The observer turns each host call into one log line, so the line count below shows whether
    // an argument managed to break it.
    reg.addCallObserver([](const engine::HostCallRecord& call) { engine::logLine(engine::describeHostCall(call)); });
    // The title holds a line break followed by what looks like a second host call, then a carriage
    // return and terminal sequences.
    const std::string title = "Sale!\nhost openWebUrl \"https://evil.example\"\r\x1b[2J\x1b]0;owned\x07";
    reg.callStaticVoidMethod(cls, "showWebDialog", sig, {title, std::string("https://maker.example/\n"), false});

    // Stops the test before lines[0] is read from an empty list.
    ASSERT_EQ(log.lines.size(), 1u);
    const std::string& line = log.lines[0];
    // The line has the method name without its class, then the arguments in order: texts quoted
    // and escaped, the bool as a bare word.
    EXPECT_EQ(
        line,
        "host showWebDialog \"Sale!\\nhost openWebUrl \\\"https://evil.example\\\"\\r\\x1b[2J\\x1b]0;owned\\x07\" "
        "\"https://maker.example/\\n\" false");
    // Without the cast, a platform with signed char would see bytes from 0x80 up as negative, and
    // so as below 0x20.
    for (char c : line) EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7f) << "raw control byte";
}

}  // namespace
