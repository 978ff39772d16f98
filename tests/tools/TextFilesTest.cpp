// The localized text files and the font: both text files hold every text name the game asks
// for, with real wording in their language; the font can draw the splash notice.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <set>
#include <string>

#include "ResourceFiles.h"
#include "engine/Plist.h"
#include "tools/resgen/ResourceManifest.h"

namespace {

// Continuation bytes lie in 80..BF, so testing each byte in turn cannot mistake the middle of a
// character for a lead byte. The bound i + 2 < size() keeps strings shorter than three bytes out
// of the loop.
bool hasChinese(const std::string& s) {
    // Any three-byte UTF-8 sequence in the CJK ideograph block U+4E00..U+9FFF (lead E4..E9).
    for (std::size_t i = 0; i + 2 < s.size(); ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b >= 0xE4 && b <= 0xE9) return true;
    }
    return false;
}

class TextFileTest : public ::testing::TestWithParam<resgen::Lang> {};

TEST_P(TextFileTest, HoldsEveryTextNameWithWordingInItsLanguage) {
    const resgen::Lang lang = GetParam();
    const std::string file(resgen::textFile(lang));
    const auto dict = engine::getValueMapFromFile(restest::resourcePath(file));
    // The loop below dereferences dict, so a failed load has to end the test here.
    ASSERT_TRUE(dict) << file << " is missing or its root is not a dictionary";
    std::set<std::string> names;
    for (std::string_view name : resgen::kTextNames) {
        names.insert(std::string(name));
        const auto it = dict->find(std::string(name));
        ASSERT_NE(it, dict->end()) << file << " has no " << name;
        const std::string* text = it->second.asString();
        ASSERT_NE(text, nullptr) << name << " is not a string";
        EXPECT_FALSE(text->empty()) << name;
        // Checks both directions: a Chinese text without an ideograph fails, and so does an
        // English text that contains one.
        EXPECT_EQ(hasChinese(*text), lang == resgen::Lang::Zh) << file << ": " << name << " = " << *text;
    }
    // A missing name has already ended the test above, so a difference found here comes from
    // surplus keys in the file.
    std::set<std::string> keys;
    for (const auto& [key, value] : *dict) keys.insert(key);
    EXPECT_EQ(keys, names) << file << " holds names the game never asks for";
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, TextFileTest, ::testing::ValuesIn(resgen::kLangs),
                         [](const ::testing::TestParamInfo<resgen::Lang>& p) {
                             return std::string(p.param == resgen::Lang::Zh ? "zh" : "en");
                         });

// The two-line resume message keeps its line break marker.
TEST(TextFiles, ResumeMessageBreaksIntoTwoLines) {
    for (resgen::Lang lang : resgen::kLangs) {
        const auto dict = engine::getValueMapFromFile(restest::resourcePath(resgen::textFile(lang)));
        ASSERT_TRUE(dict);
        const std::string text = dict->at("incomplete_game").stringOr("");
        // The literal is a single backslash, and exactly one of them splits the text into two
        // lines. The empty fallback counts 0 and fails as well.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\\'), 1) << text;
    }
}

TEST(Font, GameFontDrawsTheSplashNotice) {
    FT_Library lib = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    FT_Face face = nullptr;
    const std::string path = restest::resourcePath(resgen::kFontPath);
    ASSERT_EQ(FT_New_Face(lib, path.c_str(), 0, &face), 0) << path << " is not a font";
    const char32_t notice[] =
        U"健康游戏忠告抵制不良游戏，拒绝盗版游戏。注意自我保护，谨防受骗上当。"
        U"适度游戏益脑，沉迷游戏伤身。合理安排时间，享受健康生活。";
    for (const char32_t* p = notice; *p; ++p) {
        // FreeType answers glyph index 0 for a character the font's charmap lacks. Each char32_t
        // holds a whole code point, so no decoding is needed, and the literal's terminating zero
        // ends the loop.
        EXPECT_NE(FT_Get_Char_Index(face, *p), 0u) << "no glyph for U+" << std::hex << static_cast<uint32_t>(*p);
    }
    // The face belongs to the library, so it is released first.
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
}

}  // namespace
