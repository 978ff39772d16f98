// The three house ads: dialog and interstitial rotation kept across launches, the interstitial
// node on screen, and the button ads' current ad, taps and the menu's node filling by itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PromoFixture.h"
#include "PromoTestSupport.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "promo/QBBtnAdNode.h"
#include "promo/QBInterstitialNode.h"

namespace promotest {
namespace {

using HouseAdsTest = PromoFixture;

// ---- Dialog house ads --------------------------------------------------------------------------

// "qb_dialog_ad" with `count` entries "m0", "m1", ... whose addresses are "u0", "u1", ... (the
// third entry has no address).
std::string dialogDoc(int count, bool enabled = true) {
    std::string list;
    for (int i = 0; i < count; ++i) {
        if (i) list += ",";
        // Entry 2 goes without "ad_url" to cover a message that opens nothing: dialogDoc(3) ends
        // with {"ad_msg":"m2"}, and the host call expected for it carries an empty address.
        list += R"({"ad_msg":"m)" + std::to_string(i) + "\"" +
                (i == 2 ? "" : R"(,"ad_url":"u)" + std::to_string(i) + "\"") + "}";
    }
    return R"({"qb_dialog_ad":{"is_ad_enable":)" + std::string(enabled ? "true" : "false") + R"(,"ad_list":[)" + list +
           "]}}";
}

// Fetches the manager anew for each launch, because the tests call restart() in between and must
// not go on using a pointer taken before it.
QBDialogAdManager* launchDialogs(const std::string& doc) {
    QBDialogAdManager* m = QBDialogAdManager::getInstance();
    m->setDataByJsonValue(parseFixture(doc));
    return m;
}

// Each row gives a starting index and what successive launches do with it. The entry shown is the
// stored index wrapped into the list, and the index after it, wrapped again, is stored: with three
// entries, 7 shows entry 1 and leaves 2, while -1 shows entry 2 and leaves 0.
TEST_F(HouseAdsTest, DialogAdsWalkThroughTheListAcrossLaunches) {
    struct Case {
        const char* name;
        std::optional<int> stored;  // the stored index before the first launch (none: absent)
        int entries;
        // Per launch: the dialog shown ("" for none) and the index stored afterwards (none: absent).
        std::vector<std::pair<std::string, std::optional<int>>> launches;
    };
    // The two single-entry rows differ in what is stored. Starting with no key, the next index is
    // 0 again and the key is expected to stay absent; starting from 4, the wrapped 0 replaces the
    // old value.
    const Case cases[] = {
        {"three entries from 2",
         2,
         3,
         {{R"("m2" "" false)", 0}, {R"("m0" "u0" false)", 1}, {R"("m1" "u1" false)", 2}, {R"("m2" "" false)", 0}}},
        {"index beyond the list", 7, 3, {{R"("m1" "u1" false)", 2}}},
        {"damaged negative index", -1, 3, {{R"("m2" "" false)", 0}}},
        {"one entry, nothing stored",
         std::nullopt,
         1,
         {{R"("m0" "u0" false)", std::nullopt}, {R"("m0" "u0" false)", std::nullopt}}},
        {"one entry from 4", 4, 1, {{R"("m0" "u0" false)", 0}, {R"("m0" "u0" false)", 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one store, so the index left by the previous row has to go first; the row
        // with nothing stored depends on the key being absent.
        store().deleteValueForKey("qb7ad8iudig_wieninxed");
        if (c.stored) store().setIntegerForKey("qb7ad8iudig_wieninxed", *c.stored);
        // Written out before the first restart(), so that the launch finds the starting index
        // whatever a restart does with unsaved values.
        store().flush();
        for (const auto& [shown, storedAfter] : c.launches) {
            // The first launch of a row needs a restart too: the manager of the row before has
            // used up its one show per process.
            restart();
            // The recorded host calls outlive restart(), so they are cleared here to leave just
            // this launch's dialog for the comparison below.
            hostCalls.clear();
            QBDialogAdManager* m = launchDialogs(dialogDoc(c.entries));
            m->setIsOnlyShowOneTime(true);  // as the menu does
            EXPECT_TRUE(m->showQBDialogAd());
            // The refused second call must leave no trace: the checks after it still expect a
            // single dialog and an index moved on by one step, not two.
            EXPECT_FALSE(m->showQBDialogAd());  // once per process
            EXPECT_EQ(callsOf("showWebDialog"), std::vector<std::string>{"host showWebDialog " + shown});
            EXPECT_EQ(store().hasKey("qb7ad8iudig_wieninxed"), storedAfter.has_value());
            // -9 is no index the table expects. An absent key therefore reads as -9 on both sides
            // and cannot be mistaken for a stored 0.
            EXPECT_EQ(store().getIntegerForKey("qb7ad8iudig_wieninxed", -9), storedAfter.value_or(-9));
        }
    }
}

// Covers the ways to have nothing to show: a missing, disabled, empty or malformed section, and a
// good list held back because the app is in review.
TEST_F(HouseAdsTest, DialogAdsShowNothingWhenSwitchedOffOrEmpty) {
    struct Case {
        const char* name;
        std::string doc;
        bool review;
    };
    const Case cases[] = {
        {"no section", "{}", false},
        {"switched off", dialogDoc(2, false), false},
        {"empty list", R"({"qb_dialog_ad":{"is_ad_enable":true,"ad_list":[]}})", false},
        {"list not an array", R"({"qb_dialog_ad":{"is_ad_enable":true,"ad_list":{"ad_msg":"m"}}})", false},
        {"in review", dialogDoc(2), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        QBDialogAdManager* m = launchDialogs(c.doc);
        // Set after the data is loaded, so the refusal comes from the review state and not from a
        // list that was never filled.
        if (c.review) m->setAppIsInReview(true);
        EXPECT_FALSE(m->showQBDialogAd());
    }
    // Checked once after the loop: the host calls add up over the restarts, so one dialog from any
    // of the cases would show here.
    EXPECT_TRUE(callsOf("showWebDialog").empty());
    // A refused show must not move the rotation, so the index key is not even created.
    EXPECT_FALSE(store().hasKey("qb7ad8iudig_wieninxed"));
}

TEST_F(HouseAdsTest, DialogMessagesFollowTheDeviceLanguage) {
    // Set before the configuration is loaded, so the expectations hold whether the language is
    // looked at on loading or on reading the message.
    LanguageGuard zh("zh");
    QBDialogAdManager* m = launchDialogs(
        R"({"qb_dialog_ad":{"is_ad_enable":true,"ad_list":[{"ad_msg":"plain","ad_msg_zh":"起飞","ad_url":"u"},
            {"ad_msg":"plain only"}, 5, {"ad_msg_en":"english only"}]}})");
    ASSERT_EQ(m->getAdList().size(), 3u);  // the element that is not an object is left out
    EXPECT_EQ(m->getAdList()[0]->getAdMsg(), "起飞");
    EXPECT_EQ(m->getAdList()[1]->getAdMsg(), "plain only");
    // With the device set to "zh", an entry offering just "ad_msg_en" gets an empty message: there
    // is no plain "ad_msg" to fall back to, and another language's text is not used. The entry
    // still stays in the list.
    EXPECT_EQ(m->getAdList()[2]->getAdMsg(), "");
}

// ---- Interstitial house ads --------------------------------------------------------------------

class InterstitialTest : public PromoFixture {
protected:
    // Three entries with pictures p0.png .. p2.png (cached when `cached` says so) opening c0 .. c2.
    QBInterstitialManager* launch(std::vector<bool> cached, const std::string& extraEntry = "") {
        std::string list;
        for (std::size_t i = 0; i < cached.size(); ++i) {
            const std::string n = std::to_string(i);
            // The picture goes into the cache before the manager gets its data. It is filed under
            // pictureUrl(i), which has to spell the same address as the JSON below, or the entry
            // would never find its picture.
            if (cached[i]) putInCacheFor(pictureUrl(i), picture_);
            if (i) list += ",";
            list += R"({"ad_img_url":"http://ads.test/i/p)" + n + R"(.png","click_url":"c)" + n + "\"}";
        }
        // The separator is added just when there are entries before it, so launch({}, entry) gives
        // a valid list holding the extra entry alone.
        if (!extraEntry.empty()) list += (list.empty() ? "" : ",") + extraEntry;
        QBInterstitialManager* m = QBInterstitialManager::getInstance();
        m->setDataByJsonValue(
            parseFixture(R"({"qb_insterstitial_ad":{"is_ad_enable":true,"ad_list":[)" + list + "]}}"));
        return m;
    }
    static std::string pictureUrl(std::size_t i) { return "http://ads.test/i/p" + std::to_string(i) + ".png"; }
    // The ad nodes in the running scene.
    std::vector<QBInterstitialNode*> adNodes() const {
        // Collected in the order of the scene's children. Tests that show several ads take back()
        // as the newest, which works whether or not earlier nodes are still in the scene.
        std::vector<QBInterstitialNode*> nodes;
        for (const auto& child : engine::Director::getInstance()->getRunningScene()->getChildren()) {
            if (auto* node = dynamic_cast<QBInterstitialNode*>(child.get())) nodes.push_back(node);
        }
        return nodes;
    }
    // The fallback -9 lies outside the list, so a key that was never written cannot pass for entry
    // 0.
    int storedIndex() { return store().getIntegerForKey("qbins4tsiti_uuddex934", -9); }

    // The size matters to the tap test, which works out the scale from the height of 400 and the
    // corner from the half sizes 100 and 200.
    const std::string picture_ = pngBytes(200, 400);
};

// Starting from 1, the shows give c1, c2, c0, c1 and store 2, 0, 1, 2: the stored number is the
// entry to try next, wrapped at three.
TEST_F(InterstitialTest, ShowsRotateThroughReadyEntriesAcrossLaunches) {
    store().setIntegerForKey("qbins4tsiti_uuddex934", 1);
    store().flush();
    const std::vector<std::pair<std::string, int>> expected = {{"c1", 2}, {"c2", 0}, {"c0", 1}, {"c1", 2}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        if (i == 2) restart();  // a new launch goes on where the last one stopped
        // The same data is loaded in every round, also without a restart in between, so the test
        // shows as well that loading a configuration again does not set the rotation back.
        QBInterstitialManager* m = launch({true, true, true});
        ASSERT_TRUE(m->showQBInterstitial());
        ASSERT_FALSE(adNodes().empty());
        EXPECT_EQ(adNodes().back()->getClickUrl(), expected[i].first);
        EXPECT_EQ(adNodes().back()->getLocalZOrder(), 99);
        EXPECT_EQ(storedIndex(), expected[i].second);
    }
}

// The search starts at the stored entry 1, finds no picture and goes on to entry 2. The index
// stored is counted from the entry shown, (2 + 1) % 3 = 0, not from where the search began.
TEST_F(InterstitialTest, AnEntryWhosePictureIsNotCachedIsPassedOver) {
    store().setIntegerForKey("qbins4tsiti_uuddex934", 1);
    QBInterstitialManager* m = launch({true, false, true});
    ASSERT_TRUE(m->showQBInterstitial());
    EXPECT_EQ(adNodes().back()->getClickUrl(), "c2");
    EXPECT_EQ(storedIndex(), 0);
    EXPECT_FALSE(m->getAdList()[1]->getIsAdReady());

    restart();
    m = launch({false, false, false});
    // Pictures 0 and 2 from the first half are still on disk after the restart, and launch() with
    // false does not remove them. Without this line the show would find them ready.
    std::filesystem::remove_all(cacheDir());
    EXPECT_FALSE(m->showQBInterstitial());  // nothing ready: no show and the index stays
    EXPECT_EQ(storedIndex(), 0);
    // A try that finds no ready entry is not counted, unlike one that picks an entry and then
    // fails to build its node.
    EXPECT_EQ(m->getShowCount(), 0);
}

TEST_F(InterstitialTest, OnlyOnceAllowsOneTryPerProcessEvenWithoutANode) {
    // An entry without a picture is ready at once but gives no node; the try still counts.
    QBInterstitialManager* m = launch({}, R"({"click_url":"nothing"})");
    m->setIsOnlyShowOneTime(true);
    EXPECT_TRUE(m->getAdList()[0]->checkReadyStatus());
    EXPECT_FALSE(m->showQBInterstitial());
    // The call returned false, yet the try was counted, because an entry had been chosen. That
    // count is what uses up the one show allowed per process.
    EXPECT_EQ(m->getShowCount(), 1);
    EXPECT_TRUE(adNodes().empty());
    EXPECT_FALSE(m->showQBInterstitial());
    // The second call is turned away before an entry is chosen, so the count stays at 1.
    EXPECT_EQ(m->getShowCount(), 1);
}

TEST_F(InterstitialTest, SwitchedOffAdsKeepTheirListButShowNothing) {
    QBInterstitialManager* m = launch({true, true});
    m->setAppIsInReview(true);
    EXPECT_EQ(m->getAdList().size(), 2u);
    // In review the entries remain but no picture addresses are handed out, so a caller that
    // fetches pictures from this list has nothing to fetch.
    EXPECT_TRUE(m->getAllAdImgUrl().empty());
    EXPECT_FALSE(m->showQBInterstitial());
    m->setDataByJsonValue(parseFixture(R"({"qb_insterstitial_ad":{"is_ad_enable":false}})"));
    EXPECT_FALSE(m->showQBInterstitial());
    EXPECT_TRUE(adNodes().empty());
}

TEST_F(InterstitialTest, ThePictureOpensItsAddressAndTheCloseItemOnlyCloses) {
    QBInterstitialManager* m = launch({true});
    ASSERT_TRUE(m->showQBInterstitial());
    ASSERT_EQ(adNodes().size(), 1u);
    QBInterstitialNode* node = adNodes()[0];
    // The picture is scaled to 80 percent of the 1334 screen height: 0.8 * 1334 / 400 = 2.668.
    // Centred at (375, 667), it reaches from about (108, 133) to (642, 1201).
    const float scale = static_cast<float>(0.8 * 1334.0 / 400.0);
    EXPECT_FLOAT_EQ(node->getPictureSprite()->getScale(), scale);
    EXPECT_EQ(node->getPictureSprite()->getPosition(), engine::Vec2(375, 667));
    // The top right corner, half the scaled size away from the centre: 375 + 266.8 = 641.8 and 667
    // + 533.6 = 1200.6. The close item is centred there.
    const engine::Vec2 corner(375 + 100 * scale, 667 + 200 * scale);
    EXPECT_EQ(node->getCloseItem()->convertToWorldSpaceAR(engine::Vec2(0, 0)), corner);

    engine().tap(20, 20);  // beside the picture: swallowed, nothing happens
    EXPECT_EQ(adNodes().size(), 1u);
    // A tap on the picture does two things: it opens the entry's address and takes the node off
    // the scene.
    engine().tap(375, 667);
    EXPECT_TRUE(adNodes().empty());
    EXPECT_EQ(callsOf("openWebUrl"), std::vector<std::string>{"host openWebUrl \"c0\""});

    restart();
    m = launch({true});
    ASSERT_TRUE(m->showQBInterstitial());
    // Ten units inside the corner lies on both the picture and the close item, so this tap shows
    // which of the two gets it.
    engine().tap(corner.x - 10, corner.y - 10);  // on the close item, which lies over the picture's corner
    EXPECT_TRUE(adNodes().empty());
    // The one call is left from the first half, as restart() keeps the recorded calls; a second
    // would mean that closing had opened the address.
    EXPECT_EQ(callsOf("openWebUrl").size(), 1u);
}

// A cached picture whose header reads well but whose data cannot be decoded (cut short) is met
// only when the ad is shown: no node, the try counts, the file goes, and the ad is skipped after.
TEST_F(InterstitialTest, AnUndecodablePictureGivesNoNodeButTheTryCountsAndItsAdIsSkippedAfter) {
    QBInterstitialManager* m = launch({false, false});
    const std::string cut = picture_.substr(0, picture_.size() / 2);
    // Put in the cache after launch(), so readiness has to be found out by the show itself. The
    // first half of the file keeps the header intact, which is enough for entry 0 to count as
    // ready.
    putInCacheFor(pictureUrl(0), cut);
    putInCacheFor(pictureUrl(1), picture_);
    LogCapture log;
    EXPECT_FALSE(m->showQBInterstitial());
    EXPECT_EQ(m->getShowCount(), 1);
    // The index moves past the entry that failed, so the next show starts at entry 1 instead of
    // meeting the same picture again.
    EXPECT_EQ(storedIndex(), 1);
    EXPECT_FALSE(std::filesystem::exists(cacheDir() + QBConfigUtils::getSafeCacheFileName(pictureUrl(0))));
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(log.contains("cached picture of " + pictureUrl(0) + " removed"));
    EXPECT_FALSE(m->getAdList()[0]->getIsAdReady());
    EXPECT_TRUE(m->showQBInterstitial());
    EXPECT_EQ(adNodes().back()->getClickUrl(), "c1");
    EXPECT_TRUE(m->showQBInterstitial());  // the index points at entry 0 again: it is passed over
    EXPECT_EQ(adNodes().back()->getClickUrl(), "c1");
    EXPECT_EQ(log.lines.size(), 1u) << "the removal is said once";
}

// Unlike the cut picture, this one fails at the readiness check. Entry 0 is then passed over
// within the same call, so the first show already succeeds with c1 and just one try is counted.
TEST_F(InterstitialTest, APictureWhoseHeaderCannotBeReadIsNeverReady) {
    QBInterstitialManager* m = launch({false, false});
    putInCacheFor(pictureUrl(0), "\x89PNG\r\n\x1a\nbroken");
    putInCacheFor(pictureUrl(1), picture_);
    EXPECT_TRUE(m->showQBInterstitial());
    EXPECT_EQ(adNodes().back()->getClickUrl(), "c1");
    EXPECT_EQ(m->getShowCount(), 1);
    EXPECT_FALSE(std::filesystem::exists(cacheDir() + QBConfigUtils::getSafeCacheFileName(pictureUrl(0))));
}

// ---- Button house ads ----------------------------------------------------------------------------

class ButtonAdTest : public PromoFixture {
protected:
    // Entries with pictures n<i>.png / d<i>.png opening k<i>.
    QBBtnAdManager* configure(int count, bool enabled = true) {
        std::string list;
        for (int i = 0; i < count; ++i) {
            const std::string n = std::to_string(i);
            if (i) list += ",";
            // These addresses must match normalUrl() and pressedUrl(), since cache() files the
            // pictures under those.
            list += R"({"nor_ad_url":"http://ads.test/b/n)" + n + R"(.png","dow_ad_url":"http://ads.test/b/d)" + n +
                    R"(.png","click_url":"k)" + n + "\"}";
        }
        QBBtnAdManager* m = QBBtnAdManager::getInstance();
        m->setDataByJsonValue(parseFixture(R"({"qb_btn_ad":{"is_ad_enable":)" +
                                           std::string(enabled ? "true" : "false") + R"(,"ad_list":[)" + list + "]}}"));
        return m;
    }
    static std::string normalUrl(int i) { return "http://ads.test/b/n" + std::to_string(i) + ".png"; }
    static std::string pressedUrl(int i) { return "http://ads.test/b/d" + std::to_string(i) + ".png"; }
    void cache(int i) {
        putInCacheFor(normalUrl(i), normal_);
        putInCacheFor(pressedUrl(i), pressed_);
    }
    // A node on the menu's place, refreshed once as the menu does.
    engine::RefPtr<QBBtnAdNode> placeNode() {
        // The returned reference keeps the node alive after removeFromParent(), which lets a test
        // look at a node that is off the stage.
        engine::RefPtr<QBBtnAdNode> node = QBBtnAdNode::create();
        node->setPosition(kNodeX, kNodeY);
        engine::Director::getInstance()->getRunningScene()->addChild(node, 10);
        node->updateBtnNode();
        return node;
    }
    // The sprite item the node shows, or null when it shows none.
    static engine::MenuItemSprite* itemOf(const QBBtnAdNode* node) {
        // A filled node holds one menu with one sprite item. Any other shape gives null, so the
        // tests for empty nodes also accept a node without children.
        if (node->getChildrenCount() != 1) return nullptr;
        auto* menu = dynamic_cast<engine::Menu*>(node->getChildren()[0].get());
        if (menu == nullptr || menu->getChildrenCount() != 1) return nullptr;
        return dynamic_cast<engine::MenuItemSprite*>(menu->getChildren()[0].get());
    }

    // The node's place on the 750 x 1334 screen, (660, 266.8). Taps aim at this point, so it must
    // match the position set in placeNode().
    static constexpr float kNodeX = 0.88f * 750, kNodeY = 0.2f * 1334;
    const std::string normal_ = pngBytes(60, 40);
    const std::string pressed_ = pngBytes(60, 40, {0, 200, 0, 255});
};

TEST_F(ButtonAdTest, TheMenusNodeFillsWhenThePicturesArriveWithoutACallFromTheMenu) {
    server.addBody("/b/n.png", normal_);
    server.addBody("/b/d.png", pressed_);
    // Placed before the configuration is loaded, and updateBtnNode() is not called again in this
    // test: whatever the node shows later, it got through the manager.
    engine::RefPtr<QBBtnAdNode> node = placeNode();
    EXPECT_EQ(node->getChildrenCount(), 0u);  // before the configuration: empty
    EXPECT_EQ(node->getShownIndex(), -1);

    load(R"({"qb_btn_ad":{"is_ad_enable":true,"ad_list":[{"nor_ad_url":")" + server.url("/b/n.png") +
         R"(","dow_ad_url":")" + server.url("/b/d.png") + R"(","click_url":"https://example.org/more"}]}})");
    engine::MenuItemSprite* item = itemOf(node.get());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(node->getShownIndex(), 0);
    EXPECT_NE(item->getSelectedImage(), item->getNormalImage());  // the pressed picture is its own
    EXPECT_EQ(item->getNumberOfRunningActions(), 1u);             // the pulse
    // The pulse shrinks the item to 0.8 in a quarter of a second and brings it back to full size
    // in the next.
    engine().stepFor(0.25f);
    EXPECT_NEAR(item->getScale(), 0.8f, 0.02f);
    engine().stepFor(0.25f);
    EXPECT_NEAR(item->getScale(), 1.0f, 0.02f);

    engine().tap(kNodeX, kNodeY);
    EXPECT_EQ(callsOf("openWebUrl"), std::vector<std::string>{"host openWebUrl \"https://example.org/more\""});
}

TEST_F(ButtonAdTest, WithBothEntriesCachedTheFirstStaysCurrent) {
    cache(0);
    cache(1);
    QBBtnAdManager* m = configure(2);
    engine::RefPtr<QBBtnAdNode> node = placeNode();
    m->checkAdReadyStatus();
    EXPECT_EQ(m->getAdIndex(), 0);
    EXPECT_FALSE(m->getAdList()[1]->getIsAdReady());  // never examined
    ASSERT_NE(itemOf(node.get()), nullptr);
    engine().tap(kNodeX, kNodeY);
    EXPECT_EQ(callsOf("openWebUrl"), std::vector<std::string>{"host openWebUrl \"k0\""});
    // The tap opens k0 but does not move on: entry 1 has its pictures in the cache, yet was never
    // marked ready, and a tap looks at the mark and not at the cache.
    EXPECT_EQ(m->getAdIndex(), 0);
    EXPECT_EQ(node->getShownIndex(), 0);
}

TEST_F(ButtonAdTest, ATapMovesOnOnlyToAnEntryMarkedReadyEarlier) {
    QBBtnAdManager* m = configure(2);
    engine::RefPtr<QBBtnAdNode> node = placeNode();
    cache(1);  // entry 1's pictures arrive first
    m->checkAdReadyStatus();
    // Entry 0 has no pictures yet, so the check makes entry 1 current and refreshes the node on
    // the stage without a call from the test.
    EXPECT_EQ(m->getAdIndex(), 1);
    EXPECT_EQ(node->getShownIndex(), 1);
    cache(0);
    m->checkAdReadyStatus();  // the current entry is ready: entry 0 is not looked at
    EXPECT_FALSE(m->getAdList()[0]->getIsAdReady());
    engine().tap(kNodeX, kNodeY);
    EXPECT_EQ(m->getAdIndex(), 1);
    EXPECT_EQ(callsOf("openWebUrl"), std::vector<std::string>{"host openWebUrl \"k1\""});
}

TEST_F(ButtonAdTest, TapsWalkThroughReadyEntriesAndRefreshEveryNode) {
    for (int i = 0; i < 3; ++i) cache(i);
    QBBtnAdManager* m = configure(3);
    // Marks the entries one by one, because the manager's checkAdReadyStatus() stops at a current
    // entry that is ready and would leave the others unmarked, and taps would then stay on entry
    // 0.
    for (const auto& entry : m->getAdList()) entry->checkReadyStatus();
    engine::RefPtr<QBBtnAdNode> node = placeNode();
    engine::RefPtr<QBBtnAdNode> second = QBBtnAdNode::create();
    // This node gets no updateBtnNode() call of its own; being on the stage is enough to be listed
    // by the manager and refreshed with the first node.
    engine::Director::getInstance()->getRunningScene()->addChild(second);
    EXPECT_EQ(m->getBtnAdNodes().size(), 2u);
    const int expected[] = {1, 2, 0, 1};
    for (int want : expected) {
        engine().tap(kNodeX, kNodeY);
        EXPECT_EQ(m->getAdIndex(), want);
        EXPECT_EQ(node->getShownIndex(), want);
        EXPECT_EQ(second->getShownIndex(), want);
    }
    // The address opened belongs to the entry current before the tap; the move comes with it. So
    // the taps open k0, k1, k2, k0 while the index goes to 1, 2, 0, 1.
    EXPECT_EQ(callsOf("openWebUrl"), (std::vector<std::string>{"host openWebUrl \"k0\"", "host openWebUrl \"k1\"",
                                                               "host openWebUrl \"k2\"", "host openWebUrl \"k0\""}));
}

TEST_F(ButtonAdTest, ANodeOffTheStageKeepsWhatItShowed) {
    QBBtnAdManager* m = configure(2);
    engine::RefPtr<QBBtnAdNode> node = placeNode();
    cache(1);
    m->checkAdReadyStatus();
    ASSERT_EQ(node->getShownIndex(), 1);
    node->removeFromParent();
    // Leaving the stage takes the node off the manager's list, which is why the next click does
    // not reach it.
    EXPECT_TRUE(m->getBtnAdNodes().empty());
    cache(0);
    m->getAdList()[0]->checkReadyStatus();
    m->btnAdClicked();  // moves to entry 0; the node is away
    EXPECT_EQ(m->getAdIndex(), 0);
    EXPECT_EQ(node->getShownIndex(), 1);
    engine::Director::getInstance()->getRunningScene()->addChild(node);
    // Coming back lists the node again but does not refresh it: it still shows entry 1 while the
    // manager is at entry 0, until the next change.
    EXPECT_EQ(node->getShownIndex(), 1);
    m->btnAdClicked();
    EXPECT_EQ(node->getShownIndex(), 1);  // refreshed again, now back on entry 1
    EXPECT_EQ(m->getAdIndex(), 1);
}

TEST_F(ButtonAdTest, EmptyNodes) {
    struct Case {
        const char* name;
        std::string doc;
        bool review;
        bool cacheAll;
    };
    const Case cases[] = {
        {"no pictures cached", "", false, false},
        {"switched off", R"({"qb_btn_ad":{"is_ad_enable":false}})", false, true},
        {"in review", "", true, true},
        {"no normal picture", R"({"qb_btn_ad":{"ad_list":[{"click_url":"k"}]}})", false, false},
        {"picture not readable", "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        // Every case starts from one good entry; a non-empty doc then replaces it, and an empty
        // one keeps it.
        QBBtnAdManager* m = configure(1);
        if (c.cacheAll) cache(0);
        if (std::string(c.name) == "picture not readable") {
            putInCacheFor(normalUrl(0), "\x89PNG\r\n\x1a\nbroken");
            putInCacheFor(pressedUrl(0), pressed_);
        }
        if (!c.doc.empty()) m->setDataByJsonValue(parseFixture(c.doc));
        if (c.review) m->setAppIsInReview(true);
        engine::RefPtr<QBBtnAdNode> node = placeNode();
        // Both ways to fill a node are tried, the manager's check and a direct update, and neither
        // may produce an item.
        m->checkAdReadyStatus();
        node->updateBtnNode();
        EXPECT_EQ(itemOf(node.get()), nullptr);
        node->removeFromParent();
        // Cached pictures outlive restart(), so those of one case would make the entry ready in a
        // later case that expects none.
        std::filesystem::remove_all(cacheDir());
    }
}

TEST_F(ButtonAdTest, PictureUrlsListNormalThenPressedForEveryEntry) {
    QBBtnAdManager* m = configure(2);
    EXPECT_EQ(m->getAllAdImgUrl(), (std::vector<std::string>{"http://ads.test/b/n0.png", "http://ads.test/b/d0.png",
                                                             "http://ads.test/b/n1.png", "http://ads.test/b/d1.png"}));
    // The new data replaces the old list. A missing normal picture adds no empty address, and a
    // section without "is_ad_enable" still lists its pictures.
    m->setDataByJsonValue(parseFixture(R"({"qb_btn_ad":{"ad_list":[{"dow_ad_url":"http://x/d.png"}]}})"));
    EXPECT_EQ(m->getAllAdImgUrl(), std::vector<std::string>{"http://x/d.png"});
    EXPECT_EQ(m->getBtnAdDataByIndex(1), nullptr);
    // -1 is also the shown index of a node that shows nothing, so looking that up gives null and
    // not an entry.
    EXPECT_EQ(m->getBtnAdDataByIndex(-1), nullptr);
}

}  // namespace
}  // namespace promotest
