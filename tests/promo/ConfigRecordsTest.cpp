// The four configuration records: defaults, one key at a time, wrong types, localized keys,
// root then channel override, the in-review switch, and hostile documents.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PromoTestSupport.h"
#include "promo/QBChannelData.h"
#include "promo/QBCommentData.h"
#include "promo/QBShareData.h"
#include "promo/QBUpdateData.h"

namespace {

// Every field of a record, by getter name, printed: true/false, decimal, or "quoted".
using Fields = std::map<std::string, std::string>;

std::string b(bool v) { return v ? "true" : "false"; }
// The quotes keep the string "false" apart from the bool and make an empty string visible. Nothing
// inside is escaped, so the expectations hold the raw text.
std::string q(const std::string& v) { return "\"" + v + "\""; }

// The tests compare whole maps, so a getter missing here goes unchecked, and one added here must
// also get its default in records(). The overloads share one name so that OwnedProbe can pick by
// record type.
Fields fieldsOf(const QBChannelData& r) {
    return {{"getInReviewVersion", q(r.getInReviewVersion())},
            {"getAdShowType", std::to_string(r.getAdShowType())},
            {"getIsShowLeaderboardBtn", b(r.getIsShowLeaderboardBtn())},
            {"getIsShowMoreGameBtn", b(r.getIsShowMoreGameBtn())},
            {"getMoreGameUrl", q(r.getMoreGameUrl())},
            {"getIsShowShareBtn", b(r.getIsShowShareBtn())},
            {"getIsShowStoreBtn", b(r.getIsShowStoreBtn())},
            {"getIsShowCommentBtn", b(r.getIsShowCommentBtn())},
            {"getIsShowFreeGoldBtn", b(r.getIsShowFreeGoldBtn())}};
}
Fields fieldsOf(const QBCommentData& r) {
    return {{"getIsCommentEnable", b(r.getIsCommentEnable())},
            {"getBaseGameCount", std::to_string(r.getBaseGameCount())},
            {"getCommentIntervalCount", std::to_string(r.getCommentIntervalCount())},
            {"getCommentReward", std::to_string(r.getCommentReward())},
            {"getCommentKey", q(r.getCommentKey())},
            {"getCommentInfo", q(r.getCommentInfo())}};
}
Fields fieldsOf(const QBShareData& r) {
    return {{"getIsShareEnable", b(r.getIsShareEnable())},
            {"getShareRewardCount", std::to_string(r.getShareRewardCount())},
            {"getShareBaseGameCount", std::to_string(r.getShareBaseGameCount())},
            {"getShareIntervalCount", std::to_string(r.getShareIntervalCount())},
            {"getShareKey", q(r.getShareKey())},
            {"getShareInfo", q(r.getShareInfo())},
            {"getShareUrl", q(r.getShareUrl())}};
}
Fields fieldsOf(const QBUpdateData& r) {
    return {{"getIsEnableUpdate", b(r.getIsEnableUpdate())},
            {"getIsForceUpdate", b(r.getIsForceUpdate())},
            {"getUpdateVersion", q(r.getUpdateVersion())},
            {"getUpdateMsg", q(r.getUpdateMsg())},
            {"getUpdateUrl", q(r.getUpdateUrl())}};
}

// A fresh record of one kind, driven through its public operations.
class Probe {
public:
    // Records are held as unique_ptr<Probe>, so the destructor has to be virtual for ChannelProbe
    // to release the singleton when a probe goes away.
    virtual ~Probe() = default;
    // Takes the whole document, not the section; the record looks up its own section.
    virtual void apply(const rapidjson::Value& value) = 0;
    virtual void review(bool inReview) = 0;
    virtual Fields fields() const = 0;
};

// Drives a record that create() hands out as an object of its own, so several probes can exist
// side by side without sharing state.
template <class R>
class OwnedProbe : public Probe {
public:
    // EXPECT and not ASSERT, because GoogleTest's fatal assertions can't be used in a constructor.
    OwnedProbe() : record_(R::create()) { EXPECT_TRUE(record_); }
    void apply(const rapidjson::Value& value) override { record_->setDataByJsonValue(value); }
    void review(bool inReview) override { record_->setAppIsInReview(inReview); }
    Fields fields() const override { return fieldsOf(*record_); }

private:
    engine::RefPtr<R> record_;
};

// Drives the one shared QBChannelData. The constructor drops what an earlier test left, so the
// probe starts from the defaults. Two of these alive at once would work on the same record, and
// the first to be destroyed would release it for both, so the tests keep one at a time.
class ChannelProbe : public Probe {
public:
    ChannelProbe() {
        QBChannelData::releaseInstance();
        EXPECT_NE(QBChannelData::getInstance(), nullptr);
    }
    ~ChannelProbe() override { QBChannelData::releaseInstance(); }
    void apply(const rapidjson::Value& value) override { QBChannelData::getInstance()->setDataByJsonValue(value); }
    void review(bool inReview) override { QBChannelData::getInstance()->setAppIsInReview(inReview); }
    Fields fields() const override { return fieldsOf(*QBChannelData::getInstance()); }
};

// The kind decides which JSON values count as wrong and what the field reads after one. Localized
// is a string key that may also appear with a language suffix.
enum class Kind { Bool, Int, String, Localized };

struct RecordInfo {
    const char* name;
    const char* section;
    // Gives a new record at its defaults on each call, so nothing carries over between cases.
    std::function<std::unique_ptr<Probe>()> make;
    Fields defaults;
    std::vector<std::string> offInReview;  // getters that setAppIsInReview(true) turns false
};

// Built once on first use; record() hands out references into it, so it must not change
// afterwards. The "null" and "nil" among the defaults are strings of those letters, hence their
// quotes.
const std::vector<RecordInfo>& records() {
    static const std::vector<RecordInfo> all = {
        {"QBChannelData",
         "channel_setting",
         [] { return std::make_unique<ChannelProbe>(); },
         {{"getInReviewVersion", "\"1.0.0\""},
          {"getAdShowType", "0"},
          {"getIsShowLeaderboardBtn", "true"},
          {"getIsShowMoreGameBtn", "false"},
          {"getMoreGameUrl", q(kDefaultMoreGameUrl)},
          {"getIsShowShareBtn", "false"},
          {"getIsShowStoreBtn", "true"},
          {"getIsShowCommentBtn", "false"},
          {"getIsShowFreeGoldBtn", "false"}},
         {"getIsShowShareBtn", "getIsShowMoreGameBtn"}},
        {"QBCommentData",
         "comment_setting",
         [] { return std::make_unique<OwnedProbe<QBCommentData>>(); },
         {{"getIsCommentEnable", "false"},
          {"getBaseGameCount", "100"},
          {"getCommentIntervalCount", "100"},
          {"getCommentReward", "0"},
          {"getCommentKey", "\"null\""},
          {"getCommentInfo", "\"null\""}},
         {"getIsCommentEnable"}},
        {"QBShareData",
         "share_setting",
         [] { return std::make_unique<OwnedProbe<QBShareData>>(); },
         {{"getIsShareEnable", "false"},
          {"getShareRewardCount", "0"},
          {"getShareBaseGameCount", "100"},
          {"getShareIntervalCount", "100"},
          {"getShareKey", "\"1000\""},
          {"getShareInfo", "\"nil\""},
          {"getShareUrl", "\"\""}},
         {"getIsShareEnable"}},
        {"QBUpdateData",
         "update_setting",
         [] { return std::make_unique<OwnedProbe<QBUpdateData>>(); },
         {{"getIsEnableUpdate", "false"},
          {"getIsForceUpdate", "false"},
          {"getUpdateVersion", "\"1.0.0\""},
          {"getUpdateMsg", "\"nil\""},
          {"getUpdateUrl", "\"\""}},
         {"getIsEnableUpdate", "getIsForceUpdate"}},
    };
    return all;
}

// The comparison is by content, since one side is a std::string. For an unknown name the test is
// marked failed, and the first record is returned so that the caller still has a valid reference.
const RecordInfo& record(const std::string& name) {
    for (const RecordInfo& r : records()) {
        if (r.name == name) return r;
    }
    ADD_FAILURE() << "no record " << name;
    return records().front();
}

// Every key of the document, the getter it fills, and a well-typed value that differs from the
// default (printed as the getter's value would be).
struct KeyInfo {
    const char* record;
    const char* key;
    const char* getter;
    Kind kind;
    // Raw JSON text, pasted into a document as it stands, so a string value carries its own
    // quotes.
    const char* json;
    const char* printed;
};

// The integers include both ends of the int range, 2147483647 and -2147483648, as well as zero and
// a negative count, and all are taken as they are. is_show_leaderboard_btn is tested with false
// because its default is true. Note the two interval keys: comment_interval_count, but
// share_interval_game_count.
const KeyInfo kKeys[] = {
    {"QBChannelData", "in_review_version", "getInReviewVersion", Kind::String, "\"2.3.4\"", "\"2.3.4\""},
    {"QBChannelData", "ad_show_type", "getAdShowType", Kind::Int, "3", "3"},
    {"QBChannelData", "is_show_leaderboard_btn", "getIsShowLeaderboardBtn", Kind::Bool, "false", "false"},
    {"QBChannelData", "is_show_more_game_btn", "getIsShowMoreGameBtn", Kind::Bool, "true", "true"},
    {"QBChannelData", "more_game_url", "getMoreGameUrl", Kind::String, "\"http://more.test/\"",
     "\"http://more.test/\""},
    {"QBChannelData", "is_show_comment_btn", "getIsShowCommentBtn", Kind::Bool, "true", "true"},
    {"QBChannelData", "is_show_share_btn", "getIsShowShareBtn", Kind::Bool, "true", "true"},
    {"QBChannelData", "is_show_free_gold_btn", "getIsShowFreeGoldBtn", Kind::Bool, "true", "true"},
    {"QBCommentData", "is_comment_enable", "getIsCommentEnable", Kind::Bool, "true", "true"},
    {"QBCommentData", "comment_key", "getCommentKey", Kind::String, "\"c-2024\"", "\"c-2024\""},
    {"QBCommentData", "comment_base_game_count", "getBaseGameCount", Kind::Int, "5", "5"},
    {"QBCommentData", "comment_interval_count", "getCommentIntervalCount", Kind::Int, "-3", "-3"},
    {"QBCommentData", "comment_reward", "getCommentReward", Kind::Int, "2147483647", "2147483647"},
    {"QBCommentData", "comment_info", "getCommentInfo", Kind::Localized, "\"Rate us\"", "\"Rate us\""},
    {"QBShareData", "is_share_enable", "getIsShareEnable", Kind::Bool, "true", "true"},
    {"QBShareData", "share_reward_count", "getShareRewardCount", Kind::Int, "20", "20"},
    {"QBShareData", "share_key", "getShareKey", Kind::String, "\"s-7\"", "\"s-7\""},
    {"QBShareData", "share_base_game_count", "getShareBaseGameCount", Kind::Int, "0", "0"},
    {"QBShareData", "share_interval_game_count", "getShareIntervalCount", Kind::Int, "-2147483648", "-2147483648"},
    {"QBShareData", "share_info", "getShareInfo", Kind::Localized, "\"Tell friends\"", "\"Tell friends\""},
    {"QBShareData", "share_url", "getShareUrl", Kind::String, "\"http://share.test/x\"", "\"http://share.test/x\""},
    {"QBUpdateData", "is_update_enable", "getIsEnableUpdate", Kind::Bool, "true", "true"},
    {"QBUpdateData", "is_force_update", "getIsForceUpdate", Kind::Bool, "true", "true"},
    {"QBUpdateData", "update_version", "getUpdateVersion", Kind::String, "\"1.4\"", "\"1.4\""},
    {"QBUpdateData", "update_url", "getUpdateUrl", Kind::String, "\"http://update.test/\"", "\"http://update.test/\""},
    {"QBUpdateData", "update_msg", "getUpdateMsg", Kind::Localized, "\"New version\"", "\"New version\""},
};

// Values of a type no key of `kind` takes.
std::vector<std::string> wrongValues(Kind kind) {
    // Wrong for every kind: even true, which a bool key takes, doesn't count when it is wrapped in
    // an object.
    std::vector<std::string> common = {"null", "[]", "[1]", "{}", "{\"v\":true}", "1.5"};
    switch (kind) {
        case Kind::Bool: common.insert(common.end(), {"1", "0", "\"true\"", "\"false\"", "\"\""}); break;
        case Kind::Int:
            // 2147483648 and -2147483649 lie one step outside the int range. 5.0 and 1e2 are whole
            // numbers, but RapidJSON stores them as doubles because of their spelling, so they
            // don't count as ints.
            common.insert(common.end(), {"true", "false", "\"5\"", "2147483648", "-2147483649", "5.0", "1e2"});
            break;
        case Kind::String:
        case Kind::Localized: common.insert(common.end(), {"true", "false", "0", "12", "-1"}); break;
    }
    return common;
}

// What a field reads after a wrong-typed value: a bool key reads false, others keep the default.
std::string afterWrongType(const KeyInfo& k, const RecordInfo& r) {
    // For is_show_leaderboard_btn the two differ: the default is true, but a wrong type turns it
    // to false. at() throws for a getter that has no default, so a misspelled name can't pass
    // unnoticed.
    return k.kind == Kind::Bool ? "false" : r.defaults.at(k.getter);
}

// The members go in as raw text: "share_setting" with "" gives {"share_setting":{}}.
std::string sectionDoc(const std::string& section, const std::string& members) {
    return "{\"" + section + "\":{" + members + "}}";
}

class ConfigRecords : public ::testing::Test {
protected:
    // Localized keys are read as the plain key on a language without its own suffix.
    LanguageGuard language_{"fr"};
};

TEST_F(ConfigRecords, StartWithTheirDefaults) {
    for (const RecordInfo& r : records()) {
        EXPECT_EQ(r.make()->fields(), r.defaults) << r.name;
    }
}

TEST_F(ConfigRecords, DocumentsWithoutTheSectionChangeNothing) {
    // Section names are matched with their case, and keys are looked for inside their section, not
    // at the root.
    const char* docs[] = {
        "{}", "{\"other\":{\"comment_key\":\"x\"}}",
        "{\"COMMENT_SETTING\":{\"comment_key\":\"x\"}, \"Channel_Setting\":{\"ad_show_type\":2}}",
        "{\"comment_key\":\"x\", \"ad_show_type\":2, \"is_share_enable\":true}",  // keys at the root
    };
    for (const char* text : docs) {
        rapidjson::Document doc = parseFixture(text);
        for (const RecordInfo& r : records()) {
            auto probe = r.make();
            probe->apply(doc);
            EXPECT_EQ(probe->fields(), r.defaults) << r.name << " with " << text;
        }
    }
}

// A key that is absent differs from one with a wrong type: the leaderboard button stays true here,
// while a wrong type would turn it false.
TEST_F(ConfigRecords, EmptySectionChangesNothing) {
    for (const RecordInfo& r : records()) {
        rapidjson::Document doc = parseFixture(sectionDoc(r.section, ""));
        auto probe = r.make();
        probe->apply(doc);
        EXPECT_EQ(probe->fields(), r.defaults) << r.name;
    }
}

TEST_F(ConfigRecords, EachKeyAloneChangesOnlyItsField) {
    for (const KeyInfo& k : kKeys) {
        const RecordInfo& r = record(k.record);
        rapidjson::Document doc = parseFixture(sectionDoc(r.section, std::string("\"") + k.key + "\":" + k.json));
        auto probe = r.make();
        probe->apply(doc);
        Fields expected = r.defaults;
        // Comparing the whole map shows that nothing else moved. With ad_show_type at 3,
        // getAdShowType reads "3" and the other eight channel fields keep their defaults.
        expected[k.getter] = k.printed;
        EXPECT_EQ(probe->fields(), expected) << k.key;
    }
}

TEST_F(ConfigRecords, EveryKeyOfTheWrongTypeIsPassedOver) {
    for (const KeyInfo& k : kKeys) {
        const RecordInfo& r = record(k.record);
        for (const std::string& wrong : wrongValues(k.kind)) {
            // Start from a record that holds the well-typed value, so that "kept" and "reset to
            // the default" cannot be mistaken for each other.
            rapidjson::Document good = parseFixture(sectionDoc(r.section, std::string("\"") + k.key + "\":" + k.json));
            rapidjson::Document bad = parseFixture(sectionDoc(r.section, std::string("\"") + k.key + "\":" + wrong));
            auto probe = r.make();
            probe->apply(good);
            // Opened after the good document is applied, so that the line looked for below can
            // come only from the bad one.
            LogCapture log;
            probe->apply(bad);
            Fields expected = r.defaults;
            // comment_reward holds 2147483647 from the good document and still does after "5",
            // whereas its default is 0. A bool key ends at false whatever it held.
            expected[k.getter] = k.kind == Kind::Bool ? "false" : k.printed;
            EXPECT_EQ(probe->fields(), expected) << k.key << " = " << wrong;
            EXPECT_TRUE(log.contains(std::string(r.section) + "." + k.key)) << k.key << " = " << wrong;
        }
    }
}

TEST_F(ConfigRecords, DocumentWithEveryKeyOfTheWrongTypeKeepsTheDefaults) {
    // One document per kind of wrong value; bool keys read as false, all others keep defaults.
    const char* wrongs[] = {"null", "[]", "{}", "1.5", "\"text\"", "7", "true"};
    for (const char* wrong : wrongs) {
        std::map<std::string, std::string> members;  // section -> members text
        for (const KeyInfo& k : kKeys) {
            std::string& m = members[record(k.record).section];
            // A value that is right for some kinds is left out for their keys: with 7 the int keys
            // are skipped, and the bool and string keys receive it.
            bool sameKind = (k.kind == Kind::Bool && std::string(wrong) == "true") ||
                            (k.kind == Kind::Int && std::string(wrong) == "7") ||
                            ((k.kind == Kind::String || k.kind == Kind::Localized) && std::string(wrong) == "\"text\"");
            if (sameKind) continue;  // that value is not of the wrong type for this key
            m += std::string(m.empty() ? "" : ",") + "\"" + k.key + "\":" + wrong;
        }
        std::string text = "{";
        for (const auto& [section, m] : members) {
            // The text starts as a lone brace, so a length above 1 means that a section is already
            // there and a comma is needed.
            text += std::string(text.size() > 1 ? "," : "") + "\"" + section + "\":{" + m + "}";
        }
        text += "}";
        rapidjson::Document doc = parseFixture(text);
        for (const RecordInfo& r : records()) {
            auto probe = r.make();
            probe->apply(doc);
            Fields expected = r.defaults;
            for (const KeyInfo& k : kKeys) {
                if (k.record != std::string(r.name)) continue;
                // Finds out whether the key was skipped above by looking for it in the finished
                // text. This works because the key names are unique across the records.
                if (text.find(std::string("\"") + k.key + "\":" + wrong) == std::string::npos) continue;
                expected[k.getter] = afterWrongType(k, r);
            }
            EXPECT_EQ(probe->fields(), expected) << r.name << " with every key " << wrong;
        }
    }
}

TEST_F(ConfigRecords, NonObjectSectionsAndValuesAreIgnored) {
    for (const RecordInfo& r : records()) {
        // RapidJSON's member lookup requires an object and asserts otherwise, so a record has to
        // check the type of both the root and the section before it looks for keys.
        const std::string docs[] = {
            "{\"" + std::string(r.section) + "\":[{\"comment_key\":\"x\"}]}",
            "{\"" + std::string(r.section) + "\":\"{}\"}",
            "{\"" + std::string(r.section) + "\":null}",
            "{\"" + std::string(r.section) + "\":true}",
            "[{\"" + std::string(r.section) + "\":{}}]",
            "\"" + std::string(r.section) + "\"",
            "12",
            "null",
        };
        for (const std::string& text : docs) {
            rapidjson::Document doc = parseFixture(text);
            auto probe = r.make();
            probe->apply(doc);
            EXPECT_EQ(probe->fields(), r.defaults) << r.name << " with " << text;
        }
    }
}

TEST_F(ConfigRecords, OnlyCommentKeyChangesOnlyCommentKey) {
    rapidjson::Document doc = parseFixture("{\"comment_setting\":{\"comment_key\":\"k2\"}}");
    auto probe = record("QBCommentData").make();
    probe->apply(doc);
    Fields expected = record("QBCommentData").defaults;
    expected["getCommentKey"] = "\"k2\"";
    EXPECT_EQ(probe->fields(), expected);
}

TEST_F(ConfigRecords, BoolKeysReadTrueOnlyForTheLiteralTrue) {
    auto comment = QBCommentData::create();
    rapidjson::Document on = parseFixture("{\"comment_setting\":{\"is_comment_enable\":true}}");
    const char* others[] = {"1", "\"true\"", "\"1\"", "null", "[true]", "{\"v\":true}", "false"};
    for (const char* other : others) {
        // Switched on anew in each pass. Without this, the field would stay false after the first
        // value and the later ones would prove nothing.
        comment->setDataByJsonValue(on);
        ASSERT_TRUE(comment->getIsCommentEnable());
        rapidjson::Document doc =
            parseFixture(std::string("{\"comment_setting\":{\"is_comment_enable\":") + other + "}}");
        comment->setDataByJsonValue(doc);
        EXPECT_FALSE(comment->getIsCommentEnable()) << other;
    }
}

TEST_F(ConfigRecords, StringsStopAtTheirFirstNul) {
    auto share = QBShareData::create();
    // The NUL is written as an escape in the JSON, so the document text itself has no NUL byte and
    // parses in full; the cut shows in the record's fields. "ab", NUL, "cd" becomes "ab", and a
    // leading NUL leaves an empty string.
    rapidjson::Document doc = parseFixture(
        "{\"share_setting\":{\"share_key\":\"ab\\u0000cd\", \"share_url\":\"\\u0000x\","
        " \"share_info\":\"hello\\u0000\"}}");
    share->setDataByJsonValue(doc);
    EXPECT_EQ(share->getShareKey(), "ab");
    EXPECT_EQ(share->getShareUrl(), "");
    EXPECT_EQ(share->getShareInfo(), "hello");
}

TEST_F(ConfigRecords, StoreButtonIsAlwaysShown) {
    auto probe = record("QBChannelData").make();
    // Neither spelling is a key that the record reads, and review leaves the button alone as well.
    rapidjson::Document doc =
        parseFixture("{\"channel_setting\":{\"is_show_store_btn\":false, \"isShowStoreBtn\":false}}");
    probe->apply(doc);
    probe->review(true);
    // Reads the singleton directly; this works because probe drives that same instance and is
    // still alive.
    EXPECT_TRUE(QBChannelData::getInstance()->getIsShowStoreBtn());
}

struct LocalizedRecordCase {
    const char* language;
    // May hold %s more than once; with comment_info, "%s_zh" becomes "comment_info_zh".
    const char* members;  // printf-like: %s is the plain key
    const char* expected;
};

// A key with the suffix of the current language comes first, then the plain key. zh_CN.UTF-8
// counts as zh. Another language's suffix is passed over: on "en" with just a _zh key, and on "de"
// with _en and _zh keys, the default stays.
TEST_F(ConfigRecords, LocalizedKeysWithTheirFallback) {
    const LocalizedRecordCase cases[] = {
        {"zh", "\"%s_zh\":\"zh\", \"%s\":\"plain\"", "zh"},
        {"zh_CN.UTF-8", "\"%s_zh\":\"zh\", \"%s\":\"plain\"", "zh"},
        {"fr", "\"%s_zh\":\"zh\", \"%s\":\"plain\"", "plain"},
        {"en", "\"%s_zh\":\"zh\", \"%s\":\"plain\"", "plain"},
        {"en", "\"%s_en\":\"en\", \"%s\":\"plain\"", "en"},
        {"en", "\"%s_zh\":\"zh\"", ""},  // empty: the default stays
        {"de", "\"%s_en\":\"en\", \"%s_zh\":\"zh\"", ""},
    };
    for (const KeyInfo& k : kKeys) {
        if (k.kind != Kind::Localized) continue;
        const RecordInfo& r = record(k.record);
        for (const LocalizedRecordCase& c : cases) {
            LanguageGuard language(c.language);
            std::string members = c.members;
            for (std::size_t at; (at = members.find("%s")) != std::string::npos;) {
                members.replace(at, 2, k.key);
            }
            rapidjson::Document doc = parseFixture(sectionDoc(r.section, members));
            auto probe = r.make();
            probe->apply(doc);
            Fields expected = r.defaults;
            if (*c.expected != '\0') expected[k.getter] = q(c.expected);
            EXPECT_EQ(probe->fields(), expected) << k.key << " on " << c.language << ": " << members;
        }
    }
}

TEST_F(ConfigRecords, ChannelOverrideReplacesOnlyTheKeysItHolds) {
    rapidjson::Document root = parseFixture(
        "{\"comment_setting\":{\"is_comment_enable\":true, \"comment_key\":\"root\","
        " \"comment_reward\":5, \"comment_info\":\"root info\"},"
        " \"channel_setting\":{\"ad_show_type\":1, \"in_review_version\":\"2.0\"},"
        " \"update_setting\":{\"update_version\":\"3.0\"}}");
    rapidjson::Document channel = parseFixture(
        "{\"comment_setting\":{\"comment_key\":\"channel\", \"comment_reward\":\"bad\"},"
        " \"channel_setting\":{\"in_review_version\":\"2.1\"}}");

    auto comment = QBCommentData::create();
    auto update = QBUpdateData::create();
    // No probe is used here, so the test drops a leftover instance itself, and releases its own
    // again at the end.
    QBChannelData::releaseInstance();
    QBChannelData* channelData = QBChannelData::getInstance();
    // The order matters: both documents go through the same call and a later value replaces an
    // earlier one, key by key. comment_key ends as "channel", while comment_info, which the second
    // document doesn't mention, stays "root info".
    for (const rapidjson::Value* v :
         {static_cast<const rapidjson::Value*>(&root), static_cast<const rapidjson::Value*>(&channel)}) {
        comment->setDataByJsonValue(*v);
        update->setDataByJsonValue(*v);
        channelData->setDataByJsonValue(*v);
    }
    EXPECT_TRUE(comment->getIsCommentEnable());
    EXPECT_EQ(comment->getCommentKey(), "channel");
    EXPECT_EQ(comment->getCommentReward(), 5);  // the override's wrong type keeps the root's value
    EXPECT_EQ(comment->getCommentInfo(), "root info");
    EXPECT_EQ(update->getUpdateVersion(), "3.0");  // no update section in the override
    EXPECT_EQ(channelData->getAdShowType(), 1);
    EXPECT_EQ(channelData->getInReviewVersion(), "2.1");
    QBChannelData::releaseInstance();
}

// For QBChannelData, review turns off sharing and more games, but the comment button keeps its
// true; counts, texts and addresses stay as filled.
TEST_F(ConfigRecords, InReviewSwitchesOffOnlyItsFields) {
    for (const RecordInfo& r : records()) {
        // Fill every key with its well-typed value, then switch review on and off.
        std::string members;
        for (const KeyInfo& k : kKeys) {
            if (k.record != std::string(r.name)) continue;
            members += std::string(members.empty() ? "" : ",") + "\"" + k.key + "\":" + k.json;
        }
        rapidjson::Document doc = parseFixture(sectionDoc(r.section, members));
        auto probe = r.make();
        probe->apply(doc);
        Fields filled = probe->fields();

        probe->review(false);
        EXPECT_EQ(probe->fields(), filled) << r.name << ": false changes nothing";

        probe->review(true);
        Fields expected = filled;
        for (const std::string& getter : r.offInReview) expected[getter] = "false";
        EXPECT_EQ(probe->fields(), expected) << r.name;

        // Once switched off, is_share_enable stays false, although the document said true and
        // review(false) came later.
        probe->review(false);
        probe->review(true);
        EXPECT_EQ(probe->fields(), expected) << r.name << ": nothing is switched back on";
    }
}

TEST_F(ConfigRecords, ChannelSingletonLifecycle) {
    QBChannelData::releaseInstance();
    // The pointer is good until releaseInstance(); the test doesn't use it afterwards. It checks
    // the new instance by its default value and not by address, because a new object may be placed
    // where the old one was.
    QBChannelData* first = QBChannelData::getInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(QBChannelData::getInstance(), first);
    rapidjson::Document doc = parseFixture("{\"channel_setting\":{\"ad_show_type\":4}}");
    first->setDataByJsonValue(doc);
    EXPECT_EQ(QBChannelData::getInstance()->getAdShowType(), 4);
    QBChannelData::releaseInstance();
    QBChannelData::releaseInstance();                             // a second release is harmless
    EXPECT_EQ(QBChannelData::getInstance()->getAdShowType(), 0);  // back to the defaults
    QBChannelData::releaseInstance();
}

// Hostile texts handed through the same path as the configuration manager: parse, and apply
// to every record only when the parse succeeded. Nothing may crash and every record keeps its
// defaults.
TEST_F(ConfigRecords, HostileDocumentsLeaveDefaults) {
    // Nesting this deep can exhaust the stack of a parser, or of a destructor, that recurses once
    // per level. The test accepts a refusal as well as a successful parse, as long as the fields
    // keep their defaults and something is logged.
    std::string deepSection = "{\"comment_setting\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
    std::string deepRoot = std::string(100000, '[') + std::string(100000, ']');
    // Puts the deep nesting under two known keys: 50000 arrays as comment_reward and 20000 objects
    // as comment_key. The 20000 braces close those objects, and the last two close the section and
    // the root.
    std::string deepInKey = "{\"comment_setting\":{\"comment_reward\":" + std::string(50000, '[') +
                            std::string(50000, ']') + ", \"comment_key\":";
    for (int i = 0; i < 20000; ++i) deepInKey += "{\"a\":";
    deepInKey += "\"x\"" + std::string(20000, '}') + "}}";
    // An array and not a std::string made from the literal, which would end at the NUL; sizeof
    // minus 1 below drops just the terminator and keeps the text after the inner NUL.
    const char kNulInside[] = "{\"comment_setting\":{\"comment_key\":\"a\"}}\0{\"x\":1}";
    const std::string texts[] = {
        "{\"comment_setting\":{\"comment_reward\":0.0000000001e-2147483639}}",
        "[0.0000000001e-2147483639]",
        "{\"comment_setting\":{\"comment_reward\":1e-999999999}}",  // parses, but is not an int
        "{\"share_setting\":{\"share_reward_count\":12345678901234567890123}}",
        deepSection,
        deepRoot,
        deepInKey,
        "{\"comment_setting\":{\"comment_key\":\"\xff\xfe\"}}",
        std::string(kNulInside, sizeof(kNulInside) - 1),
        "{\"comment_setting\":{\"comment_key\":\"a\"}} trailing",
        "{\"update_setting\":{\"update_version\":\"9.9\"},}",
        "{\"update_setting\":{\"update_version\":\"9.9\"}",
    };
    for (const std::string& text : texts) {
        // When the parse is refused no record sees the document, so the line required below has to
        // come from parseConfigDocument; hence the capture starts before it.
        LogCapture log;
        rapidjson::Document doc;
        bool parsed = parseConfigDocument(text, doc);
        for (const RecordInfo& r : records()) {
            auto probe = r.make();
            if (parsed) probe->apply(doc);
            // Shortened to 60 characters because deepRoot alone is 200000 long.
            EXPECT_EQ(probe->fields(), r.defaults) << r.name << " with " << text.substr(0, 60);
        }
        EXPECT_FALSE(log.lines.empty()) << "nothing logged for " << text.substr(0, 60);
    }
}

}  // namespace
