/*
 * Runs QBTextManager against real property lists written to temporary directories, with the device
 * language forced and the log lines collected. The manager is a singleton that reads its file when
 * it is created, so a test writes its files first, then asks managerFor for a fresh instance, then
 * reads texts and counts log lines. The search paths, language override and log sink are shared by
 * the whole process; the fixture replaces them before a test and puts them back afterwards. The
 * tests go from choosing the file, through reading and converting values, to the names of pictures
 * that carry a caption.
 */
#include "data/QBTextManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Language.h"
#include "engine/Log.h"

namespace {

namespace fs = std::filesystem;

// A property list whose root dictionary holds `body` (already written as <key>/<value> pairs).
std::string plistText(const std::string& body) {
    // The body goes in unescaped, so a caller has to pass well-formed XML. Broken files are
    // written without this helper.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" + body +
           "</dict>\n</plist>\n";
}

// A text file that says which language it is, plus one shared name.
std::string languageFile(const std::string& lang) {
    // The value of "which" is the bare language code, so a single lookup shows which file was
    // loaded.
    return plistText("<key>which</key><string>" + lang +
                     "</string>\n"
                     "<key>congratulate</key><string>congratulate " +
                     lang + "</string>\n");
}

// Resources in fresh temporary directories, made the only search paths; the device language
// is forced through the override. Both are restored afterwards, and the singleton released.
class QBTextManagerTest : public ::testing::Test {
protected:
    // The old search paths are read before they are replaced, since TearDown has no other way to
    // get them back.
    void SetUp() override {
        savedPaths_ = engine::FileUtils::getInstance().getSearchPaths();
        res_ = makeDir();
        engine::FileUtils::getInstance().setSearchPaths({res_});
        // The sink captures this fixture, so it must be taken out again in TearDown; a later log
        // line would otherwise reach a destroyed object.
        previousSink_ = engine::setLogSink([this](const std::string& l) { log_.push_back(l); });
    }
    void TearDown() override {
        // Dropping the instance keeps texts loaded from this test's files from reaching the next
        // test.
        QBTextManager::releaseInstance();
        engine::setLanguageOverride("");
        engine::FileUtils::getInstance().setSearchPaths(savedPaths_);
        engine::setLogSink(previousSink_);
        // With an error code remove_all reports a failure instead of throwing, so one directory
        // that cannot be deleted does not stop the others from being removed.
        std::error_code ec;
        for (const auto& d : dirs_) fs::remove_all(d, ec);
    }

    std::string makeDir() {
        std::string tmpl = (fs::temp_directory_path() / "tarrow-texts-XXXXXX").string();
        // mkdtemp writes the unique name over the six X characters, so it needs the string's own
        // buffer, and tmpl holds the real path afterwards.
        EXPECT_NE(mkdtemp(tmpl.data()), nullptr);
        dirs_.push_back(tmpl);
        return tmpl;
    }
    static void write(const std::string& dir, const std::string& name, const std::string& text) {
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before a manager is created. An existing file of that name is replaced.
        std::ofstream(dir + "/" + name, std::ios::binary) << text;
    }
    // A fresh manager for `lang`: the singleton is dropped, the language set, then created.
    QBTextManager* managerFor(const std::string& lang) {
        QBTextManager::releaseInstance();
        engine::setLanguageOverride(lang);
        // Cleared before the manager is created, so the lines written while it loads its file are
        // the first ones a test sees.
        log_.clear();
        return QBTextManager::getInstance();
    }
    // Number of log lines containing `part`.
    std::size_t logged(const std::string& part) const {
        std::size_t n = 0;
        // The comparison adds 1 for a matching line. A line that holds the part twice still counts
        // once.
        for (const auto& l : log_) n += l.find(part) != std::string::npos;
        return n;
    }

    std::string res_;
    std::vector<std::string> log_;

private:
    std::vector<std::string> savedPaths_;
    std::vector<std::string> dirs_;
    engine::LogSink previousSink_;
};

// --- choosing the file ---------------------------------------------------------------------

TEST_F(QBTextManagerTest, FileNameCarriesTheSuffixOfSixLanguagesAndEnglishForTheRest) {
    // Italian, German and an empty language code have no suffix of their own and all end at the
    // English name. No file is needed for this, because only the name is worked out.
    const struct {
        const char* lang;
        const char* file;
    } cases[] = {
        {"en", "qbgameinfo_en.plist"}, {"zh", "qbgameinfo_zh.plist"}, {"fr", "qbgameinfo_fr.plist"},
        {"ru", "qbgameinfo_ru.plist"}, {"ko", "qbgameinfo_ko.plist"}, {"ja", "qbgameinfo_ja.plist"},
        {"it", "qbgameinfo_en.plist"}, {"de", "qbgameinfo_en.plist"}, {"", "qbgameinfo_en.plist"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QBTextManager::textFileNameForLanguage(c.lang), c.file) << "language '" << c.lang << "'";
    }
}

TEST_F(QBTextManagerTest, LoadsTheDeviceLanguageFileOrFallsBackToEnglish) {
    // Files exist for en, zh, fr and ja; Korean and Russian ones are missing.
    for (const char* lang : {"en", "zh", "fr", "ja"}) {
        write(res_, std::string("qbgameinfo_") + lang + ".plist", languageFile(lang));
    }
    const struct {
        const char* device;
        const char* loaded;
        bool fallbackLogged;
    } cases[] = {
        {"zh", "zh", false}, {"en", "en", false}, {"fr", "fr", false},
        {"ja", "ja", false}, {"it", "en", false},  // no file of its own: the English name is chosen directly
        {"ko", "en", true},                        // its own file is missing
        {"ru", "en", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        QBTextManager* tm = managerFor(c.device);
        EXPECT_EQ(tm->getStringByName("which"), c.loaded);
        EXPECT_EQ(tm->getStringByName("congratulate"), std::string("congratulate ") + c.loaded);
        // The log line belongs to a missing file and not to an unsupported language. Korean has
        // its own file name, does not find it and logs once; Italian starts from the English name
        // and logs nothing.
        EXPECT_EQ(logged("not found; using qbgameinfo_en.plist"), c.fallbackLogged ? 1u : 0u);
    }
}

TEST_F(QBTextManagerTest, LanguageFileIsFoundInALaterSearchPathBeforeFallingBack) {
    std::string later = makeDir();
    // The first directory holds only the English file and the second only the Chinese one. A
    // search that gave up on Chinese after the first directory would load "en".
    engine::FileUtils::getInstance().setSearchPaths({res_, later});
    write(res_, "qbgameinfo_en.plist", languageFile("en"));
    write(later, "qbgameinfo_zh.plist", languageFile("zh"));
    EXPECT_EQ(managerFor("zh")->getStringByName("which"), "zh");
}

TEST_F(QBTextManagerTest, MissingOrBrokenEnglishFileGivesEmptyTextsWithALogLine) {
    const struct {
        const char* what;
        const char* englishFile;  // nullptr: no file at all
        const char* logPart;
    } cases[] = {
        {"no file", nullptr, "qbgameinfo_en.plist not found; every text is empty"},
        {"not XML", "this is not a property list", "unreadable; every text is empty"},
        {"root is an array", "<plist><array><string>x</string></array></plist>", "unreadable; every text is empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The rounds share one directory, so the file of the previous round has to go first.
        // Removing a file that is not there is no error, which covers the first round.
        fs::remove(res_ + "/qbgameinfo_en.plist");
        if (c.englishFile) write(res_, "qbgameinfo_en.plist", c.englishFile);
        // Korean has no file here either, so loading goes through the fallback before it meets the
        // missing or broken English file.
        QBTextManager* tm = managerFor("ko");
        EXPECT_EQ(logged(c.logPart), 1u);
        // A manager without texts is still usable: lookups give an empty string, and the instance
        // itself is not null.
        EXPECT_EQ(tm->getStringByName("congratulate"), "");
        EXPECT_EQ(tm->getStringByName("dice_once_more"), "");
    }
}

TEST_F(QBTextManagerTest, TextsAreLoadedOnceUntilTheSingletonIsReleased) {
    write(res_, "qbgameinfo_en.plist", languageFile("en"));
    write(res_, "qbgameinfo_zh.plist", languageFile("zh"));
    QBTextManager* tm = managerFor("en");
    // Both the language and the file on disk change under a live manager. It must notice neither,
    // so "which" stays "en" until the release below.
    engine::setLanguageOverride("zh");  // a change of language while running
    write(res_, "qbgameinfo_en.plist", plistText("<key>which</key><string>changed</string>"));
    EXPECT_EQ(QBTextManager::getInstance(), tm);
    EXPECT_EQ(tm->getStringByName("which"), "en");
    QBTextManager::releaseInstance();  // the next launch
    EXPECT_EQ(QBTextManager::getInstance()->getStringByName("which"), "zh");
}

// --- reading texts -------------------------------------------------------------------------

TEST_F(QBTextManagerTest, ValuesAreReadAsTextWithBackslashesAsLineBreaks) {
    // In the source two backslashes stand for one in the file. The value of two_breaks is thus a,
    // two backslashes, b and one backslash, and each backslash becomes a line break of its own:
    // "a\n\nb\n".
    write(res_, "qbgameinfo_en.plist",
          plistText("<key>result_win</key><string>You won!\\Play again?</string>\n"
                    "<key>two_breaks</key><string>a\\\\b\\</string>\n"
                    "<key>count</key><integer>-42</integer>\n"
                    "<key>ratio</key><real>1.5</real>\n"
                    "<key>yes</key><true/>\n"
                    "<key>no</key><false/>\n"
                    "<key>empty</key><string></string>\n"));
    QBTextManager* tm = managerFor("en");
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"result_win", "You won!\nPlay again?"},
        {"two_breaks", "a\n\nb\n"},
        {"count", "-42"},
        {"ratio", "1.5"},
        {"yes", "true"},
        {"no", "false"},
        {"empty", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(tm->getStringByName(c.name), c.text) << c.name;
    // The key with an empty string is present in the file, so its empty text is a proper value and
    // is not logged as missing.
    EXPECT_TRUE(log_.empty());
}

TEST_F(QBTextManagerTest, MissingNamesAndNonTextValuesGiveEmptyTextsLoggedOncePerName) {
    // A dictionary, an array and binary data have no text form. They take the same empty result as
    // a missing name but a different log line, so the two mistakes can be told apart.
    write(res_, "qbgameinfo_en.plist",
          plistText("<key>setting_role</key><string>Players</string>\n"
                    "<key>nested</key><dict><key>a</key><string>b</string></dict>\n"
                    "<key>list</key><array><string>b</string></array>\n"
                    "<key>blob</key><data>AAE=</data>\n"));
    QBTextManager* tm = managerFor("en");
    const struct {
        const char* name;
        const char* logPart;
    } cases[] = {
        {"least_one_player", "text 'least_one_player' not in the text file"},
        {"Setting_role", "text 'Setting_role' not in the text file"},  // names are exact
        {"nested", "text 'nested' is not a text value"},
        {"list", "text 'list' is not a text value"},
        {"blob", "text 'blob' is not a text value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Asked twice on purpose: both calls give the empty text, but the name is logged only at
        // the first, so a screen that asks again and again does not flood the log.
        EXPECT_EQ(tm->getStringByName(c.name), "");
        EXPECT_EQ(tm->getStringByName(c.name), "");
        EXPECT_EQ(logged(c.logPart), 1u);
    }
    EXPECT_EQ(tm->getStringByName(nullptr), "");
    EXPECT_EQ(logged("text requested without a name"), 1u);
    // The failed lookups before this leave the good entries readable.
    EXPECT_EQ(tm->getStringByName("setting_role"), "Players");
}

TEST_F(QBTextManagerTest, ReplaceAllChangesInPlaceAndDoesNotRescanReplacements) {
    // The search goes on behind each replacement. Turning "a" into "aa" would not end if the new
    // text were searched again, and in "aabb" removing the middle "ab" leaves an "ab" that stays
    // because its first letter is already passed.
    const struct {
        const char* text;
        const char* from;
        const char* to;
        const char* result;
    } cases[] = {
        {"a\\b\\c", "\\", "\n", "a\nb\nc"},
        {"aaa", "a", "aa", "aaaaaa"},  // the replacement holds the text to find
        {"aabb", "ab", "", "ab"},      // a match formed across a replacement is not taken
        {"xaay", "a", "", "xy"},
        {"hello", "lo", "p!", "help!"},
        {"none", "z", "y", "none"},
        {"", "a", "b", ""},
        {"keep", "", "x", "keep"},  // an empty text to find changes nothing
    };
    for (const auto& c : cases) {
        std::string s = c.text;
        // The result comes back both as the return value and in the string passed in, so s must be
        // a variable, made anew for each case.
        EXPECT_EQ(QBTextManager::replace_all(s, c.from, c.to), c.result) << c.text << " / " << c.from;
        EXPECT_EQ(s, c.result) << "in place: " << c.text;
    }
}

// --- captioned pictures --------------------------------------------------------------------

TEST_F(QBTextManagerTest, PicturesKeepTheirNameInChineseAndTakeTheEnglishVariantOtherwise) {
    // Outside Chinese "_en" goes in before the dot, so logo.jpg becomes logo_en.jpg. The choice
    // follows the language alone; whether the picture exists plays no part.
    const struct {
        const char* lang;
        const char* name;
        const char* picture;
    } cases[] = {
        {"zh", "btn_start.png", "btn_start.png"},        {"zh", "help_page_1.png", "help_page_1.png"},
        {"en", "btn_start.png", "btn_start_en.png"},     {"en", "str_roll_green.png", "str_roll_green_en.png"},
        {"fr", "btn_start.png", "btn_start_en.png"},     {"ja", "pause_home_str.png", "pause_home_str_en.png"},
        {"it", "help_page_3.png", "help_page_3_en.png"}, {"ko", "logo.jpg", "logo_en.jpg"},
    };
    // French and Japanese text files are present: the pictures still use the English variant.
    for (const char* lang : {"en", "zh", "fr", "ja"}) {
        write(res_, std::string("qbgameinfo_") + lang + ".plist", languageFile(lang));
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.lang) + " " + c.name);
        EXPECT_EQ(managerFor(c.lang)->getLocalImg(c.name), c.picture);
    }
}

TEST_F(QBTextManagerTest, PictureNamesWithoutAThreeLetterExtensionAreKeptAndLogged) {
    QBTextManager* tm = managerFor("en");
    // The last four characters have to be a dot and three letters. "png" is too short and in
    // "picture.jpeg" the dot is fifth from the end, so there is no place for the suffix and the
    // name comes back unchanged.
    for (const char* name : {"png", "", "picture.jpeg", "noext"}) {
        log_.clear();
        EXPECT_EQ(tm->getLocalImg(name), name);
        EXPECT_EQ(logged("has no three-letter extension"), 1u) << "'" << name << "'";
    }
    // A null name cannot be handed back as it is, so it becomes an empty string.
    EXPECT_EQ(tm->getLocalImg(nullptr), "");
}

}  // namespace
