/*
 * Checks the QBTools helpers with tables of inputs and expected results. The encoder is compared
 * with published vectors and with a second encoder written here, then its output is decoded again,
 * so an error shared by both directions still shows. The cipher, number and text helpers are
 * pinned to exact results, including embedded NUL bytes, truncated UTF-8 and empty input. The
 * tables record how the functions behave at such edges, so a changed expectation means a change
 * for callers and, for encoded or encrypted text, for stored data.
 */
#include "data/QBTools.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <string>
#include <vector>

#include "engine/Language.h"
#include "engine/Log.h"
#include "tests/support/LogCapture.h"

namespace {

using namespace std::string_literals;

// The RFC 4648 alphabet; test vectors written in it are translated to ours symbol by symbol.
constexpr std::string_view kStandardAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// A symbol keeps its index and changes only its alphabet. The padding sign is in neither lookup
// and passes through as it is.
std::string fromStandard(std::string_view standard) {
    std::string out;
    for (char c : standard) {
        const std::size_t i = kStandardAlphabet.find(c);
        out.push_back(i == std::string_view::npos ? c : QBTools::kEncodeAlphabet[i]);
    }
    return out;
}

// An independent encoder: a bit accumulator emitting six bits at a time.
std::string referenceEncode(const std::string& bytes) {
    std::string out;
    // acc is never cleared and its old bits run off the top. That does no harm: at most 4 bits are
    // left over when 8 more arrive, so only the lowest 12 are ever read.
    unsigned acc = 0;
    int bits = 0;
    for (unsigned char b : bytes) {
        acc = (acc << 8) | b;
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out.push_back(QBTools::kEncodeAlphabet[(acc >> bits) & 63u]);
        }
    }
    // After the last byte 2 or 4 bits may be left, and zeros on the right fill them up to six. For
    // "f" (01100110) the first symbol is 011001 = 25, and the remaining 10 becomes 100000 = 32.
    if (bits > 0) out.push_back(QBTools::kEncodeAlphabet[(acc << (6 - bits)) & 63u]);
    while (out.size() % 4 != 0) out.push_back('=');
    return out;
}

using testsupport::LogCapture;

// --- qbEncodeData / qbDecodeData ---------------------------------------------------------

TEST(QBToolsEncode, RfcVectorsInOurAlphabet) {
    const struct {
        std::string input;
        std::string_view standard;
    } cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        const std::string encoded = QBTools::qbEncodeData(c.input);
        EXPECT_EQ(encoded, fromStandard(c.standard));
        // Decoding is checked against the input itself, which also shows that the padding adds no
        // extra bytes.
        EXPECT_EQ(QBTools::qbDecodeData(encoded), c.input);
    }
}

TEST(QBToolsEncode, StoredFlagTextsAreFixed) {
    // These texts sit in players' settings stores; the alphabet must never change.
    EXPECT_EQ(QBTools::qbEncodeData("0"s), "9K==");
    // '0' is 0x30 and '1' is 0x31. Their top six bits are the same, so both texts start with the
    // same symbol and differ only in the second.
    EXPECT_EQ(QBTools::qbEncodeData("1"s), "9L==");
    EXPECT_EQ(QBTools::qbEncodeData("Man"s), "YNWF");
}

TEST(QBToolsEncode, LengthsZeroToFivePadToGroupsOfFour) {
    // Each symbol carries six bits, so 4 bytes are 32 bits and need 6 symbols, with 2 padding
    // signs to reach 8 characters.
    const struct {
        std::size_t length;
        std::size_t symbols;
        std::size_t padding;
    } cases[] = {{0, 0, 0}, {1, 2, 2}, {2, 3, 1}, {3, 4, 0}, {4, 6, 2}, {5, 7, 1}};
    // Holds a zero byte and bytes above 0x7F, and the s suffix keeps the zero byte from ending the
    // string.
    const std::string source = "\x00\xff\x80\x7f\x01"s;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        const std::string input = source.substr(0, c.length);
        const std::string encoded = QBTools::qbEncodeData(input);
        ASSERT_EQ(encoded.size(), c.symbols + c.padding);
        // The first padding sign must come right after the last symbol, and without padding there
        // must be none anywhere.
        EXPECT_EQ(encoded.find('='), c.padding ? c.symbols : std::string::npos);
        EXPECT_EQ(encoded.substr(c.symbols), std::string(c.padding, '='));
        EXPECT_EQ(encoded, referenceEncode(input));
        EXPECT_EQ(QBTools::qbDecodeData(encoded), input);
    }
}

TEST(QBToolsEncode, EveryByteValueRoundTripsInEveryGroupPosition) {
    for (int v = 0; v < 256; ++v) {
        const char b = static_cast<char>(v);
        // Puts the byte first, second and third in a group of three; the last form carries it over
        // into a second group.
        for (const std::string& input : {std::string(1, b), "x"s + b, "xy"s + b, "xyz"s + b + b}) {
            const std::string encoded = QBTools::qbEncodeData(input);
            ASSERT_EQ(encoded, referenceEncode(input)) << "byte " << v;
            ASSERT_EQ(QBTools::qbDecodeData(encoded), input) << "byte " << v;
        }
    }
    std::string all;
    for (int v = 0; v < 256; ++v) all.push_back(static_cast<char>(v));
    EXPECT_EQ(QBTools::qbDecodeData(QBTools::qbEncodeData(all)), all);
}

TEST(QBToolsEncode, PointerFormEncodesExactlyTheGivenBytes) {
    const unsigned char bytes[] = {'a', 0, 'b', 'c'};
    // The length decides and not a terminator: the zero byte is encoded and the fourth byte, 'c',
    // is left out. A null pointer is fine with length 0.
    EXPECT_EQ(QBTools::qbEncodeData(bytes, 3), referenceEncode("a\0b"s));
    EXPECT_EQ(QBTools::qbEncodeData(nullptr, 0), "");
}

TEST(QBToolsDecode, StopsAtPaddingForeignCharacterOrLeftOver) {
    const std::string abc = QBTools::qbEncodeData("abc"s);  // four symbols
    const std::string ab = QBTools::qbEncodeData("ab"s);    // three symbols and "="
    const std::string a = QBTools::qbEncodeData("a"s);      // two symbols and "=="
    // Decoding keeps what it has when it meets the first character outside the alphabet. Three
    // symbols hold 18 bits and give two bytes, two symbols give one, and a single symbol has only
    // six bits and gives nothing. Hence a full group, three symbols and "*" decode to "abcab", and
    // the text after the "*" is not read.
    const struct {
        const char* what;
        std::string text;
        std::string decoded;
    } cases[] = {
        {"empty", "", ""},
        {"text after padding is ignored", a + abc, "a"},
        {"a second group after one =", ab + abc, "ab"},
        {"starts with =", "=" + abc, ""},
        {"foreign char ends a full group", abc + "!" + abc, "abc"},
        {"foreign char mid group", abc + abc.substr(0, 3) + "*" + abc, "abcab"},
        {"white space is foreign", abc.substr(0, 2) + " " + abc, "a"},
        {"one left-over symbol yields nothing", abc + abc.substr(0, 1), "abc"},
        {"two left-over symbols", abc + abc.substr(0, 2), "abca"},
        {"three left-over symbols", abc + abc.substr(0, 3), "abcab"},
        {"single symbol", abc.substr(0, 1), ""},
        {"no padding needed to decode", ab.substr(0, 3), "ab"},
        {"standard-only symbols are foreign", "+/+/", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(QBTools::qbDecodeData(c.text), c.decoded);
    }
}

// --- qbEncrypt / qbDecrypt ---------------------------------------------------------------

TEST(QBToolsCipher, GroupsAreFourCharactersWithTheKeyAdded) {
    std::string out;
    // 'A' (65) + key[0] 'q' (113) = 178; the first key value pins the stored format.
    EXPECT_EQ(QBTools::qbEncrypt("A", out), 4);
    EXPECT_EQ(out, "0178");
    // Negative bytes keep the minus sign inside the four characters.
    EXPECT_EQ(QBTools::qbEncrypt("\x80", out), 4);  // -128 + 113
    EXPECT_EQ(out, "-015");
    EXPECT_EQ(QBTools::qbEncrypt("\xC0", out), 4);  // -64 + 113
    EXPECT_EQ(out, "0049");
    // The previous result is still in out, so this also shows that an empty text clears it.
    EXPECT_EQ(QBTools::qbEncrypt("", out), 0);
    EXPECT_EQ(out, "");
}

TEST(QBToolsCipher, KeyRepeatsEvery24Bytes) {
    std::string out;
    // Each byte becomes four characters, so byte 25 starts at 24 x 4 = 96. It meets the same key
    // value as byte 1 and gives the same group, while byte 2 meets a different one.
    QBTools::qbEncrypt(std::string(25, 'A'), out);
    ASSERT_EQ(out.size(), 100u);
    EXPECT_EQ(out.substr(0, 4), out.substr(96, 4));
    EXPECT_NE(out.substr(0, 4), out.substr(4, 4));
}

TEST(QBToolsCipher, RoundTrips) {
    // The long text is 64 bytes and runs through the key more than twice. Its ending, like the
    // UTF-8 text, has bytes that are negative as signed characters.
    const std::string texts[] = {"a", "hello world", "\xe4\xb8\xad\xe6\x96\x87 UTF-8",
                                 std::string(61, 'z') + "\x01\x7f\xff", "0123456789"};
    for (const auto& text : texts) {
        SCOPED_TRACE(text);
        std::string cipher, plain;
        QBTools::qbEncrypt(text, cipher);
        EXPECT_EQ(cipher.size(), text.size() * 4);
        // The return value is the number in the last group, before the key is taken off, and not a
        // length. It can be negative.
        EXPECT_EQ(QBTools::qbDecrypt(cipher, plain), std::stoi(cipher.substr(cipher.size() - 4)));
        EXPECT_EQ(plain, text);
    }
}

TEST(QBToolsCipher, EncryptStopsAtNul) {
    std::string out;
    // The s suffix keeps the zero byte in the input, so the stop is made by the function: two
    // bytes remain and give 2 x 4 characters.
    QBTools::qbEncrypt("ab\0cd"s, out);
    EXPECT_EQ(out.size(), 8u);
}

TEST(QBToolsCipher, DecryptOfShortOrRaggedText) {
    // Filled beforehand to show that the output is replaced even when nothing can be decrypted.
    std::string out = "previous";
    EXPECT_EQ(QBTools::qbDecrypt("12", out), 2);  // no complete group: the length
    EXPECT_EQ(out, "");
    EXPECT_EQ(QBTools::qbDecrypt("", out), 0);
    // A trailing incomplete group is ignored; the result is the last complete group's number.
    EXPECT_EQ(QBTools::qbDecrypt("0178017", out), 178);
    // 178 - 113 = 65, which is 'A'; the three characters "017" behind it are dropped.
    EXPECT_EQ(out, "A");
    // Groups that are not numbers read as 0; the low eight bits are kept.
    EXPECT_EQ(QBTools::qbDecrypt("abcd", out), 0);
    // 0 - 113 = -113, whose low eight bits are 143.
    EXPECT_EQ(out, std::string(1, static_cast<char>((0 - 'q') & 0xFF)));
}

// --- numbers and time ----------------------------------------------------------------------

TEST(QBToolsFormat, IntToStr) {
    // The smallest value is the delicate one, since its positive counterpart does not fit in 32
    // bits.
    const struct {
        int32_t value;
        const char* text;
    } cases[] = {{0, "0"}, {1, "1"}, {-1, "-1"}, {42, "42"}, {INT32_MAX, "2147483647"}, {INT32_MIN, "-2147483648"}};
    for (const auto& c : cases) EXPECT_EQ(QBTools::qbIntToStr(c.value), c.text);
}

TEST(QBToolsFormat, TimeString) {
    // The format is whole seconds, then hundredths, each with at least two digits. 65430 ms is 65
    // seconds and 430 / 10 = 43. The last digit is cut and not rounded, so 1009 gives 00
    // hundredths, and seconds do not turn into minutes: 123456 starts with 123.
    const struct {
        int64_t ms;
        const char* text;
    } cases[] = {{65430, "65'43''"}, {5000, "05'00''"}, {0, "00'00''"},
                 {999, "00'99''"},   {1009, "01'00''"}, {123456, "123'45''"}};
    for (const auto& c : cases) EXPECT_EQ(QBTools::qbGetTimeString(c.ms), c.text) << c.ms;
}

TEST(QBToolsFormat, MillisecondIsTheWallClock) {
    using namespace std::chrono;
    // The clock is read before and after the call, so the result is held between two readings and
    // no tolerance has to be chosen. It relies on the system clock not being set back in between.
    const auto before = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    const int64_t now = QBTools::qbGetMillisecond();
    const auto after = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    EXPECT_GE(now, before);
    EXPECT_LE(now, after);
}

// --- UTF-8 lengths -------------------------------------------------------------------------

TEST(QBToolsText, CharacterCountAndDisplayWidth) {
    // The count leaves out continuation bytes, while the width gives a lead byte two columns and
    // steps over three bytes. In "\xc3\xa9x" the count is therefore 2, the lead byte and the x,
    // but the width is also 2 because the x disappears into the wide character.
    const struct {
        const char* what;
        std::string text;
        int chars;
        int width;
    } cases[] = {
        {"empty", "", 0, 0},
        {"two letters and a three-byte char", "ab\xe4\xb8\xad", 3, 4},
        {"two three-byte chars", "\xe4\xb8\xad\xe6\x96\x87", 2, 4},
        {"a lead byte always takes three bytes", "\xc3\xa9x", 2, 2},
        {"lone continuation bytes 0x80 0x81", "\x80\x81", 0, 0},
        {"truncated: lead byte only", "a\xe4", 2, 3},
        {"truncated: lead and one continuation", "a\xe4\xb8", 2, 3},
        {"ends at NUL", "ab\0\xe4\xb8\xad"s, 2, 2},
        {"NUL inside a wide char ends the text", "\xe4\0x"s, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(QBTools::qbGetStrLen(c.text), c.chars);
        EXPECT_EQ(QBTools::qbGetCHStrLen(c.text), c.width);
    }
}

// --- qbGetMainString ---------------------------------------------------------------------

TEST(QBToolsText, MainString) {
    // The text is cut to 31 bytes first; then leading underscores are skipped and the rest is
    // taken up to the next one. The order shows with 30 underscores and "xy": the cut removes the
    // y, and "x" is left.
    const struct {
        std::string text;
        std::string main;
    } cases[] = {
        {"", ""},
        {"abc", "abc"},
        {"abc_def", "abc"},
        {"__abc_def", "abc"},
        {"___", ""},
        {"_", ""},
        {std::string(31, 'a'), std::string(31, 'a')},
        {std::string(32, 'a'), std::string(31, 'a')},          // 32 bytes: only 31 fit
        {std::string(200, 'b') + "_c", std::string(31, 'b')},  // far longer
        {std::string(30, '_') + "xy", "x"},                    // the 32nd byte is cut off
        {std::string(31, '_') + "xy", ""},
        {"ab\0cd"s, "ab"},
    };
    for (const auto& c : cases) EXPECT_EQ(QBTools::qbGetMainString(c.text), c.main) << c.text;
}

// --- qbGetJsonInternational --------------------------------------------------------------

TEST(QBToolsText, JsonInternationalFollowsTheLanguage) {
    // Chinese has a suffix of its own and French takes the English one.
    const struct {
        const char* lang;
        const char* result;
    } cases[] = {{"zh", "help_zh"}, {"en", "help_en"}, {"fr", "help_en"}};
    for (const auto& c : cases) {
        engine::setLanguageOverride(c.lang);
        EXPECT_EQ(QBTools::qbGetJsonInternational("help"), c.result) << c.lang;
    }
    // The override is process-wide and would carry over into later tests.
    engine::setLanguageOverride("");
}

// --- qbGetMultiLineStr -------------------------------------------------------------------

TEST(QBToolsText, MultiLine) {
    const std::string zh = "\xe4\xb8\xad";  // one three-byte character
    // A wide character takes two columns, but the line breaks before it as soon as column + 3
    // reaches the width. After "a" the column is 1, so at width 5 the character still fits (4 <
    // 5), and at width 4 it moves to the next line. At column 0 no break is made, as a new line
    // would give no more room.
    const struct {
        const char* what;
        std::string text;
        int width;
        std::string result;
    } cases[] = {
        {"ascii breaks after every width columns", "abcdefg", 3, "abc\ndef\ng"},
        {"exact multiple ends with a break", "abcdef", 3, "abc\ndef\n"},
        {"input newline resets the column", "ab\ncdef", 3, "ab\ncde\nf"},
        {"wide chars at width 4", zh + zh + zh, 4, zh + "\n" + zh + "\n" + zh},
        {"wide char breaks when it would reach width", "a" + zh + zh, 5, "a" + zh + "\n" + zh},
        {"c + 3 == width breaks too", "a" + zh, 4, "a\n" + zh},
        {"width 2 at column 0 does not loop", zh + zh, 2, zh + zh},
        {"width 3 at column 0 does not loop", zh, 3, zh},
        {"truncated tail copied as is", "ab\xe4\xb8", 10, "ab\xe4\xb8"},
        {"truncated tail after a break", "ab\xe4", 4, "ab\n\xe4"},
        {"ends at NUL", "abcd\0efgh"s, 2, "ab\ncd\n"},
        {"width 0 never breaks", "abc", 0, "abc"},
        {"empty", "", 3, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew in each round, so the single line expected below belongs to this call alone.
        LogCapture log;
        EXPECT_EQ(QBTools::qbGetMultiLineStr(c.text, c.width), c.result);
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.lines[0], "mult str " + c.result);
    }
}

// --- getRotateAngle ----------------------------------------------------------------------

TEST(QBToolsGeometry, RotateAngle) {
    // Zero points along positive y and the angle grows towards positive x, so a step of (1, 0)
    // gives 90 and (1, -1) gives 135. The other side is negative, straight down is +180, and two
    // equal points give 0.
    const struct {
        QBPoint from, to;
        float degrees;
    } cases[] = {
        {{0, 0}, {1, 0}, 90.0f}, {{0, 0}, {-1, 0}, -90.0f},   {{0, 0}, {0, -1}, 180.0f}, {{0, 0}, {0, 1}, 0.0f},
        {{0, 0}, {3, 3}, 45.0f}, {{0, 0}, {-2, -2}, -135.0f}, {{5, 5}, {6, 5}, 90.0f},   {{10, 20}, {10, 7}, 180.0f},
        {{4, 4}, {4, 4}, 0.0f},  {{0, 0}, {1, -1}, 135.0f},
    };
    for (const auto& c : cases) {
        // The result is a float computed from the coordinates, so a small tolerance takes up the
        // rounding.
        EXPECT_NEAR(QBTools::getRotateAngle(c.from, c.to), c.degrees, 1e-3f)
            << "(" << c.from.x << "," << c.from.y << ") -> (" << c.to.x << "," << c.to.y << ")";
    }
}

// --- qbSplit -----------------------------------------------------------------------------

TEST(QBToolsText, Split) {
    using V = std::vector<std::string>;
    // A separator at the end adds no empty piece, but one at the start or a doubled one does:
    // "a,,b," gives a, an empty piece and b. An empty separator leaves the text whole, and an
    // empty text gives no pieces. Matches do not overlap, so "aaa" at "aa" gives an empty piece
    // and then "a".
    const struct {
        std::string text, separator;
        V pieces;
    } cases[] = {
        {"a,,b,", ",", {"a", "", "b"}},
        {"a,b", ",", {"a", "b"}},
        {",a", ",", {"", "a"}},
        {",", ",", {""}},
        {",,", ",", {"", ""}},
        {"abc", ",", {"abc"}},
        {"", ",", {}},
        {"abc", "", {"abc"}},
        {"", "", {}},
        {"a::b::", "::", {"a", "b"}},
        {"a:b", "::", {"a:b"}},
        {"aaa", "aa", {"", "a"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QBTools::qbSplit(c.text, c.separator), c.pieces) << "'" << c.text << "' at '" << c.separator << "'";
    }
}

// --- qbIsAllNum, parseFileNameFromUrl, qbCheckCollision ----------------------------------

TEST(QBToolsText, IsAllNum) {
    // An empty text counts as all digits, so a caller that needs a number has to test for
    // emptiness itself. A zero byte is checked like any other character, and a full-width digit
    // fails because its bytes are not ASCII digits.
    const struct {
        std::string text;
        bool all;
    } cases[] = {{"", true},    {"0123456789", true}, {"12a", false},  {" 1", false},
                 {"-1", false}, {"1.5", false},       {"1\0"s, false}, {"\xef\xbc\x91", false}};
    for (const auto& c : cases) EXPECT_EQ(QBTools::qbIsAllNum(c.text), c.all) << c.text;
}

TEST(QBToolsText, FileNameFromUrl) {
    // The name starts at the last slash and includes it. Without a slash the result is empty, and
    // a query is not cut off first, so "a/b?c=d/e" gives "/e".
    const struct {
        const char* url;
        const char* name;
    } cases[] = {{"http://host/dir/img.png", "/img.png"},
                 {"dir/", "/"},
                 {"/", "/"},
                 {"noslash.png", ""},
                 {"", ""},
                 {"a/b?c=d/e", "/e"}};
    for (const auto& c : cases) EXPECT_EQ(QBTools::parseFileNameFromUrl(c.url), c.name) << c.url;
}

TEST(QBToolsGeometry, Collision) {
    // Second rectangle relative to the first, (left, right, bottom, top) = (0, 10, 0, 10).
    const struct {
        const char* what;
        // Left, right, bottom and top of the second rectangle, in the same order as the four fixed
        // arguments in the call.
        float e, f, g, h;
        bool collide;
    } cases[] = {
        {"overlap", 5, 15, 5, 15, true},
        {"identical", 0, 10, 0, 10, true},
        {"contained", 2, 3, 2, 3, true},
        {"touching on the right", 10, 20, 0, 10, false},
        {"touching on the left", -10, 0, 0, 10, false},
        {"touching on the top", 0, 10, 10, 20, false},
        {"touching on the bottom", 0, 10, -10, 0, false},
        {"touching at a corner", 10, 20, 10, 20, false},
        {"apart horizontally", 11, 20, 0, 10, false},
        {"apart vertically", 0, 10, -20, -1, false},
        {"overlap in x only", 5, 15, 11, 20, false},
    };
    for (const auto& c : cases) {
        // Sharing an edge or a corner is not a collision: a second rectangle that starts at 10,
        // where the first one ends, stays clear. Both axes have to overlap, so 5..15 across with
        // 11..20 upward is still false.
        EXPECT_EQ(QBTools::qbCheckCollision(0, 10, 0, 10, c.e, c.f, c.g, c.h), c.collide) << c.what;
    }
}

}  // namespace
