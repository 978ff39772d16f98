/*
 * Drives the static functions of QBConfigUtils through tables of inputs and exact results, one
 * table per function, so a new rule is mostly a new row. The functions build on one another: the
 * text after an address's last slash is judged or hashed into a file name, the name is joined to
 * the cache folder, and isImgDownloaded looks at the file under that path. The pure functions need
 * no setup. The download check works on real files, so its fixture builds a temporary folder
 * before the test and removes it afterwards.
 */
#include "promo/QBConfigUtils.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "PromoTestSupport.h"
#include "tests/support/HostilePictures.h"

namespace {

// The result is compared as an exact number, not by its sign, so a comparison that returned just
// -1, 0 or 1 would fail rows such as "1.2.3" against "1.2.7".
struct VersionCase {
    const char* left;
    const char* right;
    int expected;
};

// The rows fix an order of decisions. An empty left side answers first. Then the pieces are
// compared in pairs, and the first numeric difference is the result: "1.2.3" against "1.2.7" gives
// 3 - 7 = -4. The piece counts matter after the shared pieces tie, so ".." against "1" is -1
// although it has more pieces. A result of 0 does not mean equal text: "1.2a" and "1.3" tie
// because "2a" is passed over, and "abc" against "1.0" then falls to the count, one piece against
// two.
TEST(CompareVersions, Table) {
    const VersionCase cases[] = {
        {"1.0.0", "1.0.0", 0},
        {"1.10", "1.9", 1},  // numeric, not lexical: 10 - 9
        {"10.0", "9.0", 1},
        {"2.0", "1.9", 1},
        {"1.2.3", "1.2.7", -4},  // the difference itself
        {"1.2.7", "1.2.3", 4},
        {"3.0", "1.0", 2},
        {"", "", 1},  // an empty left always gives 1
        {"", "1.0.0", 1},
        {"1.0.0", "", -1},
        {"1.0", "1.0.0", -1},  // equal pieces: the piece count decides
        {"1.0.0", "1.0", 1},
        {"1.2", "1.2.0", -1},
        {"1.01", "1.1", 0},
        {"1.00.0", "1.0.0", 0},
        {"1.0.beta", "1.0.5", 0},  // a non-numeric piece is passed over
        {"1.2a", "1.3", 0},
        {"1.-1", "1.0", 0},
        {" 1.0", "2.0", 0},
        {"abc", "def", 0},
        {"abc", "1.0", -1},
        {"1..2", "1.0.2", 0},  // an empty piece counts as 0
        {"..", "1", -1},       // two empty pieces against one: 0 - 1
        {"1.2.", "1.2", 0},    // a trailing "." adds no piece
        {".5", "0.5", 0},
        {"1.0.0.0.1", "1.0.0.0.0", 1},
        {"1.2147483647", "1.0", 2147483647},
        {"1.0", "1.2147483647", -2147483647},
        {"1.99999999999", "1.99999999998", 1},  // beyond int: only the sign
        {"1.99999999998", "1.99999999999", -1},
        {"1.3000000000", "1.2147483647", 1},
        {"1.00000000000000000002", "1.2", 0},  // leading zeros do not overflow
        {"1.99999999999999999999999", "1.99999999999999999999999", 0},
    };
    // EXPECT lets the remaining rows run after a mismatch, and the message names both versions
    // because the loop gives no other hint of the row.
    for (const VersionCase& c : cases) {
        EXPECT_EQ(QBConfigUtils::compareVersions(c.left, c.right), c.expected)
            << "compareVersions(\"" << c.left << "\", \"" << c.right << "\")";
    }
}

// The pieces are listed in order with the empty ones written out, since the version comparison
// depends on both the number and the position of pieces.
struct SplitCase {
    const char* text;
    const char* delimiter;
    std::vector<std::string> pieces;
};

// Empty pieces at the front and in the middle are kept, but one after the last delimiter is
// dropped: ".." gives two empty pieces, not three, and "1.2." gives the same two as "1.2". Empty
// text gives no piece, not one empty piece. Changing either rule would also change the counts that
// compareVersions falls back on.
TEST(QbSplit, Table) {
    const SplitCase cases[] = {
        {"1.2.3", ".", {"1", "2", "3"}},
        {"1..2", ".", {"1", "", "2"}},
        {"1.2.", ".", {"1", "2"}},
        {".5", ".", {"", "5"}},
        {".", ".", {""}},
        {"..", ".", {"", ""}},
        {"abc", ".", {"abc"}},
        {"", ".", {}},
        {"a::b::c", "::", {"a", "b", "c"}},
        {"a::b::", "::", {"a", "b"}},
        {"a:b", "::", {"a:b"}},
        {"abc", "", {"abc"}},  // an empty delimiter never splits
    };
    for (const SplitCase& c : cases) {
        EXPECT_EQ(QBConfigUtils::qbSplit(c.text, c.delimiter), c.pieces)
            << "qbSplit(\"" << c.text << "\", \"" << c.delimiter << "\")";
    }
}

// Empty text counts as numeric, in line with an empty version piece being worth 0. "/" and ":" are
// the ASCII neighbours of "0" and "9", so those rows catch a range test that is off by one. A
// sign, a space, a point or a byte outside ASCII makes the answer false.
TEST(QbIsAllNum, Table) {
    const struct {
        // A std::string with an explicit length keeps the zero byte in the middle of a row. As a C
        // string that row would end after "1" and wrongly count as numeric. Its literal is written
        // in two parts because a 2 right after \0 would be read as part of the octal escape.
        std::string text;
        bool expected;
    } cases[] = {
        {"", true},
        {"0", true},
        {"0123456789", true},
        {"12a", false},
        {"-1", false},
        {" 1", false},
        {"1.0", false},
        {"\xef\xbc\x91", false},
        {std::string("1\0"
                     "2",
                     3),
         false},
        {"/", false},
        {":", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QBConfigUtils::qbIsAllNum(c.text), c.expected) << "\"" << c.text << "\"";
    }
}

// The result is whatever follows the last "/", and text without a slash gives an empty name, just
// as an address ending in a slash does. Queries, escapes and ".." come back unchanged, so a caller
// must judge the name before using it as a file name.
TEST(ParseFileNameFromUrl, Table) {
    const struct {
        const char* url;
        const char* name;
    } cases[] = {
        {"http://ads.test/img/a.png", "a.png"},
        {"http://ads.test/img/", ""},
        {"", ""},
        {"a.png", ""},
        {"/", ""},
        {"/a.png", "a.png"},
        {"http://ads.test/img/a.png?v=2", "a.png?v=2"},  // nothing is cleaned
        {"http://ads.test/a%2Fb.png", "a%2Fb.png"},
        {"http://ads.test/..", ".."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QBConfigUtils::parseFileNameFromUrl(c.url), c.name) << c.url;
    }
}

// Percent escapes are judged by what they stand for: "%2e%2e" is refused like "..", and "a%2F"
// like "a/", while "a%2e" passes because it is not made of dots alone. An incomplete escape such
// as "%2" is ordinary text. The length limit is inclusive: 128 bytes pass and 129 do not.
// Separators of both kinds, control characters and 0x7f are refused anywhere in the name.
TEST(SafeCacheFileName, Table) {
    const struct {
        std::string name;
        bool safe;
    } cases[] = {
        {"a.png", true},
        {".hidden.png", true},
        {"a.png?v=2", true},
        {"banner-01_x.jpg", true},
        {"%", true},
        {"%2", true},
        {"a%2e", true},
        {"%41.png", true},
        {"\xe5\x9b\xbe.png", true},
        {std::string(128, 'a'), true},
        {std::string(129, 'a'), false},
        {"", false},
        {".", false},
        {"..", false},
        {"...", false},
        {"%2e%2e", false},
        {"%2E.", false},
        {".%2e", false},
        {"a/b", false},
        {"a\\b", false},
        {"..\\..\\etc", false},
        {"a%2fb", false},
        {"a%2Fb", false},
        {"a%5cb", false},
        {"a%5C", false},
        {"a%00.png", false},
        {std::string("a\0b", 3), false},
        {"a\x01"
         "b",
         false},
        {"a\nb", false},
        {"a\x1f", false},
        {"a\x7f", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QBConfigUtils::isSafeCacheFileName(c.name), c.safe) << "\"" << c.name << "\"";
    }
}

// The cache name is a 64-bit FNV-1a hash of the whole address (the values below were worked out
// apart from the code) and the last segment's short extension, so neither the folder nor the
// query of an address can choose or share a file.
TEST(CacheFileName, IsAHashOfTheWholeAddressAndAShortExtension) {
    // These names are the keys of files already on disk, so a change to the hash would leave the
    // cached pictures unfound. The extension is taken after the query is cut off, and is lowered:
    // "A.PNG" ends in ".png". It has at most five letters or digits, so "jpeg" stays, while
    // "abcdef", with six, and "png%00", with a percent sign, are dropped.
    const struct {
        std::string url;
        std::string name;
    } cases[] = {
        {"http://ads.test/x/a.png", "07dce8b39cf76a69.png"},
        {"http://ads.test/y/a.png", "3c2935afd2e03bbe.png"},      // same last segment, its own file
        {"http://ads.test/x/a.png?v=3", "4868bda476ad6f00.png"},  // the query changes the name, not the extension
        {"http://ads.test/x/A.PNG", "35e7014c90693ce9.png"},
        {"http://ads.test/x/photo.jpeg", "9afd9d7d43e38185.jpeg"},
        {"http://ads.test/x/file.abcdef", "74ee846ef68f8890"},  // extension too long: none
        {"http://ads.test/x/..", "9df711187dd38b5d"},
        {"http://ads.test/x/a.png%00", "a4001aa16f20e4a4"},
        {"http://ads.test/x/", ""},  // no last segment: never cached
        {"no-slash.png", ""},
    };
    for (const auto& c : cases) {
        // A capture per row shows that working out a name is silent, even for an address that
        // yields none.
        LogCapture log;
        EXPECT_EQ(QBConfigUtils::getSafeCacheFileName(c.url), c.name) << c.url;
        EXPECT_TRUE(log.lines.empty());
    }
    // Whatever the address holds, the name is 16 hexadecimal digits and at most a short extension.
    const std::string hostile[] = {
        "http://ads.test/x/..\\..\\evil",
        "http://ads.test/x/a%2F..%2F..%2Fevil.png",
        std::string("http://ads.test/x/a\0.png", 24),
        "http://ads.test/x/a.php?name=../../settings.sqlite3",
        "http://ads.test/x/\n.png",
        "http://ads.test/" + std::string(300, 'n') + ".png",
    };
    // The row with a zero byte is given its length, 24, so the bytes after the zero take part too.
    // The expression has to match the whole name, which is at most 16 + 1 + 5 = 22 characters, so
    // a leftover slash, dot pair or line break from the address would fail it.
    for (const std::string& url : hostile) {
        const std::string name = QBConfigUtils::getSafeCacheFileName(url);
        EXPECT_TRUE(std::regex_match(name, std::regex("[0-9a-f]{16}(\\.[a-z0-9]{1,5})?"))) << url << " gives " << name;
    }
}

// A last segment made of 16 hexadecimal digits and an extension is refused although its characters
// are acceptable, because it has the form of a current cache name. The last row has 15 digits,
// cannot be such a name, and is returned. The query stays part of the old name, unlike in the
// extension of the new one.
TEST(CacheFileName, TheOldNameIsTheLastSegmentWhenItIsSafe) {
    const struct {
        std::string url;
        std::string legacy;
    } cases[] = {
        {"http://ads.test/x/a.png", "a.png"},
        {"http://ads.test/x/a.png?v=3", "a.png?v=3"},
        {"http://ads.test/x/", ""},
        {"http://ads.test/x/..", ""},
        {"http://ads.test/x/a%2F..%2Fevil", ""},
        {"http://ads.test/x/07dce8b39cf76a69.png", ""},  // could be another address's current file
        {"http://ads.test/x/07dce8b39cf76a6.png", "07dce8b39cf76a6.png"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QBConfigUtils::getLegacyCacheFileName(c.url), c.legacy) << c.url;
    }
}

// The folder comes out with one slash between the parts whether or not the writable path ends in
// one. An empty writable path gives an empty result instead of "/qb_ad_imgs/", which would point
// at the root of the file system.
TEST(AdImgCachePaths, Table) {
    EXPECT_EQ(QBConfigUtils::getAdImgCacheDir("/w/"), "/w/qb_ad_imgs/");
    EXPECT_EQ(QBConfigUtils::getAdImgCacheDir("/w"), "/w/qb_ad_imgs/");
    EXPECT_EQ(QBConfigUtils::getAdImgCacheDir(""), "");

    // The path is empty when either half is missing: no writable folder, or an address without a
    // last segment. An address ending in ".." still gets a path inside the folder, because its
    // name is a hash.
    const struct {
        const char* url;
        const char* writable;
        const char* path;
    } cases[] = {
        {"http://ads.test/x/a.png", "/w/", "/w/qb_ad_imgs/07dce8b39cf76a69.png"},
        {"http://ads.test/x/a.png", "/w", "/w/qb_ad_imgs/07dce8b39cf76a69.png"},
        {"http://ads.test/x/a.png", "", ""},
        {"http://ads.test/x/", "/w/", ""},
        {"http://ads.test/x/..", "/w/", "/w/qb_ad_imgs/9df711187dd38b5d"},
        {"no-slash.png", "/w/", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QBConfigUtils::getAdImgCachePath(c.url, c.writable), c.path) << c.url << " under " << c.writable;
    }
}

// A cache folder on disk with usable, broken and misplaced entries. Files are placed through the
// same path function that the code under test uses, so the table can speak of addresses instead of
// hashes.
class IsImgDownloaded : public ::testing::Test {
protected:
    // The order matters: writable_ has to be set before pathOf is used, and the cache folder has
    // to exist before put, because an output stream creates no folders and put does not report a
    // failed open.
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so it needs a writable buffer, and the
        // pattern holds the real folder name afterwards. If it fails, the assertion leaves SetUp
        // with root_ still empty, and TearDown finds nothing to remove.
        std::string pattern = (std::filesystem::temp_directory_path() / "promo_cache_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        writable_ = root_.string() + "/";
        std::filesystem::create_directories(root_ / "qb_ad_imgs");
        // A folder stands where the picture file would be, to show that existence alone does not
        // count as downloaded.
        std::filesystem::create_directories(pathOf("http://ads.test/img/folder.png"));
        put("http://ads.test/img/a.png", testsupport::smallPng(4, 4));
        put("http://ads.test/img/photo.jpg", testsupport::smallJpeg(4, 4));
        put("http://ads.test/img/text.png", "png");
        // The picture is picked by its position in the shared list. Reordering that list would put
        // another file here and break the row that expects the 16000 x 16000 message.
        put("http://ads.test/img/huge.png", testsupport::hostilePictures()[2].bytes);  // claims 16000 x 16000
        put("http://ads.test/img/pic.bmp",
            "BM" + std::string(12, '\0') + std::string("\x28\0\0\0\x04\0\0\0\x04\0\0\0", 12));
        // Written under the last segment instead of the hash, and with a valid picture, so its
        // name is the sole reason for it not to count.
        std::ofstream(root_ / "qb_ad_imgs" / "legacy.png", std::ios::binary) << testsupport::smallPng(4, 4);
        std::ofstream(root_ / "outside.png") << "png";
    }
    // The error_code overload does not throw, so a folder that cannot be removed does not fail the
    // test.
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    std::string pathOf(const std::string& url) const { return QBConfigUtils::getAdImgCachePath(url, writable_); }
    // The stream is a temporary that closes at the end of the statement, so the bytes are on disk
    // before a test reads the file. The address needs a last segment, since the path is empty
    // otherwise.
    void put(const std::string& url, const std::string& bytes) const {
        std::ofstream(pathOf(url), std::ios::binary) << bytes;
    }
    std::filesystem::path root_;
    std::string writable_;
};

TEST_F(IsImgDownloaded, OnlyAUsablePictureUnderTheAddresssOwnNameCounts) {
    // The rows have three outcomes: counted and kept, not counted and left alone, or not counted
    // and deleted with a reason. The reasons differ by format: the text file is no known picture,
    // while the BMP is recognised and still refused.
    const struct {
        const char* url;
        bool downloaded;
        const char* removedBecause;  // the cached file was deleted for this reason (nullptr: kept or none)
    } cases[] = {
        {"", true, nullptr},  // nothing to download
        {"http://ads.test/img/a.png", true, nullptr},
        {"http://ads.test/img/photo.jpg", true, nullptr},
        {"http://other.test/a.png", false, nullptr},  // same last segment, but a file of its own
        {"http://ads.test/img/b.png", false, nullptr},
        {"http://ads.test/img/", false, nullptr},            // empty name: never cached
        {"http://ads.test/img/folder.png", false, nullptr},  // a directory is not a picture
        {"http://ads.test/img/legacy.png", false, nullptr},  // kept under its old name: fetched again
        {"http://ads.test/..%2Foutside.png", false, nullptr},
        {"http://ads.test/img/text.png", false, "not a PNG, JPEG or BMP picture"},
        {"http://ads.test/img/huge.png", false, "16000 x 16000 pixels, over the limit of 2048 x 2048"},
        {"http://ads.test/img/pic.bmp", false, "not a PNG or JPEG picture"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const std::string path = pathOf(c.url);
        // Taken before the call, so the branch for kept files can tell "was not there" from "was
        // removed". It is true for the folder as well.
        const bool existed = !path.empty() && std::filesystem::exists(path);
        LogCapture log;
        EXPECT_EQ(QBConfigUtils::isImgDownloaded(c.url, writable_), c.downloaded);
        if (c.removedBecause) {
            EXPECT_FALSE(std::filesystem::exists(path));
            // Has to stop the test on failure, because the next lines read the first element.
            ASSERT_EQ(log.lines.size(), 1u);
            EXPECT_NE(log.lines[0].find(c.removedBecause), std::string::npos) << log.lines[0];
            EXPECT_NE(log.lines[0].find(c.url), std::string::npos) << log.lines[0];
            // Gone now: asked again, it is simply not there, and nothing more is said.
            LogCapture again;
            EXPECT_FALSE(QBConfigUtils::isImgDownloaded(c.url, writable_));
            EXPECT_TRUE(again.lines.empty());
        } else {
            EXPECT_TRUE(log.lines.empty());
            // The empty path is checked first, because two of the addresses have no file name. For
            // the folder both sides are true, which shows that it was not deleted.
            EXPECT_EQ(!path.empty() && std::filesystem::exists(path), existed);
        }
    }
    // Checked after the whole table, so no row may have touched the old file or the one outside
    // the cache folder.
    EXPECT_TRUE(std::filesystem::exists(root_ / "qb_ad_imgs" / "legacy.png")) << "an old file is left to the download";
    EXPECT_TRUE(std::filesystem::exists(root_ / "outside.png"));
}

// The suffix follows the language part alone in these rows: "zh" and "zh_CN.UTF-8" agree. A
// language other than English or Chinese leaves the key unchanged instead of falling back to
// English.
TEST(ConverToLocalKey, FollowsTheDeviceLanguage) {
    const struct {
        const char* language;
        const char* expected;
    } cases[] = {
        {"en", "comment_info_en"},
        {"en_GB.UTF-8", "comment_info_en"},
        {"zh_CN.UTF-8", "comment_info_zh"},
        {"zh", "comment_info_zh"},
        {"fr", "comment_info"},
        {"ja", "comment_info"},
    };
    for (const auto& c : cases) {
        // Declared inside the loop so that each language setting lasts for one row.
        LanguageGuard language(c.language);
        EXPECT_EQ(QBConfigUtils::converToLocalKey("comment_info"), c.expected) << c.language;
    }
}

}  // namespace
