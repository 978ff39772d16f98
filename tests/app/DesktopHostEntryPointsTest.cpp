// The desktop host's reports reach the game through the real entry points: a tapped Share goes
// through shareGameHandle (which shares through the host's plain share and records the share),
// a tapped Rate through commentHandle (which records the rating).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Paths.h"
#include "engine/SettingsStore.h"
#include "host/calls/QBPlatformHandler.h"
#include "promo/PromoStore.h"
#include "promo/QBConfigManager.h"
#include "tests/app/DesktopHostTestSupport.h"
#include "tests/engine/EngineTestSupport.h"

using hosttest::kStoreUrl;
using Strings = std::vector<std::string>;

namespace {

class DesktopHostEntryPointsTest : public hosttest::DesktopHostFixture {
protected:
    void SetUp() override {
        DesktopHostFixture::SetUp();
        ASSERT_FALSE(dir_.path().empty());
        engine::setDataDirOverride(dir_.path());
        store_ = std::make_unique<engine::SettingsStore>(dir_.file("settings.sqlite3"));
        setPromoStore(store_.get());
        QBConfigManager::releaseInstance();
        // The real entry points, with the browser and the clipboard still recorded.
        DesktopHost::Hooks hooks = DesktopHost::defaultHooks();
        DesktopHost::Hooks recorded = recordingHooks();
        hooks.openUrl = recorded.openUrl;
        hooks.copyToClipboard = recorded.copyToClipboard;
        makeHost(settingsWith(kStoreUrl), hooks);
    }
    void TearDown() override {
        QBConfigManager::releaseInstance();
        setPromoStore(nullptr);
        store_.reset();
        engine::setDataDirOverride("");
        DesktopHostFixture::TearDown();
    }

private:
    enginetest::TempDir dir_;
    std::unique_ptr<engine::SettingsStore> store_;
};

}  // namespace

TEST_F(DesktopHostEntryPointsTest, ShareGoesThroughShareGameHandleAndIsRecorded) {
    EXPECT_EQ(QBConfigManager::getInstance()->getLastShareKey(), "nil");
    QBPlatformHandler::showShareDialog("Fly with me", "https://tarrow.example/get");
    settle();
    tapButton(overlay()->getTopDialog(), 0);
    const std::string text = "Fly with me\nhttps://tarrow.example/get";
    // Copied by Share, then again by the host's plain share that shareGameHandle calls.
    EXPECT_EQ(clipboard, (Strings{text, text}));
    EXPECT_EQ(overlay()->getToastText(), "Copied to the clipboard");
    EXPECT_EQ(QBConfigManager::getInstance()->getLastShareKey(), "1000") << "the built-in share key, now done";
}

TEST_F(DesktopHostEntryPointsTest, RateGoesThroughCommentHandleAndIsRecorded) {
    EXPECT_EQ(QBConfigManager::getInstance()->getLastCommentKey(), "nil");
    QBPlatformHandler::showCommentDialog("Rate us");
    settle();
    tapButton(overlay()->getTopDialog(), 0);
    EXPECT_EQ(opened, Strings{kStoreUrl});
    EXPECT_EQ(QBConfigManager::getInstance()->getLastCommentKey(), "null") << "the built-in rating key, now done";
}
