// House ads whose pictures attack the decoder (tests/support/HostilePictures.h): served by the
// configuration's server, or already in the cache when the game starts, as an earlier version
// left them. None is kept or decoded beyond its header, each is said once in the log, its ad is
// skipped, and a good ad beside them is still shown; a second start goes the same way.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "PromoFixture.h"
#include "PromoTestSupport.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "promo/AdPictureCache.h"
#include "promo/QBBtnAdNode.h"
#include "promo/QBInterstitialNode.h"
#include "tests/support/HostilePictures.h"

namespace promotest {
namespace {

using testsupport::HostilePicture;
using testsupport::hostilePictures;

class HostileAdPicturesTest : public PromoFixture {
protected:
    void SetUp() override {
        PromoFixture::SetUp();
        for (const HostilePicture& p : hostilePictures()) server.addBody(pathOf(p), p.bytes);
        server.addBody("/good/normal.png", good_);
        server.addBody("/good/pressed.png", pressed_);
    }

    static std::string pathOf(const HostilePicture& p) { return "/h/" + p.name + ".png"; }
    std::string urlOf(const HostilePicture& p) const { return server.url(pathOf(p)); }

    // An interstitial per hostile picture, then one with the good picture (click "good"); a
    // button ad per hostile picture (its pressed picture good), then one all good (click "good").
    std::string config() const {
        std::string interstitials, buttons;
        for (const HostilePicture& p : hostilePictures()) {
            interstitials += R"({"ad_img_url":")" + urlOf(p) + R"(","click_url":")" + p.name + R"("},)";
            buttons += R"({"nor_ad_url":")" + urlOf(p) + R"(","dow_ad_url":")" + server.url("/good/pressed.png") +
                       R"(","click_url":")" + p.name + R"("},)";
        }
        interstitials += R"({"ad_img_url":")" + server.url("/good/normal.png") + R"(","click_url":"good"})";
        buttons += R"({"nor_ad_url":")" + server.url("/good/normal.png") + R"(","dow_ad_url":")" +
                   server.url("/good/pressed.png") + R"(","click_url":"good"})";
        return R"({"qb_insterstitial_ad":{"is_ad_enable":true,"ad_list":[)" + interstitials +
               R"(]},"qb_btn_ad":{"is_ad_enable":true,"ad_list":[)" + buttons + "]}}";
    }

    // The files of the picture cache, relative to the data directory, sorted.
    std::vector<std::string> cacheFiles() const {
        std::vector<std::string> files;
        for (const std::string& f : dataFiles()) {
            if (f.rfind("qb_ad_imgs/", 0) == 0) files.push_back(f);
        }
        return files;
    }
    std::vector<std::string> goodFiles() const {
        std::vector<std::string> files = {cachedName(server.url("/good/normal.png")),
                                          cachedName(server.url("/good/pressed.png"))};
        std::sort(files.begin(), files.end());
        return files;
    }

    // Lines of `log` that name `url`.
    static int linesNaming(const LogCapture& log, const std::string& url, const std::string& what) {
        int n = 0;
        for (const std::string& line : log.lines) {
            if (line.find(url) != std::string::npos && line.find(what) != std::string::npos) ++n;
        }
        return n;
    }

    // Shows the menu's button ad and every interstitial there is to try; returns the click
    // addresses of what was shown, button first.
    std::vector<std::string> showEverything() {
        std::vector<std::string> shown;
        engine::RefPtr<QBBtnAdNode> node = QBBtnAdNode::create();
        engine::Director::getInstance()->getRunningScene()->addChild(node, 10);
        node->updateBtnNode();
        QBBtnAdManager* buttons = QBBtnAdManager::getInstance();
        if (node->getChildrenCount() == 1) {
            auto* menu = dynamic_cast<engine::Menu*>(node->getChildren()[0].get());
            if (menu && menu->getChildrenCount() == 1) {
                shown.push_back(buttons->getBtnAdDataByIndex(node->getShownIndex())->getClickUrl());
            }
        }
        node->removeFromParent();
        QBInterstitialManager* interstitials = QBInterstitialManager::getInstance();
        for (std::size_t i = 0; i < interstitials->getAdList().size(); ++i) {
            if (!interstitials->showQBInterstitial()) continue;
            for (const auto& child : engine::Director::getInstance()->getRunningScene()->getChildren()) {
                if (auto* ad = dynamic_cast<QBInterstitialNode*>(child.get())) {
                    shown.push_back(ad->getClickUrl());
                    ad->removeFromParent();
                    break;
                }
            }
        }
        return shown;
    }

    const std::string good_ = pngBytes(60, 40);
    const std::string pressed_ = pngBytes(60, 40, {0, 200, 0, 255});
};

TEST_F(HostileAdPicturesTest, ServedPicturesAreNotStoredAndTheirAdsAreSkipped) {
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start == 0 ? "first start" : "second start");
        if (start == 1) restart();
        LogCapture log;
        load(config());
        for (const HostilePicture& p : hostilePictures()) {
            SCOPED_TRACE(p.name);
            EXPECT_EQ(server.requestCount(pathOf(p)), static_cast<std::size_t>(start + 1));
            EXPECT_EQ(linesNaming(log, urlOf(p), "not stored"), 1) << ::testing::PrintToString(log.lines);
        }
        EXPECT_EQ(cacheFiles(), goodFiles());
        const std::vector<std::string> shown = showEverything();
        // Only the good ads: the button, then each interstitial try lands on the good one.
        ASSERT_FALSE(shown.empty());
        for (const std::string& click : shown) EXPECT_EQ(click, "good");
    }
    EXPECT_EQ(server.requestCount("/good/normal.png"), 1u) << "the good picture stays cached";
}

TEST_F(HostileAdPicturesTest, PicturesAlreadyCachedAreRemovedOnceAndTheirAdsSkipped) {
    for (const HostilePicture& p : hostilePictures()) putInCacheFor(urlOf(p), p.bytes);
    putInCacheFor(server.url("/good/normal.png"), good_);
    putInCacheFor(server.url("/good/pressed.png"), pressed_);

    LogCapture log;
    load(config());
    const std::vector<std::string> shown = showEverything();
    ASSERT_FALSE(shown.empty());
    for (const std::string& click : shown) EXPECT_EQ(click, "good");
    EXPECT_EQ(cacheFiles(), goodFiles()) << "every hostile picture has left the cache";
    for (const HostilePicture& p : hostilePictures()) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(linesNaming(log, urlOf(p), "removed"), 1) << ::testing::PrintToString(log.lines);
        const bool tooLarge = p.width > kMaxAdPictureSide || p.height > kMaxAdPictureSide;
        if (tooLarge) {
            // Measured at start-up, removed, fetched again and refused again.
            EXPECT_EQ(server.requestCount(pathOf(p)), 1u);
            EXPECT_EQ(linesNaming(log, urlOf(p), "over the limit of 2048 x 2048"), 2);
        }
    }

    // The next start: what was removed and could not be stored is simply fetched and refused.
    restart();
    LogCapture again;
    load(config());
    const std::vector<std::string> shownAgain = showEverything();
    ASSERT_FALSE(shownAgain.empty());
    for (const std::string& click : shownAgain) EXPECT_EQ(click, "good");
    EXPECT_EQ(cacheFiles(), goodFiles());
    for (const HostilePicture& p : hostilePictures()) {
        EXPECT_EQ(linesNaming(again, urlOf(p), "removed"), 0) << p.name;
        EXPECT_EQ(linesNaming(again, urlOf(p), "not stored"), 1) << p.name;
    }
}

}  // namespace
}  // namespace promotest
