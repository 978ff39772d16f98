/*
 * Holds the menu switches, the more-games address and the review version that QBConfigManager
 * reads from the remote configuration. Values start at the defaults, are overwritten by
 * setDataByJsonValue and are then narrowed by setAppIsInReview, which therefore has to run last.
 */
#include "promo/QBChannelData.h"

#include <new>

#include "BuildConfig.h"
#include "engine/Singletons.h"
#include "promo/JsonReader.h"

// The maker's page, a build setting (empty unless the build names one).
const char* const kDefaultMoreGameUrl = TARROW_MORE_GAME_URL;

namespace {
engine::RefPtr<QBChannelData>& instanceSlot() {
    static engine::RefPtr<QBChannelData> instance;
    return instance;
}
}  // namespace

// The build's address stands until a section supplies more_game_url.
QBChannelData::QBChannelData() : moreGameUrl(kDefaultMoreGameUrl) {}

QBChannelData* QBChannelData::getInstance() {
    engine::RefPtr<QBChannelData>& slot = instanceSlot();
    if (!slot) {
        slot = engine::makeRef<QBChannelData>();
        // Runs at each creation, so an instance made after a release is listed again.
        // releaseInstance does nothing when the slot is already empty.
        engine::listSingleton(&QBChannelData::releaseInstance);
    }
    return slot.get();
}

void QBChannelData::releaseInstance() { instanceSlot().reset(); }

void QBChannelData::setDataByJsonValue(const rapidjson::Value& value) {
    ConfigSectionReader section(value, "channel_setting");
    if (!section.isOpen()) return;
    section.readString("in_review_version", inReviewVersion);
    section.readInt("ad_show_type", adShowType);
    section.readBool("is_show_leaderboard_btn", isShowLeaderboardBtn);
    section.readBool("is_show_more_game_btn", isShowMoreGameBtn);
    section.readString("more_game_url", moreGameUrl);
    section.readBool("is_show_comment_btn", isShowCommentBtn);
    section.readBool("is_show_share_btn", isShowShareBtn);
    section.readBool("is_show_free_gold_btn", isShowFreeGoldBtn);
}

void QBChannelData::setAppIsInReview(bool inReview) {
    if (!inReview) return;
    isShowShareBtn = false;
    isShowMoreGameBtn = false;
}
