// The host's calls into the game (commentHandle, shareGameHandle, isInReview) and the bridge
// questions answered from the channel settings, against a configuration loaded from a loopback
// server.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/callbacks/HostEntryPoints.h"
#include "host/callbacks/QBGameUtils.h"
#include "host/calls/PlatformHandler.h"
#include "tests/promo/PromoFixture.h"

namespace {

using promotest::PromoFixture;

// Adds a reward log to the fixture. Only the receiver that loadCampaigns installs writes to it, so
// the tests that never call that helper leave it empty.
class HostCallbacksTest : public PromoFixture {
protected:
    // Loads a configuration with a rating and a share campaign, rewards recorded.
    QBConfigManager* loadCampaigns() {
        QBConfigManager* m = QBConfigManager::getInstance();
        m->setExtraRewardCallback([this](int amount) { rewards.push_back(amount); });
        return load(R"({"comment_setting":{"comment_key":"c9","comment_reward":4},
                        "share_setting":{"share_key":"s3","share_reward_count":11}})");
    }
    std::vector<int> rewards;
};

// The rating pays comment_reward, here 4, and stores comment_key both in the manager and under its
// key in the store. The share key still reads "nil", which shows that recording a rating leaves
// the share record alone.
TEST_F(HostCallbacksTest, CommentHandleRecordsTheRatingAndPaysItsReward) {
    QBConfigManager* m = loadCampaigns();
    // Both leading arguments are null, so the entry point has to do its work without touching
    // them.
    Java_com_quillbird_playbridge_QBPlatformHandler_commentHandle(nullptr, nullptr);
    EXPECT_EQ(rewards, std::vector<int>{4});
    EXPECT_EQ(m->getLastCommentKey(), "c9");
    EXPECT_EQ(store().getStringForKey("qbkeycomment160906"), "c9");
    EXPECT_EQ(m->getLastShareKey(), "nil");
}

// With no handler set, the share is paid and recorded even when the text is empty or null; just
// the call to the host is left out. With a handler set, the handler runs once and there is no host
// call, no reward and no stored key.
TEST_F(HostCallbacksTest, ShareGameHandleSharesThroughTheHostAndRecordsTheShare) {
    struct Case {
        const char* name;
        const char* text;
        bool gameHandler;
        std::vector<std::string> shared;  // the host's plain-share calls
        bool recorded;                    // reward paid and key stored
    };
    const Case cases[] = {
        {"text", "Fly with me", false, {"host simpleShareGame \"Fly with me\""}, true},
        {"empty text", "", false, {}, true},
        {"null text", nullptr, false, {}, true},
        {"the game's own handler", "Fly with me", true, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        store().deleteValueForKey("qbkeyshare160906");  // each case starts before any share
        // One fixture object serves the whole loop, so the log would carry over: the second case
        // would read {11, 11} where {11} is expected.
        rewards.clear();
        hostCalls.clear();
        QBConfigManager* m = loadCampaigns();
        int handled = 0;
        if (c.gameHandler) m->setShareCallback([&handled] { ++handled; });
        Java_com_quillbird_playbridge_QBPlatformHandler_shareGameHandle(nullptr, nullptr, c.text);
        EXPECT_EQ(callsOf("simpleShareGame"), c.shared);
        EXPECT_EQ(handled, c.gameHandler ? 1 : 0);
        EXPECT_EQ(rewards, c.recorded ? std::vector<int>{11} : std::vector<int>{});
        EXPECT_EQ(m->getLastShareKey(), c.recorded ? "s3" : "nil");
        EXPECT_EQ(store().getStringForKey("qbkeyshare160906"), c.recorded ? "s3" : "nil");
    }
}

// Pays the smallest int, -2147483648, whose negation doesn't fit in an int. The test reads back
// just the stored key, so it asks that the receiver return and the rating still be recorded.
TEST_F(HostCallbacksTest, TheRewardReceiverOfStartUpTakesAnyAmount) {
    QBConfigManager* m = QBConfigManager::getInstance();
    m->setExtraRewardCallback(QBGameUtils::receiveExtraReward);
    load(R"({"comment_setting":{"comment_key":"c1","comment_reward":-2147483648}})");
    Java_com_quillbird_playbridge_QBPlatformHandler_commentHandle(nullptr, nullptr);
    EXPECT_EQ(m->getLastCommentKey(), "c1");
}

// The answer is true when the app version equals in_review_version: 1.4.2 matches, 1.4.3 does not.
// The first row shows that equality needs a loaded document, since the host says 1.0.0, the same
// as the built-in value, and the answer is still false.
TEST_F(HostCallbacksTest, IsInReviewAnswersTheDecision) {
    struct Case {
        const char* doc;
        std::optional<std::string> version;
        bool inReview;
    };
    const Case cases[] = {
        {nullptr, std::string("1.0.0"), false},  // nothing loaded yet
        {R"({"channel_setting":{"in_review_version":"1.4.2"}})", std::string("1.4.2"), true},
        {R"({"channel_setting":{"in_review_version":"1.4.2"}})", std::string("1.4.3"), false},
        {"{}", std::nullopt, true},  // built-in "1.0.0" against the bridge's "1.0.0"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.doc ? c.doc : "(no document)");
        setHost("quillbird", c.version);
        restart();
        if (c.doc) load(c.doc);
        EXPECT_EQ(Java_com_quillbird_playbridge_QBPlatformHandler_isInReview(nullptr, nullptr), c.inReview);
    }
}

TEST_F(HostCallbacksTest, ChannelQuestionsAreAnsweredFromTheChannelSettings) {
    struct Case {
        const char* name;
        std::string channel;
        const char* settings;
        bool rate;
        bool more;
    };
    const Case cases[] = {
        {"defaults", "quillbird", "{}", false, false},
        {"both shown", "quillbird", R"({"is_show_comment_btn":true,"is_show_more_game_btn":true})", true, true},
        // The google channel hides more games (and sharing) but leaves the rate button to the document.
        {"google", "google", R"({"is_show_comment_btn":true,"is_show_more_game_btn":true})", true, false},
        {"rate off", "quillbird", R"({"is_show_comment_btn":false,"is_show_more_game_btn":true})", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Version 2.0.0 differs from the built-in review version 1.0.0, which none of these
        // documents replaces. Were they equal, review would switch more games off and the rows
        // that expect it to show would fail.
        setHost(c.channel, std::string("2.0.0"));
        restart();
        load(std::string(R"({"channel_setting":)") + c.settings + "}");
        EXPECT_EQ(PlatformHandler::isShowRateBtn(), c.rate);
        EXPECT_EQ(PlatformHandler::isShowMoreGameBtn(), c.more);
    }
}

// Two calls around one load show that the address is looked up at call time: the same function
// opens the built-in page first and the configured one afterwards.
TEST_F(HostCallbacksTest, ShowMoreGameOpensTheConfiguredPage) {
    PlatformHandler::showMoreGame();  // the built-in page before any document
    load(R"({"channel_setting":{"more_game_url":"https://example.org/games"}})");
    PlatformHandler::showMoreGame();
    EXPECT_EQ(callsOf("openWebUrl"),
              (std::vector<std::string>{"host openWebUrl \"" + std::string(kDefaultMoreGameUrl) + "\"",
                                        "host openWebUrl \"https://example.org/games\""}));
}

}  // namespace
