/*
 * Copies the share section into the record's fields and lets the review switch turn sharing off.
 */
#include "promo/QBShareData.h"

#include <new>

#include "promo/JsonReader.h"

engine::RefPtr<QBShareData> QBShareData::create() { return engine::makeRef<QBShareData>(); }

void QBShareData::setDataByJsonValue(const rapidjson::Value& value) {
    ConfigSectionReader section(value, "share_setting");
    // With no such section, the defaults or the values of an earlier pass stay in force.
    if (!section.isOpen()) return;
    section.readBool("is_share_enable", isShareEnable);
    section.readInt("share_reward_count", shareRewardCount);
    section.readString("share_key", shareKey);
    section.readInt("share_base_game_count", shareBaseGameCount);
    section.readInt("share_interval_game_count", shareIntervalCount);
    section.readLocalizedString("share_info", shareInfo);
    section.readString("share_url", shareUrl);
}

void QBShareData::setAppIsInReview(bool inReview) {
    // Clears the flag only; the reward, counts and texts keep their values.
    if (inReview) isShareEnable = false;
}
