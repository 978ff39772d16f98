#include "promo/QBConfigUtils.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "PromoTestSupport.h"

namespace {

struct VersionCase {
    const char* left;
    const char* right;
    int expected;
};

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
    for (const VersionCase& c : cases) {
        EXPECT_EQ(QBConfigUtils::compareVersions(c.left, c.right), c.expected)
            << "compareVersions(\"" << c.left << "\", \"" << c.right << "\")";
    }
}

struct SplitCase {
    const char* text;
    const char* delimiter;
    std::vector<std::string> pieces;
};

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

TEST(QbIsAllNum, Table) {
    const struct {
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

TEST(SafeCacheFileName, FromUrlKeepsPlainNamesAndRefusesTheRestWithALogLine) {
    const struct {
        std::string url;
        std::string name;
        bool logged;
    } cases[] = {
        {"http://ads.test/x/a.png", "a.png", false},
        {"http://ads.test/x/a.png?v=3", "a.png?v=3", false},
        {"http://ads.test/x/", "", false},  // no name at all: nothing to report
        {"http://ads.test/x/..", "", true},
        {"http://ads.test/%2e%2e", "", true},
        {"http://ads.test/x/..\\..\\evil", "", true},
        {"http://ads.test/x/a%2F..%2F..%2Fevil", "", true},
        {std::string("http://ads.test/x/a\0.png", 24), "", true},
        {"http://ads.test/" + std::string(200, 'n'), "", true},
    };
    for (const auto& c : cases) {
        LogCapture log;
        EXPECT_EQ(QBConfigUtils::getSafeCacheFileName(c.url), c.name) << c.url;
        EXPECT_EQ(!log.lines().empty(), c.logged) << c.url;
        for (const std::string& line : log.lines()) {
            for (char ch : line) EXPECT_FALSE(ch == '\0' || ch == '\n') << "raw byte in log line";
            EXPECT_LT(line.size(), 300u);
        }
    }
}

TEST(AdImgCachePaths, Table) {
    EXPECT_EQ(QBConfigUtils::getAdImgCacheDir("/w/"), "/w/qb_ad_imgs/");
    EXPECT_EQ(QBConfigUtils::getAdImgCacheDir("/w"), "/w/qb_ad_imgs/");
    EXPECT_EQ(QBConfigUtils::getAdImgCacheDir(""), "");

    const struct {
        const char* url;
        const char* writable;
        const char* path;
    } cases[] = {
        {"http://ads.test/img/a.png", "/w/", "/w/qb_ad_imgs/a.png"},
        {"http://ads.test/img/a.png", "/w", "/w/qb_ad_imgs/a.png"},
        {"http://ads.test/img/a.png", "", ""},
        {"http://ads.test/img/", "/w/", ""},
        {"http://ads.test/img/..", "/w/", ""},
        {"no-slash.png", "/w/", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QBConfigUtils::getAdImgCachePath(c.url, c.writable), c.path) << c.url << " under " << c.writable;
    }
}

class IsImgDownloaded : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "promo_cache_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        writable_ = root_.string() + "/";
        std::filesystem::create_directories(root_ / "qb_ad_imgs" / "folder.png");
        std::ofstream(root_ / "qb_ad_imgs" / "a.png") << "png";
        std::ofstream(root_ / "outside.png") << "png";
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    std::filesystem::path root_;
    std::string writable_;
};

TEST_F(IsImgDownloaded, Table) {
    const struct {
        const char* url;
        bool downloaded;
    } cases[] = {
        {"", true},  // nothing to download
        {"http://ads.test/img/a.png", true},
        {"http://other.test/a.png", true},  // same last segment, same cache file
        {"http://ads.test/img/b.png", false},
        {"http://ads.test/img/", false},            // empty name: never cached
        {"http://ads.test/img/folder.png", false},  // a directory is not a picture
        {"http://ads.test/img/..", false},
        {"http://ads.test/..%2Foutside.png", false},  // would name a file outside the cache
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QBConfigUtils::isImgDownloaded(c.url, writable_), c.downloaded) << c.url;
    }
}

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
        LanguageGuard language(c.language);
        EXPECT_EQ(QBConfigUtils::converToLocalKey("comment_info"), c.expected) << c.language;
    }
}

}  // namespace
