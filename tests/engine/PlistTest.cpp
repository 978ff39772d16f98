/*
 * Holds the plist reader and writer to fixed expectations: text becomes a PlistValue tree or
 * nothing, and a tree becomes text or nothing. Small XML bodies are wrapped in a plist root,
 * parsed and compared, with LogCapture tying each outcome to the log: input from the refusal
 * tables must leave exactly one line, and the table of good values none. The round trip test feeds
 * the writer's output back into the reader, so the two are also checked against each other. The
 * file test works through process-wide state, the resource root override and the FileUtils
 * instance, which it has to set up before reading.
 */
#include "engine/Plist.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/FileUtils.h"
#include "engine/Paths.h"
#include "tests/engine/EngineTestSupport.h"

namespace {

using engine::PlistArray;
using engine::PlistData;
using engine::PlistDict;
using engine::PlistValue;
using enginetest::LogCapture;
using enginetest::TempDir;

// The body goes in unescaped and unchecked, so a case can put broken markup under a good header
// and root and the refusal then comes from the body alone.
std::string wrap(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>";
}

// Writes `open` depth times, the leaf, then `close` depth times. With array tags, a depth of 2 and
// an empty leaf the result is two arrays, the inner one empty. A leaf that is itself a container
// adds one more level, which matters when counting against the depth cap.
std::string nested(const char* open, const char* close, int depth, const std::string& leaf) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += open;
    s += leaf;
    for (int i = 0; i < depth; ++i) s += close;
    return s;
}

// The two extreme integer rows sit exactly on the ends of int64_t; the refusal table further down
// has the neighbours one past each end, so together they pin the range from both sides.
TEST(Plist, ReadsEveryValueKind) {
    struct Case {
        const char* name;
        std::string body;
        PlistValue expected;
    } cases[] = {
        {"string", "<string>Tarrow</string>", PlistValue("Tarrow")},
        {"empty string", "<string></string>", PlistValue("")},
        {"self-closed string", "<string/>", PlistValue("")},
        {"spaces kept in strings", "<string>  two  </string>", PlistValue("  two  ")},
        {"newline kept", "<string>a\nb</string>", PlistValue("a\nb")},
        {"entities", "<string>a &amp; b &lt;c&gt; &#13;</string>", PlistValue("a & b <c> \r")},
        {"cdata", "<string><![CDATA[<not a tag>]]></string>", PlistValue("<not a tag>")},
        {"utf-8", "<string>天空飞行赛</string>", PlistValue("天空飞行赛")},
        {"date read as text", "<date>2024-01-02T03:04:05Z</date>", PlistValue("2024-01-02T03:04:05Z")},
        {"integer", "<integer>42</integer>", PlistValue(42)},
        {"negative integer", "<integer>-7</integer>", PlistValue(-7)},
        {"integer with plus and spaces", "<integer> +8 </integer>", PlistValue(8)},
        {"largest integer", "<integer>9223372036854775807</integer>", PlistValue(int64_t{INT64_MAX})},
        {"smallest integer", "<integer>-9223372036854775808</integer>", PlistValue(int64_t{INT64_MIN})},
        {"real", "<real>0.25</real>", PlistValue(0.25)},
        {"real with exponent", "<real>-1.5e3</real>", PlistValue(-1500.0)},
        {"whole real", "<real>3</real>", PlistValue(3.0)},
        {"true", "<true/>", PlistValue(true)},
        {"false", "<false/>", PlistValue(false)},
        {"data", "<data>AAH/</data>", PlistValue(PlistData{0, 1, 255})},
        {"data with padding and breaks", "<data>\n\tSGk=\n</data>", PlistValue(PlistData{'H', 'i'})},
        {"empty data", "<data></data>", PlistValue(PlistData{})},
        {"empty dict", "<dict/>", PlistValue(PlistDict{})},
        {"empty array", "<array></array>", PlistValue(PlistArray{})},
        {"comments ignored", "<dict><!-- c --><key>a</key><!-- c --><integer>1</integer></dict>",
         PlistValue(PlistDict{{"a", PlistValue(1)}})},
        {"repeated key: last wins", "<dict><key>a</key><integer>1</integer><key>a</key><integer>2</integer></dict>",
         PlistValue(PlistDict{{"a", PlistValue(2)}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so a line logged by one case is not counted against the next.
        LogCapture log;
        std::optional<PlistValue> v = engine::parsePlist(wrap(c.body));
        // Has to be an ASSERT, since the next check dereferences the optional. On failure it
        // prints the parser's own log line, if there is one.
        ASSERT_TRUE(v.has_value()) << (log.lines.empty() ? "" : log.lines[0]);
        EXPECT_EQ(*v, c.expected);
        EXPECT_TRUE(log.lines.empty());
    }
}

TEST(Plist, ReadsNestedDictionariesAndArrays) {
    // The line breaks and indents of this raw string reach the parser as white space between
    // elements. They must be skipped there, although white space inside a string element is kept.
    const std::string text = wrap(R"(
<dict>
  <key>frames</key>
  <dict>
    <key>game_plane_0_1.png</key>
    <dict>
      <key>frame</key><string>{{2,4},{64,64}}</string>
      <key>rotated</key><false/>
      <key>offsets</key><array><integer>1</integer><real>2.5</real><array><string>x</string></array></array>
    </dict>
  </dict>
  <key>metadata</key>
  <dict><key>format</key><integer>2</integer></dict>
</dict>)");
    std::optional<PlistValue> v = engine::parsePlist(text);
    ASSERT_TRUE(v && v->isDict());
    // find gives null for a missing key, so the outer lookup is tested before the inner one is
    // chained onto it. Either failure ends in the ASSERT below instead of a null dereference.
    const PlistValue* plane = v->find("frames") ? v->find("frames")->find("game_plane_0_1.png") : nullptr;
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(plane->find("frame")->stringOr(""), "{{2,4},{64,64}}");
    // The fallback is the opposite of the stored value: had the reader fallen back, this would be
    // true and the check would fail.
    EXPECT_EQ(plane->find("rotated")->boolOr(true), false);
    const PlistArray* offsets = plane->find("offsets")->asArray();
    ASSERT_NE(offsets, nullptr);
    ASSERT_EQ(offsets->size(), 3u);
    EXPECT_EQ((*offsets)[0].intOr(0), 1);
    // 2.5 has an exact binary form, so comparing with plain equality is sound here.
    EXPECT_EQ((*offsets)[1].realOr(0), 2.5);
    EXPECT_EQ((*offsets)[2], PlistValue(PlistArray{PlistValue("x")}));
    EXPECT_EQ(v->find("metadata")->find("format")->intOr(0), 2);
    EXPECT_EQ(v->find("missing"), nullptr);
    EXPECT_EQ(plane->find("frame")->find("x"), nullptr);  // find on a non-dictionary
}

// Exactly one log line is wanted for each refusal. None would leave a failure unexplained, and
// more would mean that a fault deep in the tree, as in the last row, is reported again by the
// containers around it. Both rows just past the cap reach kMaxPlistDepth + 1 levels: the array row
// by its count, the dict row by kMaxPlistDepth dictionaries around one more as the leaf. The row
// of 100000 arrays must come back as an ordinary refusal too.
TEST(Plist, BadOrHostileInputGivesNothingAndOneLogLine) {
    struct Case {
        const char* name;
        // A whole document, not a body as in the table of good values, because some rows break the
        // root element or are not XML at all.
        std::string text;
    } cases[] = {
        {"empty text", ""},
        {"not XML", "this is not xml at all {"},
        {"JSON", R"({"a": 1})"},
        {"unclosed element", wrap("<dict><key>a</key><string>b</string>")},
        {"mismatched tags", wrap("<string>a</integer>")},
        {"root is not plist", "<html><dict/></html>"},
        {"bare dict root", "<dict><key>a</key><string>b</string></dict>"},
        {"empty plist", wrap("")},
        {"two values in plist", wrap("<string>a</string><string>b</string>")},
        {"unknown element", wrap("<float>1</float>")},
        {"key without value", wrap("<dict><key>a</key></dict>")},
        {"value without key", wrap("<dict><string>a</string></dict>")},
        {"element inside a string", wrap("<string>a<b/>c</string>")},
        {"element inside a key", wrap("<dict><key>a<i/></key><true/></dict>")},
        {"integer too large", wrap("<integer>9223372036854775808</integer>")},
        {"integer far too large", wrap("<integer>" + std::string(400, '9') + "</integer>")},
        {"integer too small", wrap("<integer>-9223372036854775809</integer>")},
        {"integer with a fraction", wrap("<integer>1.5</integer>")},
        {"integer with trailing junk", wrap("<integer>12abc</integer>")},
        {"empty integer", wrap("<integer></integer>")},
        {"hex integer", wrap("<integer>0x10</integer>")},
        {"real overflow", wrap("<real>1e999</real>")},
        {"real hostile exponent", wrap("<real>0.0000000001e-2147483639</real>")},
        {"real nan", wrap("<real>nan</real>")},
        {"real infinity", wrap("<real>inf</real>")},
        {"real junk", wrap("<real>1.0.0</real>")},
        {"bad base64 letter", wrap("<data>AA*A</data>")},
        {"base64 after padding", wrap("<data>AA==AA</data>")},
        {"base64 lone letter", wrap("<data>A</data>")},
        {"nesting past the cap", wrap(nested("<array>", "</array>", engine::kMaxPlistDepth + 1, ""))},
        {"dict nesting past the cap", wrap(nested("<dict><key>k</key>", "</dict>", engine::kMaxPlistDepth, "<dict/>"))},
        {"very deep nesting", wrap(nested("<array>", "</array>", 100000, ""))},
        {"bad value deep inside",
         wrap("<dict><key>a</key><array><dict><key>b</key><integer>x</integer></dict></array></dict>")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_FALSE(engine::parsePlist(c.text).has_value());
        EXPECT_EQ(log.lines.size(), 1u);
    }
}

// The other side of the cap: exactly kMaxPlistDepth arrays still parse, one more is refused above.
// An off-by-one change to the limit breaks one of the two tests.
TEST(Plist, NestingUpToTheCapIsAccepted) {
    std::optional<PlistValue> v = engine::parsePlist(wrap(nested("<array>", "</array>", engine::kMaxPlistDepth, "")));
    ASSERT_TRUE(v.has_value());
    int depth = 0;
    // Steps into the first element of each array and counts the arrays passed. The innermost one
    // is empty but still counted; the emptiness check then turns p null, which ends the loop and
    // keeps front() from being called on an empty array.
    for (const PlistValue* p = &*v; p && p->isArray(); p = p->asArray()->empty() ? nullptr : &p->asArray()->front()) {
        ++depth;
    }
    EXPECT_EQ(depth, engine::kMaxPlistDepth);
}

// Only numbers convert into each other. The string "12" is not read as a number, and true does not
// become 1. A real becomes an integer by dropping its fraction, so -2.75 gives -2 where rounding
// down would give -3. 1e30 lies far beyond int64_t, whose largest value is about 9.2e18, so the
// fallback comes back.
TEST(Plist, LenientReadersConvertOnlyWhatFits) {
    struct Case {
        const char* name;
        PlistValue v;
        // Each expectation is either the converted value or the fallback passed in the loop below:
        // "d", -1, -1.0 or false. Changing a fallback there means changing these columns too.
        std::string asString;
        int64_t asInt;
        double asReal;
        bool asBool;
    } cases[] = {
        {"string", PlistValue("12"), "12", -1, -1.0, false},
        {"integer", PlistValue(12), "d", 12, 12.0, false},
        {"real truncates", PlistValue(-2.75), "d", -2, -2.75, false},
        {"real too big for an integer", PlistValue(1e30), "d", -1, 1e30, false},
        {"bool", PlistValue(true), "d", -1, -1.0, true},
        {"dict", PlistValue(PlistDict{}), "d", -1, -1.0, false},
        {"data", PlistValue(PlistData{1}), "d", -1, -1.0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.v.stringOr("d"), c.asString);
        EXPECT_EQ(c.v.intOr(-1), c.asInt);
        EXPECT_EQ(c.v.realOr(-1.0), c.asReal);
        EXPECT_EQ(c.v.boolOr(false), c.asBool);
    }
}

TEST(Plist, WrittenTextReadsBackAsTheSameTree) {
    PlistDict frames;
    frames["game_plane_0_0.png"] = PlistDict{{"frame", "{{0,0},{64,64}}"}, {"rotated", false}};
    frames["dice_6.png"] = PlistDict{{"frame", "{{64,0},{32,32}}"}, {"rotated", true}};
    // These values are easily lost on the way through XML. A bare carriage return is read back as
    // a newline by a conforming XML parser unless it is written as a character reference, text of
    // white space alone may be dropped as layout, and 0.1 needs enough digits to return to the
    // same double.
    PlistDict root{
        {"frames", frames},
        {"metadata", PlistDict{{"format", 2}, {"size", "{128,64}"}}},
        {"numbers", PlistArray{PlistValue(int64_t{INT64_MIN}), PlistValue(0.1), PlistValue(-3.0), PlistValue(1e300)}},
        {"text", "tab\tnewline\ncr\r & <tags> \"quotes\" 'apos' 飞"},
        {"spaces", "  padded  "},
        {"blank", " "},
        {"white space only", "\t\n \r"},
        {" ", "a key of one space"},
        {"empty", ""},
        {"blob", PlistData{0, 1, 2, 253, 254, 255, 7}},
        {"empties", PlistArray{PlistValue(PlistDict{}), PlistValue(PlistArray{}), PlistValue(PlistData{})}},
        {"key & <odd>", 1},
    };
    std::optional<std::string> text = engine::writePlist(PlistValue(root));
    ASSERT_TRUE(text.has_value());
    // rfind with position 0 can match only at the very start, so this is a "starts with" test: 0
    // on a match, npos otherwise.
    EXPECT_EQ(text->rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", 0), 0u);
    std::optional<PlistValue> back = engine::parsePlist(*text);
    ASSERT_TRUE(back.has_value()) << *text;
    EXPECT_EQ(*back, PlistValue(root));
}

// XML 1.0 allows no control characters below 0x20 except tab, newline and carriage return, not
// even as character references. Such text has to be refused, since escaping cannot save it.
TEST(Plist, WriterRefusesWhatXmlCannotHold) {
    struct Case {
        const char* name;
        // The NUL row gives its length of 3 explicitly, because a std::string made from the bare
        // literal would stop at "a". In the real row, 1e308 * 10 overflows to infinity.
        PlistValue v;
    } cases[] = {
        {"control character in a text", PlistValue(PlistDict{{"a", std::string("x\x01y")}})},
        {"control character in a key", PlistValue(PlistDict{{std::string("k\x1f"), 1}})},
        {"NUL in a text", PlistValue(std::string("a\0b", 3))},
        {"infinite real", PlistValue(PlistArray{PlistValue(1e308 * 10)})},
        {"nesting past the cap", PlistValue(PlistArray{})},
    };
    // Wraps the last row's single empty array kMaxPlistDepth times, ending one level past the cap.
    // The index 4 is tied to that row's place in the table, so a row added before it must shift
    // the index.
    for (int i = 0; i < engine::kMaxPlistDepth; ++i) cases[4].v = PlistValue(PlistArray{cases[4].v});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_FALSE(engine::writePlist(c.v).has_value());
        EXPECT_EQ(log.lines.size(), 1u);
    }
}

TEST(Plist, FilesAreReadThroughTheSearchPathsAndWrittenAtomically) {
    TempDir root;
    // The instance is dropped before the override is set, so that the lookups below start from
    // this test's folder and not from anything kept for an earlier root.
    engine::FileUtils::releaseInstance();
    engine::setResourceRootOverride(root.path());
    std::filesystem::create_directories(root.file("zh"));
    // The writer is given a full path, while the reads below use paths relative to the resource
    // root.
    ASSERT_TRUE(
        engine::writePlistFile(PlistDict{{"title", "天空飞行赛"}, {"count", 3}}, root.file("zh/qbgameinfo.plist")));
    { std::ofstream(root.file("array.plist")) << wrap("<array/>"); }
    { std::ofstream(root.file("broken.plist")) << "<plist><dict>"; }

    std::optional<PlistDict> texts = engine::getValueMapFromFile("zh/qbgameinfo.plist");
    ASSERT_TRUE(texts.has_value());
    EXPECT_EQ(texts->at("title").stringOr(""), "天空飞行赛");
    EXPECT_EQ(texts->at("count").intOr(0), 3);

    struct Case {
        const char* name;
        std::string path;
    } bad[] = {{"missing file", "none.plist"}, {"root is an array", "array.plist"}, {"broken XML", "broken.plist"}};
    for (const auto& c : bad) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        // All three causes look the same to the caller, an empty result.
        EXPECT_FALSE(engine::getValueMapFromFile(c.path).has_value());
        EXPECT_EQ(log.lines.size(), 1u);
    }
    // The same file that was refused above is accepted here: getValueMapFromFile insists on a
    // dictionary at the root, readPlistFile takes other kinds as well.
    EXPECT_TRUE(engine::readPlistFile("array.plist").has_value());
    // The override and the instance outlive this test, so tests run later in the same process
    // would otherwise still be looking in its folder.
    engine::setResourceRootOverride("");
    engine::FileUtils::releaseInstance();
}

}  // namespace
