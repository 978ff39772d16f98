// The rating, share and update prompts: due counts, rating before share, done keys, rewards,
// and the update prompt at every menu entry while the configured version is newer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PromoFixture.h"

namespace promotest {
namespace {

// Drives the prompts from outside: a test prepares a stored count or a host answer, creates the
// manager, loads a JSON document from the loopback server, then ends games or enters the menu and
// compares the recorded host calls with what it expects. startAtCount has to run before the
// manager exists, because the count it writes is picked up when the instance is created.
// promptedCounts then advances that same manager and reports where one host method was reached.
// The count and the done keys live in the store, so they carry over a restart while the manager
// itself is built anew.
class PromptsTest : public PromoFixture {
protected:
    // A process whose first getInstance makes the game count `count`.
    QBConfigManager* startAtCount(int count) {
        // Creating the manager adds one to the stored count, so one less is stored: for a count of
        // 11 the store holds 10. A count of 0 stores -1, which the manager has to accept as it
        // stands.
        store().setIntegerForKey("qbgamecdkaljfa160907", count - 1);
        store().flush();
        QBConfigManager* m = QBConfigManager::getInstance();
        EXPECT_EQ(m->getGameCount(), count);
        return m;
    }
    // Ends games until the count reaches `last`; gives the counts at which `method` reached the host.
    std::vector<int> promptedCounts(QBConfigManager* m, int last, const std::string& method) {
        // The loop ends only because gameOverAndCheck raises the count by one on each call. The
        // counts returned are those after the raise, so starting at 1 with last 4 visits 2, 3 and
        // 4.
        std::vector<int> counts;
        while (m->getGameCount() < last) {
            const std::size_t before = callsOf(method).size();
            const bool shown = m->gameOverAndCheck();
            const bool called = callsOf(method).size() > before;
            // The return value must agree with the host call. Use this helper only where no other
            // prompt can show in the range: a share dialog at a count would return true without
            // reaching a rating method, and this check would fail.
            EXPECT_EQ(shown, called) << "count " << m->getGameCount();
            if (called) counts.push_back(m->getGameCount());
        }
        return counts;
    }
};

TEST_F(PromptsTest, PromptsComeAtTheBaseCountAndEveryIntervalFromIt) {
    struct Case {
        int base;
        int interval;
        int first;  // the count of the first game end
        int last;
        std::vector<int> due;
    };
    // A prompt is due when count minus base is a multiple of the interval, whatever the sign: with
    // base 5 and interval 3, count 2 gives -3 and is due. Interval -2 acts like 2, so base 3 gives
    // the odd counts. With the lowest int as base, count 1 gives a difference of 2147483649, which
    // does not fit in 32 bits. With both values at 2147483647, count 1 gives -2147483646, which is
    // no multiple.
    const Case cases[] = {
        {5, 3, 2, 14, {2, 5, 8, 11, 14}},  // counts below the base are due when the difference is a multiple
        {5, 0, 1, 12, {5}},                // no interval: only at the base
        {100, 100, 95, 305, {100, 200, 300}},
        {3, -2, 1, 9, {1, 3, 5, 7, 9}},
        {0, 1, 1, 4, {1, 2, 3, 4}},
        {-2147483647 - 1, -1, 1, 3, {1, 2, 3}},  // extreme values do not overflow
        {2147483647, 2147483647, 1, 3, {}},
    };
    // Both prompts share one schedule rule, so the same table runs against each. The documents
    // differ in their key names: the interval is comment_interval_count for rating but
    // share_interval_game_count for sharing.
    struct Kind {
        const char* name;
        const char* method;
        std::string (*doc)(int base, int interval);
    };
    const Kind kinds[] = {
        {"rating", "showCommentDialog",
         [](int base, int interval) {
             return R"({"comment_setting":{"is_comment_enable":true,"comment_key":"k","comment_info":"Rate us",
                 "comment_base_game_count":)" +
                    std::to_string(base) + R"(,"comment_interval_count":)" + std::to_string(interval) + "}}";
         }},
        {"share", "showShareDialog",
         [](int base, int interval) {
             // Sharing needs an address as well as a text; without one the prompt would count as
             // shown but never reach the host, and the helper's agreement check would fail.
             return R"({"share_setting":{"is_share_enable":true,"share_key":"k","share_info":"Fly with me",
                 "share_url":"https://example.org/tarrow","share_base_game_count":)" +
                    std::to_string(base) + R"(,"share_interval_game_count":)" + std::to_string(interval) + "}}";
         }},
    };
    for (const Kind& kind : kinds) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kind.name) + " base " + std::to_string(c.base) + " interval " +
                         std::to_string(c.interval));
            // The manager of the previous case still holds its document and count, so each case
            // begins with a new one.
            restart();
            // One below the first count, as the first game end raises it: for first 2 the manager
            // starts at 1.
            QBConfigManager* m = startAtCount(c.first - 1);
            server.addBody(kConfigPath, kind.doc(c.base, c.interval));
            loadFrom(server.url(kConfigPath));
            EXPECT_EQ(promptedCounts(m, c.last, kind.method), c.due);
        }
    }
}

// No document is loaded, so only the built-in values apply. They have to keep the rating, share
// and update prompts silent at the counts 2 to 251 that this loop passes through.
TEST_F(PromptsTest, WithoutAConfigurationNoPromptIsEverShown) {
    QBConfigManager* m = startAtCount(1);
    for (int i = 0; i < 250; ++i) {
        EXPECT_FALSE(m->gameOverAndCheck());
        EXPECT_FALSE(m->checkUpgrade());
    }
    EXPECT_TRUE(callsOf("showCommentDialog").empty());
    EXPECT_TRUE(callsOf("showShareDialog").empty());
    EXPECT_TRUE(callsOf("showWebDialog").empty());
}

TEST_F(PromptsTest, RatingComesBeforeSharingAndADoneKeyEndsItsPrompt) {
    const std::string doc = R"({
        "comment_setting":{"is_comment_enable":true,"comment_key":"c1","comment_info":"Rate us",
            "comment_base_game_count":2,"comment_interval_count":2,"comment_reward":5},
        "share_setting":{"is_share_enable":true,"share_key":"s1","share_info":"Fly with me",
            "share_url":"https://example.org/t","share_base_game_count":2,"share_interval_game_count":2,
            "share_reward_count":9}})";
    std::vector<int> rewards;
    QBConfigManager* m = startAtCount(1);
    m->setExtraRewardCallback([&rewards](int amount) { rewards.push_back(amount); });
    load(doc);

    // Both are due at 2 and 4: only the rating prompt shows, as long as it is not done.
    EXPECT_EQ(promptedCounts(m, 4, "showCommentDialog"), (std::vector<int>{2, 4}));
    EXPECT_TRUE(callsOf("showShareDialog").empty());
    EXPECT_EQ(callsOf("showCommentDialog").back(), "host showCommentDialog \"Rate us\"");

    // Ending the rating prompt pays comment_reward and records the configured key both in the
    // manager and in the store. From then on the rating prompt no longer stands in front of the
    // share prompt, which gets its turn at the next due count, 6.
    m->commentEnd();
    EXPECT_EQ(rewards, (std::vector<int>{5}));
    EXPECT_EQ(m->getLastCommentKey(), "c1");
    EXPECT_EQ(store().getStringForKey("qbkeycomment160906"), "c1");
    EXPECT_EQ(promptedCounts(m, 6, "showShareDialog"), (std::vector<int>{6}));
    EXPECT_EQ(callsOf("showShareDialog").back(), "host showShareDialog \"Fly with me\" \"https://example.org/t\"");
    EXPECT_EQ(callsOf("showCommentDialog").size(), 2u);

    m->shareEnd(false);  // an ended share is recorded whether or not it succeeded, but pays nothing
    EXPECT_EQ(rewards, (std::vector<int>{5}));
    EXPECT_EQ(store().getStringForKey("qbkeyshare160906"), "s1");
    // Counts 7 to 10 include the due counts 8 and 10, yet neither prompt shows, since both keys
    // are recorded as done.
    EXPECT_EQ(promptedCounts(m, 10, "showShareDialog"), std::vector<int>{});
    EXPECT_EQ(callsOf("showCommentDialog").size(), 2u);

    // The next launch remembers both; a new comment key re-arms the rating prompt.
    restart();
    m = QBConfigManager::getInstance();
    // The store held 10 at the restart, and the new instance adds one.
    EXPECT_EQ(m->getGameCount(), 11);
    load(doc);
    EXPECT_FALSE(m->gameOverAndCheck());  // 12 is due for both, both are done
    restart();
    m = QBConfigManager::getInstance();  // 13
    std::string rearmed = doc;
    // The quotes are part of the four characters replaced, so only the key value changes and the
    // schedule stays the same.
    rearmed.replace(rearmed.find("\"c1\""), 4, "\"c2\"");
    load(rearmed);
    // The start at 13 leaves one game end to 14, which is due because 14 - 2 is a multiple of 2.
    // The stored key is still c1, which no longer matches c2.
    EXPECT_EQ(promptedCounts(m, 14, "showCommentDialog"), (std::vector<int>{14}));
}

TEST_F(PromptsTest, ASuccessfulSharePaysTheShareReward) {
    std::vector<int> rewards;
    QBConfigManager* m = startAtCount(1);
    m->setExtraRewardCallback([&rewards](int amount) { rewards.push_back(amount); });
    // No game ends here, so no prompt comes first: the end calls pay from the loaded values by
    // themselves. The comment section has no key, which is why the built-in one is recorded below
    // instead of the "nil" that stands for nothing recorded yet.
    load(R"({"share_setting":{"share_key":"s7","share_reward_count":9},"comment_setting":{"comment_reward":3}})");
    m->shareEnd(true);
    m->commentEnd();
    EXPECT_EQ(rewards, (std::vector<int>{9, 3}));
    EXPECT_EQ(m->getLastShareKey(), "s7");
    EXPECT_EQ(m->getLastCommentKey(), "null");  // the built-in key of the rating prompt
}

TEST_F(PromptsTest, ShareGameRunsTheGamesOwnShareHandlerWhenOneIsSet) {
    QBConfigManager* m = startAtCount(1);
    EXPECT_FALSE(m->shareGame());
    int shared = 0;
    m->setShareCallback([&shared] { ++shared; });
    EXPECT_TRUE(m->shareGame());
    EXPECT_EQ(shared, 1);
}

TEST_F(PromptsTest, APromptWithoutTextCountsAsShownButShowsNothing) {
    struct Case {
        const char* name;
        const char* doc;
    };
    const Case cases[] = {
        // An empty rating text also keeps the share prompt from being tried at that game end.
        {"empty rating text", R"({"comment_setting":{"is_comment_enable":true,"comment_info":"",
             "comment_base_game_count":2,"comment_interval_count":1},
             "share_setting":{"is_share_enable":true,"share_info":"x","share_url":"https://example.org/",
             "share_base_game_count":2,"share_interval_game_count":1}})"},
        {"share without address", R"({"share_setting":{"is_share_enable":true,"share_info":"x",
             "share_base_game_count":2,"share_interval_game_count":1}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        QBConfigManager* m = startAtCount(1);
        hostCalls.clear();
        // The count goes from 1 to 2, which is due in both documents, so the true result below
        // comes from the schedule and not from a host call.
        load(c.doc);
        EXPECT_TRUE(m->gameOverAndCheck());
        EXPECT_TRUE(callsOf("showCommentDialog").empty());
        EXPECT_TRUE(callsOf("showShareDialog").empty());
    }
}

TEST_F(PromptsTest, TheUpdatePromptShowsAtEveryMenuEntryWhileTheConfiguredVersionIsNewer) {
    struct Case {
        const char* name;
        const char* update;                  // the "update_setting" section
        std::optional<std::string> version;  // the installed version
        const char* shown;                   // the host call made at each entry, or "" for none
    };
    // Versions compare number by number, not as text: 1.0.10 is newer than 1.0.9 although it sorts
    // before it. A missing message reaches the host as "nil". An empty configured version still
    // prompts, while an empty installed one does not.
    const Case cases[] = {
        {"newer",
         R"({"is_update_enable":true,"update_version":"1.0.10","update_msg":"New!","update_url":"https://u/"})",
         std::string("1.0.9"), R"(host showWebDialog "New!" "https://u/" false)"},
        {"forced", R"({"is_update_enable":true,"is_force_update":true,"update_version":"2","update_url":"https://u/"})",
         std::string("1.9.9"), R"(host showWebDialog "nil" "https://u/" true)"},
        {"equal", R"({"is_update_enable":true,"update_version":"1.0.9"})", std::string("1.0.9"), ""},
        {"older", R"({"is_update_enable":true,"update_version":"1.0.8"})", std::string("1.0.9"), ""},
        {"switched off", R"({"is_update_enable":false,"update_version":"9.0"})", std::string("1.0.9"), ""},
        {"empty configured version", R"({"is_update_enable":true,"update_version":""})", std::string("1.0.9"),
         R"(host showWebDialog "nil" "" false)"},
        {"host reports no version", R"({"is_update_enable":true,"update_version":"2.0"})", std::string(""), ""},
        {"in review",
         R"({"is_update_enable":true,"update_version":"2.0"},"channel_setting":{"in_review_version":"1.5"})",
         std::string("1.5"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The host's answers are set before the old singletons go, so the manager created for this
        // case meets the new version.
        setHost("quillbird", c.version);
        releasePromoSingletons();
        hostCalls.clear();
        // The section text is pasted in unescaped, with the outer brace closed here. The last case
        // uses this: its text closes update_setting and adds channel_setting as a sibling.
        QBConfigManager* m = load(std::string(R"({"update_setting":)") + c.update + "}");
        if (std::string(c.name) == "in review") {
            // Without this check the case could pass for another reason. 2.0 is newer than 1.5, so
            // only the matching in-review version keeps the prompt away.
            ASSERT_TRUE(m->getIsInReview());
        }
        const bool expected = !std::string(c.shown).empty();
        // Nothing is remembered between menu entries: three entries have to give three identical
        // host calls, or none.
        for (int entry = 0; entry < 3; ++entry) EXPECT_EQ(m->checkUpgrade(), expected);
        const std::vector<std::string> calls = callsOf("showWebDialog");
        EXPECT_EQ(calls.size(), expected ? 3u : 0u);
        for (const std::string& call : calls) EXPECT_EQ(call, c.shown);
    }
}

}  // namespace
}  // namespace promotest
