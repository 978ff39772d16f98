/*
 * Runs the configuration JSON functions against tables of small texts, each row pairing an input
 * with the result it must give. The first tests cover the document level: which texts
 * parseConfigDocument refuses or accepts, and which reason findUnsafeJsonText gives. The later
 * ones look up members by exact name and read typed fields through ConfigSectionReader, whose
 * section is always named "s". Fields start from marker values, so a read that stores something
 * can be told from one that leaves the field alone. Log lines are captured and counted as part of
 * the contract: a wrong type is reported, an absent key is not.
 */
#include "promo/JsonReader.h"

#include <gtest/gtest.h>

#include <string>

#include "PromoTestSupport.h"

namespace {

// Hostile or malformed texts that must be refused without a crash (also under the sanitizers).
struct RefusedCase {
    const char* what;
    // A std::string and not a C string, because some texts hold NUL bytes and their length has to
    // survive.
    std::string text;
};

// Gives levels opening brackets and, when closed, as many closing ones: 2 gives "[[]]" or "[[". A
// closed text is therefore twice levels in bytes, so 100000 levels make 200000 bytes and 200000
// levels make 400000.
std::string deepArrays(int levels, bool closed) {
    return std::string(levels, '[') + (closed ? std::string(levels, ']') : std::string());
}

// Each refusal must return false, fill in the reason and write exactly one log line.
TEST(ParseConfigDocument, RefusesHostileAndMalformedTexts) {
    // Texts with a NUL are built with an explicit length, since the plain constructor would stop
    // at the NUL and turn "{}\0junk" into the valid "{}". In the first row the ten fraction digits
    // lower the exponent from -2147483639 to -2147483649, one below the smallest 32-bit integer.
    const RefusedCase cases[] = {
        {"exponent overflow", "[0.0000000001e-2147483639]"},
        {"exponent overflow in an object", "{\"comment_setting\":{\"comment_reward\":1E-2147483648}}"},
        {"ten exponent digits", "[1e-1000000000]"},
        {"huge positive exponent", "[1e+99999999999]"},
        {"number longer than the cap", "[" + std::string(kMaxJsonNumberLength + 1, '1') + "]"},
        {"unclosed deep nesting", deepArrays(100000, false)},
        {"nesting over the size cap", deepArrays(200000, true)},
        {"invalid UTF-8 byte", "{\"a\":\"\xff\"}"},
        {"overlong UTF-8", "{\"a\":\"\xc0\xaf\"}"},
        {"truncated UTF-8", "{\"a\":\"\xe5\x9b\"}"},
        {"UTF-8 encoded surrogate", "{\"a\":\"\xed\xa0\x80\"}"},
        {"invalid UTF-8 in a key", "{\"\xfe\":1}"},
        {"NUL after the root", std::string("{}\0junk", 7)},
        {"NUL inside a string", std::string("{\"a\":\"x\0y\"}", 11)},
        {"NUL alone", std::string("\0", 1)},
        {"trailing junk", "{} x"},
        {"two roots", "{}{}"},
        {"stray bracket", "{}]"},
        {"empty text", ""},
        {"whitespace only", " \n\t "},
        {"comment", "{} // note"},
        {"NaN", "[NaN]"},
        {"Infinity", "[-Infinity]"},
        {"single quotes", "{'a':1}"},
        {"lone minus", "[-]"},
        {"unterminated string", "{\"a\":\"abc"},
        {"raw control character in a string", "{\"a\":\"x\x01y\"}"},
        {"bad escape", "{\"a\":\"\\x41\"}"},
        {"text over the size cap", "{\"a\":\"" + std::string(kMaxConfigDocumentBytes, 'x') + "\"}"},
    };
    for (const RefusedCase& c : cases) {
        // Created anew for each case, so the line count below belongs to this text alone.
        LogCapture log;
        rapidjson::Document doc;
        std::string why;
        EXPECT_FALSE(parseConfigDocument(c.text, doc, &why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
        // An assertion that ends the test, because the next line reads element 0 and must not do
        // so on an empty vector.
        ASSERT_EQ(log.lines.size(), 1u) << c.what;
        EXPECT_NE(log.lines[0].find("configuration document refused"), std::string::npos);
    }
}

struct AcceptedCase {
    const char* what;
    std::string text;
};

TEST(ParseConfigDocument, AcceptsWellFormedTextsNearTheLimits) {
    std::string atCap = "{\"a\":\"";
    // The opening part takes 6 bytes and the closing quote and brace take 2, so a filler of the
    // cap minus 8 lands exactly on the cap. One more byte would be too many.
    atCap += std::string(kMaxConfigDocumentBytes - atCap.size() - 2, 'x') + "\"}";
    std::string deepObjects;
    // Each level opens with 5 bytes and closes with 1, so the whole text is 200000 + 1 + 40000 =
    // 240001 bytes. The size cap must stay at or above that for this case to be accepted.
    for (int i = 0; i < 40000; ++i) deepObjects += "{\"a\":";
    deepObjects += "1" + std::string(40000, '}');
    // The rows with number-like text inside strings show that the number limits apply outside
    // strings only. In the escaped quote row, taking \" for the end of the string would expose an
    // exponent of 11 digits.
    const AcceptedCase cases[] = {
        {"nine exponent digits", "[1e-999999999]"},
        {"nine exponent digits after a long fraction", "[0.0000000001e-999999999]"},
        {"exponent with leading zeros", "[1e-000000005]"},
        {"number at the length cap", "[" + std::string(kMaxJsonNumberLength, '1') + "]"},
        {"exponent-like text inside a string", "{\"v\":\"1e-2147483639 and 0.1e99999999999\"}"},
        {"escaped quote before number-like text", "{\"v\":\"\\\"1e99999999999\\\\\"}"},
        {"deep nesting of 100000 arrays", deepArrays(100000, true)},
        {"deep nesting of 40000 objects", deepObjects},
        {"text exactly at the size cap", atCap},
        {"escaped NUL inside a string", "{\"a\":\"x\\u0000y\"}"},
        {"multi-byte UTF-8", "{\"a\":\"\xe5\x9b\xbe\xf0\x9f\x98\x80\"}"},
        {"scalar root", "42"},
    };
    for (const AcceptedCase& c : cases) {
        rapidjson::Document doc;
        std::string why;
        EXPECT_TRUE(parseConfigDocument(c.text, doc, &why)) << c.what << ": " << why;
    }
}

// An exponent that passes the digit limit but lies far below the range of a double must come out
// as exactly 0.0, not as an error.
TEST(ParseConfigDocument, TinyExponentParsesToZero) {
    rapidjson::Document doc = parseFixture("[0.0000000001e-999999999, 2.5e2]");
    // The type and size are asserted first because indexing a value that is not an array, or past
    // its end, breaks a rapidjson precondition.
    ASSERT_TRUE(doc.IsArray());
    ASSERT_EQ(doc.Size(), 2u);
    ASSERT_TRUE(doc[0].IsDouble());
    EXPECT_EQ(doc[0].GetDouble(), 0.0);
    EXPECT_EQ(doc[1].GetDouble(), 250.0);
}

TEST(FindUnsafeJsonText, NamesTheReason) {
    // The number row has a literal 65 characters, so it holds only while kMaxJsonNumberLength is
    // below 65. Offsets count from zero: in "[1]" followed by a NUL, the NUL is at 3.
    const struct {
        std::string text;
        const char* reasonPart;  // empty: the text is not refused by the scan
    } cases[] = {
        {"{\"a\":1}", ""},
        {"[1e-1234567890]", "exponent of 10 digits"},
        {"[1E+1234567890]", "exponent of 10 digits"},
        {"[" + std::string(65, '9') + "]", "number of 65 characters"},
        {std::string("[1]\0", 4), "NUL byte at offset 3"},
        {std::string("\"\\\0\"", 4), "NUL byte at offset 2"},  // an escape does not hide a NUL
        {"\"1e-1234567890\"", ""},
        {"[true, false, null]", ""},
        {std::string(kMaxConfigDocumentBytes + 1, ' '), "larger than"},
    };
    for (const auto& c : cases) {
        std::string why = findUnsafeJsonText(c.text);
        // The empty case needs its own branch: searching for an empty string succeeds in every
        // text, so the check below would pass even when the scan had refused.
        if (*c.reasonPart == '\0') {
            EXPECT_EQ(why, "") << c.text.substr(0, 40);
        } else {
            // Only the first 40 characters are printed, which keeps the row at the size cap from
            // flooding the output.
            EXPECT_NE(why.find(c.reasonPart), std::string::npos) << c.text.substr(0, 40) << " -> " << why;
        }
    }
}

TEST(FindJsonMember, MatchesExactNamesOnly) {
    rapidjson::Document doc = parseFixture("{\"key\":1, \"Key2\":2, \"k\\u0000x\":3, \"\xe5\x9b\xbe\":4}");
    const struct {
        // Carries its length, so the three-byte name with a NUL in the middle can be asked for.
        // Looking up "k" must not find that member, as a comparison stopping at the NUL would.
        std::string name;
        int expected;  // 0: no member
    } cases[] = {
        {"key", 1},          {"KEY", 0},  {"key ", 0}, {"ke", 0},
        {"Key2", 2},         {"key2", 0}, {"k", 0},    {std::string("k\0x", 3), 3},
        {"\xe5\x9b\xbe", 4}, {"", 0},
    };
    for (const auto& c : cases) {
        const rapidjson::Value* v = findJsonMember(doc, c.name);
        if (c.expected == 0) {
            EXPECT_EQ(v, nullptr) << c.name;
        } else {
            ASSERT_NE(v, nullptr) << c.name;
            EXPECT_EQ(v->GetInt(), c.expected);
        }
    }
    // Members can't be looked up in an array, so the function has to answer null here instead of
    // searching.
    rapidjson::Document array = parseFixture("[1]");
    EXPECT_EQ(findJsonMember(array, "key"), nullptr);
}

// One value of every kind, and what each typed read makes of it.
struct TypedCase {
    // Inserted as the value of "v" in section "s", so it must be a complete JSON value.
    const char* json;
    bool asBool;   // readBool, whatever the field held before
    bool intRead;  // readInt replaces the field
    // Meaningful only when intRead is true; otherwise the field must keep its marker.
    int32_t asInt;
    bool stringRead;  // readString replaces the field
    const char* asString;
};

TEST(ConfigSectionReader, ReadsEachTypeOnlyFromItsOwnKind) {
    // The integer rows sit on both sides of the 32-bit limits. 4294967296 would become 0 if merely
    // cut to 32 bits, which is why it must be left unread. 1.0 and 1e3 are whole numbers but are
    // parsed as doubles, so they don't count as integers. A string with an escaped NUL is read up
    // to that NUL: "ab".
    const TypedCase cases[] = {
        {"true", true, false, 0, false, ""},
        {"false", false, false, 0, false, ""},
        {"null", false, false, 0, false, ""},
        {"0", false, true, 0, false, ""},
        {"1", false, true, 1, false, ""},
        {"-1", false, true, -1, false, ""},
        {"2147483647", false, true, 2147483647, false, ""},
        {"-2147483648", false, true, INT32_MIN, false, ""},
        {"2147483648", false, false, 0, false, ""},
        {"-2147483649", false, false, 0, false, ""},
        {"4294967296", false, false, 0, false, ""},
        {"18446744073709551615", false, false, 0, false, ""},
        {"1.0", false, false, 0, false, ""},
        {"1.5", false, false, 0, false, ""},
        {"1e3", false, false, 0, false, ""},
        {"\"1\"", false, false, 0, true, "1"},
        {"\"true\"", false, false, 0, true, "true"},
        {"\"\"", false, false, 0, true, ""},
        {"\"ab\\u0000cd\"", false, false, 0, true, "ab"},
        {"\"\xe5\x9b\xbe\"", false, false, 0, true, "\xe5\x9b\xbe"},
        {"[]", false, false, 0, false, ""},
        {"[true]", false, false, 0, false, ""},
        {"{}", false, false, 0, false, ""},
        {"{\"v\":1}", false, false, 0, false, ""},
    };
    for (const TypedCase& c : cases) {
        rapidjson::Document doc = parseFixture(std::string("{\"s\":{\"v\":") + c.json + "}}");
        ConfigSectionReader reader(doc, "s");
        ASSERT_TRUE(reader.isOpen());
        // Opened after the reader, so only the reads below are counted.
        LogCapture log;

        // Starting from both values proves that a wrong type stores false: null must turn the true
        // field to false, not leave it as it was.
        bool fromTrue = true;
        bool fromFalse = false;
        reader.readBool("v", fromTrue);
        reader.readBool("v", fromFalse);
        EXPECT_EQ(fromTrue, c.asBool) << c.json;
        EXPECT_EQ(fromFalse, c.asBool) << c.json;

        // 7 appears in no row as an expected integer, so finding it afterwards means nothing was
        // stored.
        int32_t number = 7;
        reader.readInt("v", number);
        EXPECT_EQ(number, c.intRead ? c.asInt : 7) << c.json;

        std::string text = "init";
        reader.readString("v", text);
        EXPECT_EQ(text, c.stringRead ? c.asString : "init") << c.json;

        // Every read that met another type says so: the bool read (twice) unless it is a
        // bool, the int read unless it is an int, the string read unless it is a string.
        bool isBool = std::string(c.json) == "true" || std::string(c.json) == "false";
        // For "1.5" this gives 2 + 1 + 1 = 4 lines, for "1" it gives 2 + 0 + 1 = 3, and for "true"
        // 0 + 1 + 1 = 2. An integer outside 32 bits counts as a wrong type.
        size_t expectedLines = (isBool ? 0 : 2) + (c.intRead ? 0 : 1) + (c.stringRead ? 0 : 1);
        EXPECT_EQ(log.lines.size(), expectedLines) << c.json;
        for (const std::string& line : log.lines) {
            EXPECT_NE(line.find("s.v:"), std::string::npos) << line;
        }
    }
}

// The section holds near misses, "V" and "v " with a space, which must not be taken for "v".
// Unlike a wrong type, an absent key leaves even a bool untouched.
TEST(ConfigSectionReader, AbsentKeysLeaveFieldsAlone) {
    rapidjson::Document doc = parseFixture("{\"s\":{\"V\":false, \"v \":1, \"other\":\"x\"}}");
    ConfigSectionReader reader(doc, "s");
    LogCapture log;
    bool flag = true;
    int32_t number = 7;
    std::string text = "init";
    reader.readBool("v", flag);
    reader.readInt("v", number);
    reader.readString("v", text);
    reader.readLocalizedString("v", text);
    EXPECT_TRUE(flag);
    EXPECT_EQ(number, 7);
    EXPECT_EQ(text, "init");
    EXPECT_EQ(reader.findArray("v"), nullptr);
    EXPECT_TRUE(log.lines.empty());
}

// A missing section closes the reader silently, while a section or root of the wrong type closes
// it with a log line.
TEST(ConfigSectionReader, SectionLookup) {
    const struct {
        const char* json;
        bool open;
        bool logged;
    } cases[] = {
        {"{\"s\":{}}", true, false},   {"{\"s\":{\"v\":1}}", true, false},
        {"{}", false, false},          {"{\"S\":{}}", false, false},
        {"{\"s\":[]}", false, true},   {"{\"s\":\"{}\"}", false, true},
        {"{\"s\":null}", false, true}, {"{\"s\":3}", false, true},
        {"[{\"s\":{}}]", false, true},  // the given value itself is not an object
        {"\"s\"", false, true},        {"null", false, true},
    };
    for (const auto& c : cases) {
        rapidjson::Document doc = parseFixture(c.json);
        // Has to exist before the reader, because the lookup and its logging happen in the
        // constructor.
        LogCapture log;
        ConfigSectionReader reader(doc, "s");
        EXPECT_EQ(reader.isOpen(), c.open) << c.json;
        EXPECT_EQ(!log.lines.empty(), c.logged) << c.json;
        // A closed reader reads nothing and never touches the value.
        int32_t number = 7;
        reader.readInt("v", number);
        if (!c.open) {
            EXPECT_EQ(number, 7) << c.json;
        }
    }
}

TEST(ConfigSectionReader, FindArray) {
    rapidjson::Document doc = parseFixture("{\"s\":{\"list\":[1,2], \"obj\":{}, \"text\":\"[]\"}}");
    ConfigSectionReader reader(doc, "s");
    LogCapture log;
    const rapidjson::Value* list = reader.findArray("list");
    // Ends the test on null, since the next line dereferences the pointer.
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Size(), 2u);
    EXPECT_EQ(reader.findArray("obj"), nullptr);
    EXPECT_EQ(reader.findArray("text"), nullptr);
    EXPECT_EQ(reader.findArray("absent"), nullptr);
    EXPECT_EQ(log.lines.size(), 2u);  // the two wrong types, not the absent key
}

struct LocalizedCase {
    const char* language;
    // Placed between the braces of the section, so an empty text gives an empty section.
    const char* members;  // the members of the section
    const char* expected;
};

// With "zh" the read tries "info_zh" and then "info"; with "fr" it goes straight to "info".
// Presence decides, not content: an empty "info_zh" is stored as it is and hides the plain text.
TEST(ConfigSectionReader, LocalizedKeyThenPlainKey) {
    const LocalizedCase cases[] = {
        {"zh", "\"info_zh\":\"zh text\", \"info\":\"plain\", \"info_en\":\"en text\"", "zh text"},
        {"en", "\"info_zh\":\"zh text\", \"info\":\"plain\", \"info_en\":\"en text\"", "en text"},
        {"fr", "\"info_zh\":\"zh text\", \"info\":\"plain\", \"info_en\":\"en text\"", "plain"},
        {"en", "\"info_zh\":\"zh text\", \"info\":\"plain\"", "plain"},
        {"en", "\"info_zh\":\"zh text\"", "before"},
        {"zh", "\"info_en\":\"en text\"", "before"},
        {"fr", "\"info_fr\":\"fr text\"", "before"},  // only en and zh have their own keys
        {"zh", "", "before"},
        // A localized member of the wrong type is present, so the plain key is not consulted.
        {"zh", "\"info_zh\":5, \"info\":\"plain\"", "before"},
        {"zh", "\"info_zh\":\"\", \"info\":\"plain\"", ""},
        {"zh", "\"INFO_ZH\":\"upper\", \"info\":\"plain\"", "plain"},
    };
    for (const LocalizedCase& c : cases) {
        // Set before the read, because the current language selects the key.
        LanguageGuard language(c.language);
        rapidjson::Document doc = parseFixture(std::string("{\"s\":{") + c.members + "}}");
        ConfigSectionReader reader(doc, "s");
        // Stays in place when neither key yields a string.
        std::string field = "before";
        reader.readLocalizedString("info", field);
        EXPECT_EQ(field, c.expected) << c.language << " with " << c.members;
    }
}

}  // namespace
