// The configuration manager end to end against a loopback server: the game counter, one load
// per process, root then channel override, the in-review decision and the "google" channel, the
// picture cache and its safe forms, and bad servers and documents.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "PromoFixture.h"
#include "PromoTestSupport.h"
#include "promo/QBConfigUtils.h"
#include "tests/support/HostilePictures.h"

namespace promotest {
namespace {

// Runs the configuration manager against a loopback HTTP server and checks what a load leaves
// behind: the values in the readers, the log lines, the requests the server counted and the files
// in the data directory. The managers are process-wide singletons, so the tests set the host's
// channel and version first, release the singletons, then load a document and wait until the
// client is idle. promoState and switches turn the state spread over those singletons into text
// that can be compared whole. sectionProbes does the same for one marker per section, which lets
// the override tests treat the seven sections alike.
std::string b(bool v) { return v ? "true" : "false"; }

// Everything the seven readers and the manager hold that a document can change, by name.
std::map<std::string, std::string> promoState() {
    // Works as a snapshot: take it once for the defaults and again after a load, and a difference
    // shows up under the name of its section. The game count and the done keys are left out,
    // because they depend on earlier launches and not on the document. Reading it creates any
    // singleton that does not exist yet.
    std::map<std::string, std::string> s;
    QBConfigManager* m = QBConfigManager::getInstance();
    s["inReview"] = b(m->getIsInReview());
    const QBCommentData* c = m->getCommentData();
    s["comment"] = b(c->getIsCommentEnable()) + " " + std::to_string(c->getBaseGameCount()) + " " +
                   std::to_string(c->getCommentIntervalCount()) + " " + std::to_string(c->getCommentReward()) + " " +
                   c->getCommentKey() + " " + c->getCommentInfo();
    const QBShareData* sh = m->getShareData();
    s["share"] = b(sh->getIsShareEnable()) + " " + std::to_string(sh->getShareRewardCount()) + " " +
                 std::to_string(sh->getShareBaseGameCount()) + " " + std::to_string(sh->getShareIntervalCount()) + " " +
                 sh->getShareKey() + " " + sh->getShareInfo() + " " + sh->getShareUrl();
    const QBUpdateData* u = m->getUpdateData();
    s["update"] = b(u->getIsEnableUpdate()) + " " + b(u->getIsForceUpdate()) + " " + u->getUpdateVersion() + " " +
                  u->getUpdateMsg() + " " + u->getUpdateUrl();
    // Channel data and the three ad managers are singletons of their own, not reached through the
    // configuration manager, so a reset between cases has to release them too.
    const QBChannelData* ch = QBChannelData::getInstance();
    s["channel"] = ch->getInReviewVersion() + " " + std::to_string(ch->getAdShowType()) + " " +
                   b(ch->getIsShowLeaderboardBtn()) + " " + b(ch->getIsShowMoreGameBtn()) + " " + ch->getMoreGameUrl() +
                   " " + b(ch->getIsShowShareBtn()) + " " + b(ch->getIsShowCommentBtn()) + " " +
                   b(ch->getIsShowFreeGoldBtn());
    // For the ad managers only the switch and the number of entries are kept. A test that cares
    // about the fields of an entry has to look at the list itself.
    s["dialog"] = b(QBDialogAdManager::getInstance()->getIsAdEnable()) + " " +
                  std::to_string(QBDialogAdManager::getInstance()->getAdList().size());
    s["button"] = b(QBBtnAdManager::getInstance()->getIsAdEnable()) + " " +
                  std::to_string(QBBtnAdManager::getInstance()->getAdList().size());
    s["interstitial"] = b(QBInterstitialManager::getInstance()->getIsAdEnable()) + " " +
                        std::to_string(QBInterstitialManager::getInstance()->getAdList().size());
    return s;
}

using ConfigManagerTest = PromoFixture;

// ---- The game counter and the stored keys --------------------------------------------------

TEST_F(ConfigManagerTest, EveryProcessStartCountsOneGame) {
    // An empty store counts from 0, so the first instance makes it 1.
    QBConfigManager* m = QBConfigManager::getInstance();
    EXPECT_EQ(m->getGameCount(), 1);
    EXPECT_EQ(QBConfigManager::getInstance(), m);  // the same instance: counted once
    EXPECT_EQ(m->getGameCount(), 1);
    EXPECT_EQ(m->getLastCommentKey(), "nil");
    EXPECT_EQ(m->getLastShareKey(), "nil");
    // Stored at once, with the two keys.
    EXPECT_EQ(store().getIntegerForKey("qbgamecdkaljfa160907", -1), 1);
    // The done keys are written as "nil" at the first start, so "nil" means that no prompt has
    // been ended. It differs from "null", the built-in key of a prompt that the document does not
    // name.
    EXPECT_EQ(store().getStringForKey("qbkeycomment160906"), "nil");
    EXPECT_EQ(store().getStringForKey("qbkeyshare160906"), "nil");

    // The 3 after the restart is 2 plus the new start, which shows that addGameCount stored its
    // value and did not just raise it in memory.
    m->addGameCount();
    EXPECT_EQ(m->getGameCount(), 2);
    restart();
    EXPECT_EQ(QBConfigManager::getInstance()->getGameCount(), 3);
}

TEST_F(ConfigManagerTest, StoredStateIsReadBack) {
    // The values must be in the store before the first getInstance, since the manager reads them
    // on creation. The count then reads 42, not 41, because that creation counts as a game.
    store().setIntegerForKey("qbgamecdkaljfa160907", 41);
    store().setStringForKey("qbkeycomment160906", "c-1");
    store().setStringForKey("qbkeyshare160906", "s-9");
    store().flush();
    QBConfigManager* m = QBConfigManager::getInstance();
    EXPECT_EQ(m->getGameCount(), 42);
    EXPECT_EQ(m->getLastCommentKey(), "c-1");
    EXPECT_EQ(m->getLastShareKey(), "s-9");
}

// 2147483647 is the largest 32-bit int. The start would add one to it, so the addition has to stop
// there instead of wrapping to a negative count.
TEST_F(ConfigManagerTest, ACounterAtTheTopOfTheRangeStaysThere) {
    store().setIntegerForKey("qbgamecdkaljfa160907", 2147483647);
    EXPECT_EQ(QBConfigManager::getInstance()->getGameCount(), 2147483647);
}

// ---- One load per process --------------------------------------------------------------------

TEST_F(ConfigManagerTest, TheSameAddressIsRequestedOnceEvenAfterAFailure) {
    server.addBody("/missing.json", "no", 404);
    QBConfigManager* m = loadFrom(server.url("/missing.json"));
    // The first load has already ended in a 404 here. The repeated call must not retry, so a
    // broken address costs one request per process however often it is passed in.
    m->initWithConfigUrl(server.url("/missing.json"));
    EXPECT_TRUE(waitIdle());
    EXPECT_EQ(server.requestCount("/missing.json"), 1u);
    EXPECT_EQ(m->getConfigUrl(), server.url("/missing.json"));
}

TEST_F(ConfigManagerTest, ANewAddressWhileLoadingIsOnlyRemembered) {
    // The stalled route keeps the first load open, so the second address is sure to arrive while a
    // load is running.
    server.addStall("/slow.json");
    server.addBody("/other.json", R"({"comment_setting":{"comment_key":"other"}})");
    QBConfigManager* m = QBConfigManager::getInstance();
    m->initWithConfigUrl(server.url("/slow.json"));
    EXPECT_TRUE(m->getIsLoading());
    m->initWithConfigUrl(server.url("/other.json"));
    // The new address replaces the stored one although no request follows, neither now nor when
    // the running load ends. getConfigUrl therefore names the last address given, not necessarily
    // the one that was requested.
    EXPECT_EQ(m->getConfigUrl(), server.url("/other.json"));
    EXPECT_TRUE(waitIdle());  // the stall ends at the short timeout
    EXPECT_FALSE(m->getIsLoading());
    EXPECT_EQ(server.requestCount("/other.json"), 0u);
    // The key "other" would show up here if the second document had been fetched; "null" is the
    // built-in value.
    EXPECT_EQ(m->getCommentData()->getCommentKey(), "null");
}

TEST_F(ConfigManagerTest, OnlyHttpAndHttpsAddressesAreRequested) {
    LogCapture log;
    // The last two look close to valid: one has a single slash after the scheme, the other puts a
    // dash in front of it. The check has to match the whole scheme prefix from the first
    // character.
    const char* refused[] = {"file:///etc/passwd", "ftp://127.0.0.1/x.json", "javascript:alert(1)", "http:/x",
                             "-http://127.0.0.1/"};
    for (const char* url : refused) {
        SCOPED_TRACE(url);
        // Each address gets a new manager, so that a refusal cannot come from what an earlier
        // address left behind.
        releasePromoSingletons();
        QBConfigManager* m = QBConfigManager::getInstance();
        m->initWithConfigUrl(url);
        EXPECT_FALSE(m->getIsLoading());
        // The loading flag alone would not show a request that had slipped out, so the client's
        // own count is checked as well.
        EXPECT_EQ(engine::HttpClient::getInstance().inFlightCount(), 0u);
    }
    EXPECT_TRUE(log.contains("configuration address refused"));
    // No address at all (the build setting left empty) requests nothing and says nothing.
    releasePromoSingletons();
    // A second capture is needed because the first already holds the refusal lines. Here the log
    // has to stay entirely empty.
    LogCapture quiet;
    QBConfigManager::getInstance()->initWithConfigUrl("");
    EXPECT_FALSE(QBConfigManager::getInstance()->getIsLoading());
    EXPECT_TRUE(quiet.lines.empty());
}

TEST_F(ConfigManagerTest, TheStartupAddressIsTheOverrideWhenOneIsGiven) {
    // The address from the build setting is read first and only compared with itself later, so the
    // test holds for whatever value that setting has, including none.
    const std::string built = QBConfigManager::getStartupConfigUrl();
    QBConfigManager::setConfigUrlOverride("http://127.0.0.1:9/app/tarrow/tarrow.json");
    EXPECT_EQ(QBConfigManager::getStartupConfigUrl(), "http://127.0.0.1:9/app/tarrow/tarrow.json");
    // An empty override gives the built-in address back. The override is static, so releasing the
    // manager would not clear it, and this call also keeps it from reaching later tests.
    QBConfigManager::setConfigUrlOverride("");
    EXPECT_EQ(QBConfigManager::getStartupConfigUrl(), built);
}

// ---- Root, then the channel override -----------------------------------------------------------

// One section of the document: how it is written with a marker text, and how the marker is read back.
struct SectionProbe {
    const char* name;
    // The marker is pasted between quotes without escaping, so it must hold no quote or backslash.
    std::function<std::string(const std::string& marker)> json;
    // Fetches the singleton at each call. The probes outlive many releases of the managers, and a
    // pointer kept here would be left dangling.
    std::function<std::string()> read;
};

const std::vector<SectionProbe>& sectionProbes() {
    // One string field stands for each section. The ad sections need a whole list with one entry
    // to carry the marker, and their is_ad_enable key is set along with it.
    static const std::vector<SectionProbe> probes = {
        {"comment_setting", [](const std::string& v) { return R"({"comment_key":")" + v + R"("})"; },
         [] { return QBConfigManager::getInstance()->getCommentData()->getCommentKey(); }},
        {"share_setting", [](const std::string& v) { return R"({"share_key":")" + v + R"("})"; },
         [] { return QBConfigManager::getInstance()->getShareData()->getShareKey(); }},
        {"update_setting", [](const std::string& v) { return R"({"update_url":")" + v + R"("})"; },
         [] { return QBConfigManager::getInstance()->getUpdateData()->getUpdateUrl(); }},
        {"channel_setting", [](const std::string& v) { return R"({"more_game_url":")" + v + R"("})"; },
         [] { return QBChannelData::getInstance()->getMoreGameUrl(); }},
        {"qb_dialog_ad",
         [](const std::string& v) { return R"({"is_ad_enable":true,"ad_list":[{"ad_msg":")" + v + R"("}]})"; },
         [] {
             // An empty list gives "(empty)", which matches no marker, so a lost list fails the
             // comparison instead of reading past the end.
             const auto& list = QBDialogAdManager::getInstance()->getAdList();
             return list.empty() ? std::string("(empty)") : list[0]->getAdMsg();
         }},
        {"qb_btn_ad",
         [](const std::string& v) { return R"({"is_ad_enable":true,"ad_list":[{"click_url":")" + v + R"("}]})"; },
         [] {
             const auto& list = QBBtnAdManager::getInstance()->getAdList();
             return list.empty() ? std::string("(empty)") : list[0]->getClickUrl();
         }},
        {"qb_insterstitial_ad",
         [](const std::string& v) { return R"({"is_ad_enable":true,"ad_list":[{"click_url":")" + v + R"("}]})"; },
         [] {
             const auto& list = QBInterstitialManager::getInstance()->getAdList();
             return list.empty() ? std::string("(empty)") : list[0]->getClickUrl();
         }},
    };
    return probes;
}

TEST_F(ConfigManagerTest, TheChannelOverrideReplacesOnlyTheSectionsItGives) {
    // The host must name the channel before the document is loaded, because the override is looked
    // up by that name.
    setHost("chan-x", std::string("2.0.0"));
    for (const SectionProbe& overridden : sectionProbes()) {
        SCOPED_TRACE(overridden.name);
        // Builds one document per section under test. For comment_setting it holds seven sections
        // marked "root", then other-channel with comment_setting marked "other", then chan-x with
        // it marked "chan". The root sections each end in a comma because the two channel objects
        // always follow.
        std::string doc = "{";
        for (const SectionProbe& p : sectionProbes()) doc += "\"" + std::string(p.name) + "\":" + p.json("root") + ",";
        doc += R"("other-channel":{")" + std::string(overridden.name) + "\":" + overridden.json("other") + "},";
        doc += R"("chan-x":{")" + std::string(overridden.name) + "\":" + overridden.json("chan") + "}}";
        releasePromoSingletons();
        load(doc);
        for (const SectionProbe& p : sectionProbes()) {
            // Compares pointers, not text. That works because both probes come from the same
            // static vector, so equal names here mean the same element. A result of "other" would
            // show that a foreign channel had been applied.
            EXPECT_EQ(p.read(), p.name == overridden.name ? "chan" : "root") << "section " << p.name;
        }
    }
}

TEST_F(ConfigManagerTest, KeysMissingFromTheOverrideKeepTheRootValues) {
    setHost("chan-x", std::string("2.0.0"));
    // The channel section is applied on top of the root values key by key: comment_key changes,
    // while the reward 7 and the switch stay. The same holds for the button ads, where the switch
    // turns off but the two entries remain.
    QBConfigManager* m = load(R"({
        "comment_setting": {"comment_key": "root", "comment_reward": 7, "is_comment_enable": true},
        "qb_btn_ad": {"is_ad_enable": true, "ad_list": [{"click_url": "a"}, {"click_url": "b"}]},
        "chan-x": {"comment_setting": {"comment_key": "chan"}, "qb_btn_ad": {"is_ad_enable": false}}})");
    EXPECT_EQ(m->getCommentData()->getCommentKey(), "chan");
    EXPECT_EQ(m->getCommentData()->getCommentReward(), 7);
    EXPECT_TRUE(m->getCommentData()->getIsCommentEnable());
    EXPECT_FALSE(QBBtnAdManager::getInstance()->getIsAdEnable());
    EXPECT_EQ(QBBtnAdManager::getInstance()->getAdList().size(), 2u);  // no "ad_list": the root's list stays
}

TEST_F(ConfigManagerTest, TheOverrideIsFoundByTheExactChannelId) {
    struct Case {
        std::optional<std::string> hostChannel;
        const char* expectedKey;
    };
    // The document offers the root, chan-x and quillbird sections at once, so the key that is read
    // back tells which one was chosen. Chan-X matches none of the overrides and is left with the
    // root value.
    const Case cases[] = {
        {std::string("Chan-X"), "root"},  // names match byte for byte only
        {std::string("chan-x"), "chan"},
        {std::nullopt, "default-channel"},  // a host answering null is on "quillbird"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hostChannel.value_or("(null)"));
        setHost(c.hostChannel, std::string("2.0.0"));
        releasePromoSingletons();
        QBConfigManager* m = load(R"({"comment_setting":{"comment_key":"root"},
            "chan-x":{"comment_setting":{"comment_key":"chan"}},
            "quillbird":{"comment_setting":{"comment_key":"default-channel"}}})");
        EXPECT_EQ(m->getCommentData()->getCommentKey(), c.expectedKey);
    }
}

// ---- The in-review decision and the "google" channel -----------------------------------------

// A document with every prompt, button and ad switched on, and the given in-review version key.
std::string everythingOn(const std::string& inReviewMember) {
    // The member is pasted in front of other members, so it must be empty or end with a comma, as
    // in the table of the version test. The ad sections carry no list, so a load of this document
    // asks for no picture.
    return R"({"channel_setting":{)" + inReviewMember +
           R"("is_show_more_game_btn":true,"is_show_share_btn":true,"is_show_comment_btn":true},
        "comment_setting":{"is_comment_enable":true},
        "share_setting":{"is_share_enable":true},
        "update_setting":{"is_update_enable":true,"is_force_update":true},
        "qb_dialog_ad":{"is_ad_enable":true},
        "qb_btn_ad":{"is_ad_enable":true},
        "qb_insterstitial_ad":{"is_ad_enable":true}})";
}

// What is switched on after a load, one letter per switch: comment, share, update, force,
// share button, more-games button, comment button, dialog, button and interstitial ads.
std::string switches() {
    // The position in the text identifies the switch and a dash means off. The expected texts in
    // the tests rely on this order, so a new switch has to be added to them as well.
    QBConfigManager* m = QBConfigManager::getInstance();
    QBChannelData* ch = QBChannelData::getInstance();
    std::string s;
    s += m->getCommentData()->getIsCommentEnable() ? 'C' : '-';
    s += m->getShareData()->getIsShareEnable() ? 'S' : '-';
    s += m->getUpdateData()->getIsEnableUpdate() ? 'U' : '-';
    s += m->getUpdateData()->getIsForceUpdate() ? 'F' : '-';
    s += ch->getIsShowShareBtn() ? 's' : '-';
    s += ch->getIsShowMoreGameBtn() ? 'm' : '-';
    s += ch->getIsShowCommentBtn() ? 'c' : '-';
    s += QBDialogAdManager::getInstance()->getIsAdEnable() ? 'd' : '-';
    s += QBBtnAdManager::getInstance()->getIsAdEnable() ? 'b' : '-';
    s += QBInterstitialManager::getInstance()->getIsAdEnable() ? 'i' : '-';
    return s;
}

TEST_F(ConfigManagerTest, InReviewWhenTheInstalledVersionEqualsTheConfiguredOne) {
    struct Case {
        const char* member;                  // the "in_review_version" member, or nothing
        std::optional<std::string> version;  // the host's answer; none: no getAppVersion method
        bool inReview;
    };
    // Parts are compared as numbers, so 1.00.0 equals 1.0.0 and 1.01 equals 1.1, while 1.10 is not
    // 1.9. The number of parts matters too: 1.0 does not match 1.0.0. A part that is not a number
    // does not prevent a match, as 1.0.beta against 1.0.5 shows. An empty version on either side
    // never matches in these cases.
    const Case cases[] = {
        {"", std::string("1.0.0"), true},  // the built-in in-review version is "1.0.0"
        {"", std::nullopt, true},          // the bridge then answers "1.0.0"
        {"", std::string("1.0.1"), false},
        {R"("in_review_version":"2.1.0",)", std::string("2.1.0"), true},
        {R"("in_review_version":"1.00.0",)", std::string("1.0.0"), true},
        {R"("in_review_version":"1.0.beta",)", std::string("1.0.5"), true},
        {R"("in_review_version":"1.01",)", std::string("1.1"), true},
        {R"("in_review_version":"1.0",)", std::string("1.0.0"), false},
        {R"("in_review_version":"1.10",)", std::string("1.9"), false},
        {R"("in_review_version":"",)", std::string("1.0.0"), false},
        {R"("in_review_version":"2.1.0",)", std::string(""), false},
        {R"("in_review_version":7,)", std::string("1.0.0"), true},  // wrong type: the default stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.member) + " app " + c.version.value_or("(no method)"));
        setHost("quillbird", c.version);
        releasePromoSingletons();
        // The document switches everything on, so each dash in the result was put there by the
        // in-review decision and not by a missing key.
        QBConfigManager* m = load(everythingOn(c.member));
        EXPECT_EQ(m->getIsInReview(), c.inReview);
        // In review everything is off but the comment button, which only the document sets.
        EXPECT_EQ(switches(), c.inReview ? "------c---" : "CSUFsmcdbi");
    }
}

TEST_F(ConfigManagerTest, TheGoogleChannelSwitchesOffRatingAndSharingOnly) {
    struct Case {
        const char* channel;
        const char* switched;
    };
    // On "google" the dashes stand for four switches: the rating prompt, the share prompt, the
    // share button and the more-games button. Updates, the comment button and the ads keep the
    // document's values. A capital letter or a trailing space makes it another channel.
    const Case cases[] = {
        {"google", "--UF--cdbi"},
        {"Google", "CSUFsmcdbi"},
        {"google ", "CSUFsmcdbi"},
        {"quillbird", "CSUFsmcdbi"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        // 3.0.0 differs from the built-in in-review version 1.0.0, which would otherwise switch
        // off nearly everything and hide the effect of the channel.
        setHost(std::string(c.channel), std::string("3.0.0"));
        releasePromoSingletons();
        QBConfigManager* m = load(everythingOn(""));
        EXPECT_FALSE(m->getIsInReview());
        EXPECT_EQ(switches(), c.switched);
    }
}

// ---- Bad servers and bad documents -------------------------------------------------------------

TEST_F(ConfigManagerTest, BadServersAndDocumentsKeepEveryDefault) {
    setHost("quillbird", std::string("3.0.0"));
    // Taken before any load, so it holds the built-in values. Installing 3.0.0 first matters here
    // as well, because the in-review flag is part of the snapshot.
    const std::map<std::string, std::string> defaults = promoState();
    const std::string png = pngBytes(4, 4);
    // The picture is really served, so a count of zero at the end means that nobody asked for it,
    // not that the route was missing.
    server.addBody("/img/never.png", png);

    // Every key of every section with a value of another type; picture URLs given as numbers and
    // lists given as objects, so nothing may be downloaded.
    const std::string wrongTypes = R"({
        "channel_setting":{"in_review_version":3,"ad_show_type":"2","is_show_leaderboard_btn":"true",
            "is_show_more_game_btn":1,"more_game_url":["x"],"is_show_comment_btn":"true",
            "is_show_share_btn":null,"is_show_free_gold_btn":{}},
        "comment_setting":{"is_comment_enable":"yes","comment_key":5,"comment_base_game_count":"5",
            "comment_interval_count":3.5,"comment_reward":4294967296,"comment_info":false},
        "share_setting":{"is_share_enable":1,"share_reward_count":[],"share_key":{},
            "share_base_game_count":null,"share_interval_game_count":"3","share_info":7,"share_url":true},
        "update_setting":{"is_update_enable":"true","is_force_update":0,"update_version":1.5,
            "update_url":{},"update_msg":[]},
        "qb_dialog_ad":{"is_ad_enable":"true","ad_list":{"ad_msg":"x"}},
        "qb_btn_ad":{"is_ad_enable":1,"ad_list":[{"nor_ad_url":5,"dow_ad_url":[],"click_url":false}]},
        "qb_insterstitial_ad":{"is_ad_enable":"yes","ad_list":"/img/never.png"},
        "quillbird":[1,2,3]})";

    // The route is set up by a function and not in the table, because most cases use the same path
    // and each has to install its own answer just before its load.
    struct Case {
        const char* name;
        std::function<std::string()> serve;  // sets the route up and gives the address to load
        const char* logged;                  // a part of the line that explains the failure
    };
    const std::vector<Case> cases = {
        {"404",
         [&] {
             // The body is an acceptable document, so only the status can be the reason for the
             // failure. The same goes for the 500 below.
             server.addBody("/c.json", "{}", 404);
             return server.url("/c.json");
         },
         "status 404"},
        {"500",
         [&] {
             server.addBody("/c.json", R"({"comment_setting":{}})", 500);
             return server.url("/c.json");
         },
         "status 500"},
        {"HTML with status 200",
         [&] {
             // The transfer itself succeeds here, so the failure has to come from the parser, as
             // the logged text shows.
             server.addBody("/c.json", "<html><body>Gateway</body></html>");
             return server.url("/c.json");
         },
         "configuration document refused"},
        {"body shorter than its length",
         [&] {
             // The header promises 400 bytes and the body is much shorter. The load must fail as
             // an incomplete transfer, before the text is ever parsed.
             testsupport::TestHttpServer::Route r;
             r.body = R"({"comment_setting":{"is_comm)";
             r.sendContentLength = false;
             r.headers = {{"Content-Length", "400"}};
             server.addRoute("/c.json", r);
             return server.url("/c.json");
         },
         "configuration not loaded"},
        {"document cut short",
         [&] {
             // The text stops in the middle of the word true. Unlike the case above, the transfer
             // counts as complete and it is the parser that refuses the document.
             server.addBody("/c.json", R"({"comment_setting":{"is_comment_enable":tr)", 200, false);
             return server.url("/c.json");
         },
         "configuration document refused"},
        {"drips past the timeout",
         [&] {
             // Bytes keep arriving here, unlike in the stalled case that follows, so a steady
             // trickle must not keep the load alive past its limit.
             server.addDrip("/c.json", 20ms);
             return server.url("/c.json");
         },
         "configuration not loaded"},
        {"says nothing",
         [&] {
             server.addStall("/c.json");
             return server.url("/c.json");
         },
         "configuration not loaded"},
        {"redirect loop",
         [&] {
             // The route points at itself, so the load ends only if the client stops following
             // redirects at some point.
             server.addRedirect("/c.json", server.url("/c.json"));
             return server.url("/c.json");
         },
         "configuration not loaded"},
        {"redirect to file://",
         [&] {
             // The starting address is plain http and passes the check on the configured address.
             // The refusal has to happen while the redirect is followed.
             server.addRedirect("/c.json", "file:///etc/passwd");
             return server.url("/c.json");
         },
         "configuration not loaded"},
        {"nobody listening",
         [&] { return "http://127.0.0.1:" + std::to_string(testsupport::TestHttpServer::unusedPort()) + "/c.json"; },
         "configuration not loaded"},
        {"over 256 KiB",
         [&] {
             // The text is valid JSON with a key of 300 * 1024 = 307200 characters, against a
             // limit of 262144 bytes. Only its size can make the load fail.
             server.addBody("/c.json",
                            R"({"comment_setting":{"comment_key":")" + std::string(300 * 1024, 'k') + "\"}}");
             return server.url("/c.json");
         },
         "configuration not loaded"},
        {"not JSON",
         [&] {
             server.addBody("/c.json", "comment_setting = true");
             return server.url("/c.json");
         },
         "configuration document refused"},
        {"an array",
         [&] {
             // Valid JSON whose root is an array. The parser alone would accept it, so the check
             // for an object at the root is what refuses it.
             server.addBody("/c.json", R"([{"comment_setting":{}}])");
             return server.url("/c.json");
         },
         "not an object"},
        {"every key of the wrong type",
         [&] {
             // Two values stand out in this document: a reward of 4294967296, which is 2 to the
             // power 32 and would become 0 if cut to 32 bits, and an array under the host's own
             // channel name, where an override object is expected. Neither may change a value.
             server.addBody("/c.json", wrongTypes);
             return server.url("/c.json");
         },
         "comment_setting.is_comment_enable: expected true or false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Needed because an address is requested once per manager: without the release, the second
        // case using /c.json would send nothing and pass on the state of the first.
        releasePromoSingletons();
        LogCapture log;
        const std::string url = c.serve();
        QBConfigManager* m = QBConfigManager::getInstance();
        // Read before the request starts, so that the check below can show that at least one frame
        // ran before the load was over.
        const std::uint64_t framesBefore = engine::Director::getInstance()->getTotalFrames();
        m->initWithConfigUrl(url);
        ASSERT_TRUE(waitIdle());
        EXPECT_FALSE(m->getIsLoading());
        EXPECT_GE(engine::Director::getInstance()->getTotalFrames(), framesBefore + 1);
        // A copy, since one case changes its expectation and the next ones still need the
        // untouched defaults.
        std::map<std::string, std::string> expected = defaults;
        // The only document in the table that is accepted and read, so it is the only one that can
        // move anything away from the defaults. The two lines below name the sections where it
        // does.
        if (std::string(c.name) == "every key of the wrong type") {
            // A bool key of another type reads as false: the one switch whose default is true.
            expected["channel"] = QBChannelData::getInstance()->getInReviewVersion() + " 0 false false " +
                                  std::string(kDefaultMoreGameUrl) + " false false false";
            // The list element is an object, so it is an entry, with every field left empty.
            expected["button"] = "false 1";
            EXPECT_EQ(QBBtnAdManager::getInstance()->getAdList()[0]->getNorImgUrl(), "");
        }
        EXPECT_EQ(promoState(), expected);
        EXPECT_TRUE(log.contains(c.logged)) << "log:\n" << ::testing::PrintToString(log.lines);
        // A failed load must not leave picture addresses behind as pending, as a later request for
        // them would then be taken for a running download.
        EXPECT_TRUE(m->getDownloadingUrls().empty());
    }
    // Checked once for the whole table. The wrong-typed document gives this path as a plain text
    // where a list belongs, and it must not be taken for a picture address.
    EXPECT_EQ(server.requestCount("/img/never.png"), 0u);
    EXPECT_TRUE(dataFiles().empty()) << ::testing::PrintToString(dataFiles());
}

TEST_F(ConfigManagerTest, ALoadInFlightNeverHoldsAFrame) {
    server.addStall("/slow.json");
    QBConfigManager::FetchLimits limits = QBConfigManager::getFetchLimits();
    // The limits are read, changed in one field and written back, so the others keep their values.
    // They must be set before the load starts.
    limits.configTimeoutSeconds = 30;  // the stall outlasts the frames below
    QBConfigManager::setFetchLimits(limits);
    QBConfigManager* m = QBConfigManager::getInstance();
    m->initWithConfigUrl(server.url("/slow.json"));
    // Frames keep running while the server holds the request open.
    ASSERT_TRUE(runFramesUntil([&] { return server.requestCount("/slow.json") == 1; }));
    const std::uint64_t before = engine::Director::getInstance()->getTotalFrames();
    for (int i = 0; i < 100; ++i) engine().step();
    // Exactly 100 steps give 100 frames with the request still open, so no step waited for the
    // network.
    EXPECT_EQ(engine::Director::getInstance()->getTotalFrames(), before + 100);
    EXPECT_TRUE(m->getIsLoading());
    EXPECT_EQ(engine::HttpClient::getInstance().inFlightCount(), 1u);
}

TEST_F(ConfigManagerTest, ACompletionForAReleasedManagerIsDropped) {
    server.addBody(kConfigPath, R"({"comment_setting":{"comment_key":"late"}})");
    QBConfigManager::getInstance()->initWithConfigUrl(server.url(kConfigPath));
    // Released while the request is on its way, so the completion arrives when its manager is
    // gone. It must neither touch the old object nor write into a new one.
    QBConfigManager::releaseInstance();
    ASSERT_TRUE(waitIdle());
    // This creates a new manager after the late answer has come in. Its key is still the built-in
    // "null" and not "late".
    EXPECT_EQ(QBConfigManager::getInstance()->getCommentData()->getCommentKey(), "null");
}

// ---- The picture cache ---------------------------------------------------------------------------

TEST_F(ConfigManagerTest, PicturesAreDownloadedOnceEvenWhenListedTwice) {
    const std::string a = pngBytes(8, 6), bpic = pngBytes(8, 6, {0, 0, 255, 255}), c = pngBytes(20, 30);
    server.addBody("/img/a.png", a);
    server.addBody("/img/b.png", bpic);
    server.addBody("/img/c.png", c);
    // The requests run a, b and b again from the button ads, then a and c from the interstitials.
    // That gives three downloads and two repeats, with b.png repeated inside one section and a.png
    // across two.
    const std::string doc = R"({
        "qb_btn_ad":{"is_ad_enable":true,"ad_list":[
            {"nor_ad_url":")" +
                            server.url("/img/a.png") + R"(","dow_ad_url":")" + server.url("/img/b.png") + R"("},
            {"nor_ad_url":")" +
                            server.url("/img/b.png") + R"("}]},
        "qb_insterstitial_ad":{"is_ad_enable":true,"ad_list":[
            {"ad_img_url":")" +
                            server.url("/img/a.png") + R"("},{"ad_img_url":")" + server.url("/img/c.png") + R"("}]}})";
    LogCapture log;
    QBConfigManager* m = load(doc);
    EXPECT_EQ(server.requestCount("/img/a.png"), 1u);
    EXPECT_EQ(server.requestCount("/img/b.png"), 1u);
    EXPECT_EQ(server.requestCount("/img/c.png"), 1u);
    EXPECT_TRUE(log.contains("正在下载中的图片-----" + server.url("/img/a.png")));
    // Each download asked for again while in flight is logged once, not once per later request.
    std::vector<std::string> pendingLines;
    for (const std::string& line : log.lines) {
        // A search that may only match at position 0 is a test for a leading text. It leaves out
        // lines that merely contain the words further on.
        if (line.rfind("正在下载中的图片-----", 0) == 0) pendingLines.push_back(line);
    }
    // The order shows that the button list is handled before the interstitial list: the repeat of
    // b.png is met first, then that of a.png.
    EXPECT_EQ(pendingLines, (std::vector<std::string>{"正在下载中的图片-----" + server.url("/img/b.png"),
                                                      "正在下载中的图片-----" + server.url("/img/a.png")}));
    EXPECT_TRUE(log.contains("下载图片------>" + server.url("/img/c.png")));
    EXPECT_TRUE(m->getDownloadingUrls().empty());
    std::vector<std::string> names = {cachedName(server.url("/img/a.png")), cachedName(server.url("/img/b.png")),
                                      cachedName(server.url("/img/c.png"))};
    // The cache names do not follow the order of the addresses, so the expected names are sorted
    // before they are compared with the directory listing.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(dataFiles(), names);
    std::ifstream in(dataDir() + "/" + cachedName(server.url("/img/c.png")), std::ios::binary);
    // Compares the whole file with the bytes served; the name alone would not show a cut or
    // changed picture.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), c);
    // A button ad became current as its pictures arrived (which one depends on the arrival order).
    QBBtnAdManager* buttons = QBBtnAdManager::getInstance();
    EXPECT_TRUE(buttons->getAdList()[buttons->getAdIndex()]->getIsAdReady());

    // The next launch finds them cached: nothing is requested and the first button ad is ready at once.
    restart();
    LogCapture again;
    load(doc);
    // The server's counts run on across the restart, so a 1 here means that the second launch
    // added no request.
    EXPECT_EQ(server.requestCount("/img/a.png"), 1u);
    EXPECT_EQ(server.requestCount("/img/c.png"), 1u);
    EXPECT_TRUE(again.contains("图片已经下载完成：" + server.url("/img/b.png")));
    // Here the index is certain, unlike after the first load: with both pictures already on disk,
    // the first entry is ready without waiting for an arrival.
    EXPECT_TRUE(QBBtnAdManager::getInstance()->getAdList()[0]->getIsAdReady());
    EXPECT_EQ(QBBtnAdManager::getInstance()->getAdIndex(), 0);
}

TEST_F(ConfigManagerTest, ManyPendingDownloadsAreEachLoggedOnce) {
    // Twelve addresses, each listed three times: every request after the first meets its
    // download in flight. Before, each request logged every pending address again.
    constexpr int kCount = 12;
    std::string entries;
    // Rounds on the outside and addresses on the inside mean that all twelve downloads start
    // before the first repeat. The 36 entries give 24 repeats but have to produce only 12 pending
    // lines.
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < kCount; ++i) {
            const std::string path = "/img/many" + std::to_string(i) + ".png";
            // One route per address is enough, so the later rounds only add entries.
            if (round == 0) server.addBody(path, pngBytes(4, 4));
            if (!entries.empty()) entries += ",";
            entries += R"({"ad_img_url":")" + server.url(path) + R"("})";
        }
    }
    LogCapture log;
    load(R"({"qb_insterstitial_ad":{"is_ad_enable":true,"ad_list":[)" + entries + "]}}");
    // The whole line is the key and it ends with the address, so repeats of one address add up
    // while different addresses stay apart.
    std::map<std::string, int> pending, started;
    for (const std::string& line : log.lines) {
        if (line.rfind("正在下载中的图片-----", 0) == 0) ++pending[line];
        if (line.rfind("下载图片------>", 0) == 0) ++started[line];
    }
    // Both checks are needed: twelve different lines show that no address was missed, and a count
    // of 1 for each shows that none was logged twice.
    EXPECT_EQ(pending.size(), static_cast<std::size_t>(kCount));
    EXPECT_EQ(started.size(), static_cast<std::size_t>(kCount));
    for (const auto& [line, times] : pending) EXPECT_EQ(times, 1) << line;
    for (const auto& [line, times] : started) EXPECT_EQ(times, 1) << line;
    EXPECT_TRUE(QBConfigManager::getInstance()->getDownloadingUrls().empty());
}

TEST_F(ConfigManagerTest, SwitchedOffAdsDownloadNothing) {
    server.addBody("/img/a.png", pngBytes(4, 4));
    struct Case {
        const char* name;
        std::string doc;
        std::optional<std::string> appVersion;
    };
    // Holds both the button key and the interstitial key for the same picture, so one text serves
    // as the list of either section.
    const std::string list = R"("ad_list":[{"nor_ad_url":")" + server.url("/img/a.png") + R"(","ad_img_url":")" +
                             server.url("/img/a.png") + R"("}])";
    // In the first case the button ads are off by an explicit false and the interstitials by
    // leaving the key out. In the second both are on in the document, but 1.0.0 equals the
    // built-in in-review version.
    const Case cases[] = {
        {"disabled", R"({"qb_btn_ad":{"is_ad_enable":false,)" + list + R"(},"qb_insterstitial_ad":{)" + list + "}}",
         std::string("3.0.0")},
        {"in review",
         R"({"qb_btn_ad":{"is_ad_enable":true,)" + list + R"(},"qb_insterstitial_ad":{"is_ad_enable":true,)" + list +
             "}}",
         std::string("1.0.0")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setHost("quillbird", c.appVersion);
        releasePromoSingletons();
        load(c.doc);
        // The entry is still parsed and kept. What a switched-off manager holds back is the list
        // of addresses to fetch, so the list and the downloads have to be checked separately.
        EXPECT_EQ(QBBtnAdManager::getInstance()->getAdList().size(), 1u);
        EXPECT_TRUE(QBBtnAdManager::getInstance()->getAllAdImgUrl().empty());
        EXPECT_TRUE(QBInterstitialManager::getInstance()->getAllAdImgUrl().empty());
    }
    EXPECT_EQ(server.requestCount("/img/a.png"), 0u);
}

TEST_F(ConfigManagerTest, OnlyRealPicturesAreStoredAndOnlyUnderNamesOfTheirOwn) {
    const std::string png = pngBytes(4, 4);
    const std::string jpeg = testsupport::smallJpeg(6, 4);
    server.addBody("/img/ok.png", png);
    server.addBody("/img/photo.jpg", jpeg);
    // Starts like a JPEG but goes on with filler, so a check of the first bytes alone would accept
    // it. It is refused because no picture header can be read.
    server.addBody("/img/jpeg-start.jpg", std::string("\xff\xd8\xff\xe0", 4) + std::string(64, 'j'));
    server.addBody("/img/page.png", "<html>not a picture</html>");
    server.addBody("/img/empty.png", "");
    server.addBody("/img/gone.png", "missing", 404);
    // Begins with the real PNG signature followed by 5 MiB of filler. The expected log line is the
    // one for a failed download, so it is stopped by its size before its content is looked at.
    server.addBody("/img/huge.png", png.substr(0, 8) + std::string(5 * 1024 * 1024, 'x'));
    server.addRedirect("/img/local.png", "file:///etc/hostname");
    // Addresses whose last segment would name something outside the cache: the picture is
    // served, and stored under a hashed name inside the cache like any other.
    const std::vector<std::string> hostileNames = {"/img/%2e%2e",
                                                   "/img/..%2fsettings.sqlite3",
                                                   "/img/a%5c..%5cb.png",
                                                   "/img/a%00.png",
                                                   "/img/" + std::string(200, 'n') + ".png",
                                                   "/img/a.png?name=..%2f..%2fsettings.sqlite3"};
    // The query is not part of the route, so the last address is served from /img/a.png. Without a
    // question mark find gives npos and the whole path is kept.
    for (const std::string& path : hostileNames) server.addBody(path.substr(0, path.find('?')), png);
    struct Case {
        std::string path;  // appended to the server address
        bool requested;
        bool stored;
        const char* logged;
    };
    // Three outcomes are told apart: stored, requested but not stored, and not requested at all.
    // The last applies to /img/, which ends in a slash and so gives no segment to build a file
    // name from.
    std::vector<Case> cases = {
        {"/img/ok.png", true, true, "下载图片------>"},
        {"/img/photo.jpg", true, true, "下载图片------>"},
        {"/img/jpeg-start.jpg", true, false, "not stored: not a PNG or JPEG picture"},
        {"/img/page.png", true, false, "not stored: not a PNG or JPEG picture"},
        {"/img/empty.png", true, false, "is empty"},
        {"/img/gone.png", true, false, "status 404"},
        {"/img/huge.png", true, false, "picture not downloaded"},
        {"/img/local.png", true, false, "picture not downloaded"},
        {"/img/", false, false, "no cache file name"},
    };
    for (const std::string& path : hostileNames) cases.push_back({path, true, true, "下载图片------>"});
    std::string entries;
    for (const Case& c : cases) {
        if (!entries.empty()) entries += ",";
        entries += R"({"ad_img_url":")" + server.url("") + c.path + R"("})";
    }
    LogCapture log;
    // One load carries the whole table, so a refused picture must not keep the entries after it
    // from being fetched.
    load(R"({"qb_insterstitial_ad":{"is_ad_enable":true,"ad_list":[)" + entries + "]}}");
    std::vector<std::string> expectedFiles;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string route = c.path.substr(0, c.path.find('?'));
        EXPECT_EQ(server.requestCount(route), c.requested ? 1u : 0u);
        // The name is built from the full address including its query, while the request count
        // above uses the path without it.
        if (c.stored) expectedFiles.push_back(cachedName(server.url("") + c.path));
        // The log belongs to the whole load, so this shows that such a line exists, not which
        // address caused it.
        EXPECT_TRUE(log.contains(c.logged));
    }
    std::sort(expectedFiles.begin(), expectedFiles.end());
    // Comparing the complete listing covers both directions: a missing picture fails, and so does
    // a file left over from a refused one.
    EXPECT_EQ(dataFiles(), expectedFiles);
    // Nothing was written next to the data directory either.
    std::vector<std::string> outside;
    // Looks one level up, where a name such as ..%2fsettings.sqlite3 would land if it were decoded
    // and used as a path. Only the data directory and the store's own files may be there.
    for (const auto& e : fs::directory_iterator(fs::path(dataDir()).parent_path())) {
        const std::string name = e.path().filename().string();
        if (name.rfind("settings.sqlite3", 0) != 0) outside.push_back(name);  // the store and its journal
    }
    std::sort(outside.begin(), outside.end());
    EXPECT_EQ(outside, (std::vector<std::string>{"data"}));
}

TEST_F(ConfigManagerTest, TwoAddressesWithTheSameLastSegmentKeepTwoPictures) {
    // The two pictures have the same size but different pixels, so their bytes can tell them
    // apart. Two files alone would not show that each one sits under its own address.
    const std::string red = pngBytes(8, 6, {255, 0, 0, 255}), blue = pngBytes(8, 6, {0, 0, 255, 255});
    server.addBody("/a/same.png", red);
    server.addBody("/b/same.png", blue);
    load(R"({"qb_insterstitial_ad":{"is_ad_enable":true,"ad_list":[{"ad_img_url":")" + server.url("/a/same.png") +
         R"("},{"ad_img_url":")" + server.url("/b/same.png") + R"("}]}})");
    for (const auto& [path, bytes] : {std::pair<std::string, std::string>{"/a/same.png", red}, {"/b/same.png", blue}}) {
        SCOPED_TRACE(path);
        std::ifstream in(dataDir() + "/" + cachedName(server.url(path)), std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), bytes);
    }
    EXPECT_EQ(dataFiles().size(), 2u);
}

TEST_F(ConfigManagerTest, APictureCachedUnderItsOldNameIsFetchedAgainAndTheOldFileRemoved) {
    const std::string fresh = pngBytes(8, 6, {0, 200, 0, 255});
    server.addBody("/img/banner.png", fresh);
    // The old scheme used only the last segment of the address as the file name, so banner.png
    // stands for the address listed below and other.png for one that is not listed.
    putInCache("banner.png", pngBytes(8, 6));  // as an older version named it
    putInCache("other.png", pngBytes(8, 6));   // an old file of an address no longer listed
    load(R"({"qb_insterstitial_ad":{"is_ad_enable":true,"ad_list":[{"ad_img_url":")" + server.url("/img/banner.png") +
         R"("}]}})");
    // One request shows that the old file was not taken as the cached picture, even though its
    // name fits the address.
    EXPECT_EQ(server.requestCount("/img/banner.png"), 1u);
    // The old file of this address is gone; the other one is not this address's to remove.
    std::vector<std::string> expected = {cachedName(server.url("/img/banner.png")), "qb_ad_imgs/other.png"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(dataFiles(), expected);
    // The entry is ready only if it looks under the new name, as the old file is no longer there.
    EXPECT_TRUE(QBInterstitialManager::getInstance()->getAdList()[0]->checkReadyStatus());
}

TEST_F(ConfigManagerTest, PicturesRecognisedAsPngOrJpegWithAReadableHeader) {
    const std::string png = pngBytes(3, 2);
    const std::string jpeg = testsupport::smallJpeg(3, 2);
    struct Case {
        const char* name;
        std::string body;
        bool picture;
    };
    // The lengths are given explicitly because some of the texts contain zero bytes, at which a
    // plain C string would end. The cut and start-only entries show that matching first bytes are
    // not enough: a header has to follow that can be read.
    const Case cases[] = {
        {"PNG", png, true},
        {"JPEG", jpeg, true},
        {"PNG signature and the start of IHDR", std::string("\x89PNG\r\n\x1a\n", 8) + "IHDR", false},
        {"PNG signature only", std::string("\x89PNG\r\n\x1a\n", 8), false},
        {"PNG signature cut", std::string("\x89PNG\r\n", 6) + "xxxxxx", false},
        {"JPEG start only", std::string("\xff\xd8\xff\xdb", 4), false},
        {"not a JPEG start", std::string("\xff\xd8\xfe\xdb", 4), false},
        {"GIF", "GIF89a......", false},
        {"BMP", "BM" + std::string(12, '\0') + std::string("\x28\0\0\0\x04\0\0\0\x04\0\0\0", 12), false},
        {"SVG", "<svg xmlns='http://www.w3.org/2000/svg'/>", false},
        {"nothing", "", false},
    };
    for (const Case& c : cases) {
        // Calls the check directly without a server, so no manager or cache takes part. The empty
        // body goes in as an empty vector and has to be refused without reading from it.
        EXPECT_EQ(QBConfigManager::isStorablePicture(std::vector<char>(c.body.begin(), c.body.end())), c.picture)
            << c.name;
    }
}

}  // namespace
}  // namespace promotest
