/*
 * Checks two steps of choosing a language: reducing a locale text to a lower-case two-letter code,
 * and deciding which text to reduce. The second test sets four environment variables and an
 * override, then asks for the current code, which follows each change. An override that yields a
 * code wins, then LANGUAGE, then the first non-empty of LC_ALL, LC_MESSAGES and LANG, and English
 * is the fallback. The override outlives a test case, so it has to be put back to empty after each
 * one.
 */
#include "engine/Language.h"

#include <gtest/gtest.h>

#include "tests/engine/EngineTestSupport.h"

namespace {

using enginetest::ScopedEnv;

// In a colon-separated list the first entry that yields a code wins: "fil:fr_FR:de" passes over
// the three-letter "fil" and gives "fr". Longer names are not cut down, so "english" gives
// nothing.
TEST(Language, LocaleTextsReduceToTwoLetterCodes) {
    struct Case {
        const char* locale;
        const char* code;
    } cases[] = {
        {"zh_CN.UTF-8", "zh"},
        {"en_GB", "en"},
        {"en-GB", "en"},
        {"fr", "fr"},
        {"de_DE@euro", "de"},
        {"pt_BR.utf8", "pt"},
        {"EN_US", "en"},
        {"ja.UTF-8", "ja"},
        {"fr:de", "fr"},
        {"fil:fr_FR:de", "fr"},
        {":de", "de"},
        {"C", ""},
        {"C.UTF-8", ""},
        {"POSIX", ""},
        {"", ""},
        {"x", ""},
        {"123", ""},
        {"fil_PH", ""},
        {"ast_ES.UTF-8", ""},
        {"english", ""},
        {"e1", ""},
        {"zh_", "zh"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(engine::languageCodeFromLocale(c.locale), c.code);
    }
}

TEST(Language, CurrentCodeFollowsOverrideThenEnvironment) {
    struct Case {
        const char* name;
        const char* override;
        // In the variable columns nullptr means not set and "" means set to nothing; the lookup
        // passes over both.
        const char* language;
        // A non-empty LC_ALL ends the search even when it names no language: "C" with a Chinese
        // LANG gives "en", not "zh".
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* expected;
    } cases[] = {
        {"nothing set: English", "", nullptr, nullptr, nullptr, nullptr, "en"},
        {"LANG alone", "", nullptr, nullptr, nullptr, "zh_CN.UTF-8", "zh"},
        {"LANG of C: English", "", nullptr, nullptr, nullptr, "C", "en"},
        {"LC_MESSAGES over LANG", "", nullptr, nullptr, "fr_FR.UTF-8", "zh_CN.UTF-8", "fr"},
        {"LC_ALL over both", "", nullptr, "de_DE.UTF-8", "fr_FR", "zh_CN", "de"},
        {"LC_ALL=C wins over LANG", "", nullptr, "C", nullptr, "zh_CN.UTF-8", "en"},
        {"empty LC_ALL is skipped", "", nullptr, "", nullptr, "ja_JP", "ja"},
        {"LANGUAGE list first", "", "fr:de", "en_US", nullptr, "zh_CN", "fr"},
        {"LANGUAGE without a code falls back to the locale", "", "C", nullptr, nullptr, "en_GB", "en"},
        {"empty LANGUAGE is skipped", "", "", nullptr, nullptr, "es_ES", "es"},
        {"override first", "zh", "fr", "de_DE", nullptr, "en_GB", "zh"},
        {"override is reduced too", "ZH-Hans", nullptr, nullptr, nullptr, "fr_FR", "zh"},
        {"override naming no language is ignored", "C", nullptr, nullptr, nullptr, "fr_FR", "fr"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnv env;
        // All four variables are given in each case, so the locale of the machine running the
        // tests cannot leak into the result.
        env.set("LANGUAGE", c.language);
        env.set("LC_ALL", c.lcAll);
        env.set("LC_MESSAGES", c.lcMessages);
        env.set("LANG", c.lang);
        engine::setLanguageOverride(c.override);
        EXPECT_EQ(engine::getCurrentLanguageCode(), c.expected);
        engine::setLanguageOverride("");
    }
}

}  // namespace
