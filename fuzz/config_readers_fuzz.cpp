// Fuzz entry: the remote configuration readers. The input is a whole configuration document
// handed to QBConfigManager::applyConfigDocument, the application step of a completed load:
// the document's root and then the channel's member go through the seven readers (the comment,
// share, update and channel records and the dialog, button and interstitial ad managers), and
// the in-review and "google" rules follow. No request is sent.
//
// Every document is applied twice, each time from fresh single instances on a scratch settings
// store and data directory and with the host's default app version ("1.0.0"): once on the
// default channel ("quillbird", the host names none) and once on the "google" channel, whose
// rules switch the rating and share parts off. Properties: a refused document changes nothing;
// applying the same document a second time changes nothing more.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/HostMethods.h"
#include "engine/Language.h"
#include "engine/Paths.h"
#include "engine/SettingsStore.h"
#include "fuzz/FuzzSupport.h"
#include "host/calls/PlatformHandler.h"
#include "promo/PromoStore.h"
#include "promo/QBBtnAdManager.h"
#include "promo/QBChannelData.h"
#include "promo/QBConfigManager.h"
#include "promo/QBDialogAdManager.h"
#include "promo/QBInterstitialManager.h"

namespace {

std::string b(bool v) { return v ? "1" : "0"; }

// Everything the readers and the manager hold that a document can change, as one text.
std::string promoState() {
    std::string s;
    auto add = [&s](const std::string& field) {
        s += field;
        s += '\n';
    };
    QBConfigManager* m = QBConfigManager::getInstance();
    add(b(m->getIsInReview()));
    const QBCommentData* c = m->getCommentData();
    add(b(c->getIsCommentEnable()) + std::to_string(c->getBaseGameCount()) + " " +
        std::to_string(c->getCommentIntervalCount()) + " " + std::to_string(c->getCommentReward()));
    add(c->getCommentKey());
    add(c->getCommentInfo());
    const QBShareData* sh = m->getShareData();
    add(b(sh->getIsShareEnable()) + std::to_string(sh->getShareRewardCount()) + " " +
        std::to_string(sh->getShareBaseGameCount()) + " " + std::to_string(sh->getShareIntervalCount()));
    add(sh->getShareKey());
    add(sh->getShareInfo());
    add(sh->getShareUrl());
    const QBUpdateData* u = m->getUpdateData();
    add(b(u->getIsEnableUpdate()) + b(u->getIsForceUpdate()));
    add(u->getUpdateVersion());
    add(u->getUpdateMsg());
    add(u->getUpdateUrl());
    const QBChannelData* ch = QBChannelData::getInstance();
    add(ch->getInReviewVersion());
    add(std::to_string(ch->getAdShowType()) + b(ch->getIsShowLeaderboardBtn()) + b(ch->getIsShowMoreGameBtn()) +
        b(ch->getIsShowShareBtn()) + b(ch->getIsShowStoreBtn()) + b(ch->getIsShowCommentBtn()) +
        b(ch->getIsShowFreeGoldBtn()));
    add(ch->getMoreGameUrl());
    const QBDialogAdManager* dialogs = QBDialogAdManager::getInstance();
    add(b(dialogs->getIsAdEnable()) + std::to_string(dialogs->getAdIndex()));
    for (const auto& e : dialogs->getAdList()) add(e->getAdMsg() + "\n" + e->getAdUrl());
    const QBBtnAdManager* buttons = QBBtnAdManager::getInstance();
    add(b(buttons->getIsAdEnable()) + std::to_string(buttons->getAdIndex()));
    for (const auto& e : buttons->getAdList()) {
        add(b(e->getIsAdReady()) + e->getNorImgUrl() + "\n" + e->getDowImgUrl() + "\n" + e->getClickUrl());
    }
    const QBInterstitialManager* interstitials = QBInterstitialManager::getInstance();
    add(b(interstitials->getIsAdEnable()) + std::to_string(interstitials->getAdIndex()));
    for (const auto& e : interstitials->getAdList()) {
        add(b(e->getIsAdReady()) + e->getAdImgUrl() + "\n" + e->getClickUrl());
    }
    return s;
}

void releasePromoSingletons() {
    QBConfigManager::releaseInstance();
    QBChannelData::releaseInstance();
    QBDialogAdManager::releaseInstance();
    QBBtnAdManager::releaseInstance();
    QBInterstitialManager::releaseInstance();
}

// The scratch data directory and settings store, set up once per process.
void setUpOnce() {
    static const bool done = [] {
        const std::string& dir = fuzzsupport::scratchDir();
        FUZZ_CHECK(!dir.empty(), "a scratch directory");
        engine::setDataDirOverride(dir + "/data");
        engine::setLanguageOverride("en");  // the localized keys ("comment_info_en") are read
        static std::unique_ptr<engine::SettingsStore> store =
            std::make_unique<engine::SettingsStore>(dir + "/settings.sqlite3");
        setPromoStore(store.get());  // outlives the single instances, which are made later
        return true;
    }();
    (void)done;
}

// Applies `text` from fresh instances on the channel the host currently names.
void applyFromFreshInstances(const std::string& text) {
    releasePromoSingletons();
    QBConfigManager* manager = QBConfigManager::getInstance();
    FUZZ_CHECK(manager != nullptr, "the manager is made");
    const std::string before = promoState();

    const bool applied = manager->applyConfigDocument(text);
    const std::string after = promoState();
    if (!applied) {
        FUZZ_CHECK(after == before, "a refused document changes nothing");
        return;
    }
    FUZZ_CHECK(manager->applyConfigDocument(text), "an applied document applies again");
    FUZZ_CHECK(promoState() == after, "applying a document twice is applying it once");
    if (PlatformHandler::getChannelId() == QBConfigManager::kGoogleChannel) {
        FUZZ_CHECK(!manager->getCommentData()->getIsCommentEnable() && !manager->getShareData()->getIsShareEnable(),
                   "no rating or share prompt on the google channel");
    }

    // What the load does next, short of sending requests: the picture list and the button ad
    // settling on a ready entry (no picture is cached, so none is).
    for (const std::string& url : QBBtnAdManager::getInstance()->getAllAdImgUrl()) {
        FUZZ_CHECK(!url.empty(), "button picture addresses are not empty");
    }
    for (const std::string& url : QBInterstitialManager::getInstance()->getAllAdImgUrl()) {
        FUZZ_CHECK(!url.empty(), "interstitial picture addresses are not empty");
    }
    QBBtnAdManager::getInstance()->checkAdReadyStatus();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzsupport::silenceLog();
    setUpOnce();
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::HostMethods& host = engine::HostMethods::getInstance();
    const char* const kChannelMethod = "getChannelId";
    const char* const kChannelSignature = "()Ljava/lang/String;";

    host.unregisterStaticMethod(PlatformHandler::kHostClassPath, kChannelMethod, kChannelSignature);
    applyFromFreshInstances(text);

    host.registerStaticMethod(
        PlatformHandler::kHostClassPath, kChannelMethod, kChannelSignature, [](const engine::HostArgs&) {
            return engine::HostResult(std::optional<std::string>(QBConfigManager::kGoogleChannel));
        });
    applyFromFreshInstances(text);
    host.unregisterStaticMethod(PlatformHandler::kHostClassPath, kChannelMethod, kChannelSignature);
    return 0;
}
