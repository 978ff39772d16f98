/*
 * Fills the rating prompt's settings from the configuration; checkComment in QBConfigManager reads
 * them to decide when to prompt.
 */
#include "promo/QBCommentData.h"

#include <new>

#include "promo/JsonReader.h"

engine::RefPtr<QBCommentData> QBCommentData::create() { return engine::makeRef<QBCommentData>(); }

void QBCommentData::setDataByJsonValue(const rapidjson::Value& value) {
    ConfigSectionReader section(value, "comment_setting");
    if (!section.isOpen()) return;
    section.readBool("is_comment_enable", isCommentEnable);
    section.readString("comment_key", commentKey);
    section.readInt("comment_base_game_count", baseGameCount);
    section.readInt("comment_interval_count", commentIntervalCount);
    section.readInt("comment_reward", commentReward);
    section.readLocalizedString("comment_info", commentInfo);
}

// Called after the sections are applied, since a later is_comment_enable could switch the prompt
// on again.
void QBCommentData::setAppIsInReview(bool inReview) {
    if (inReview) isCommentEnable = false;
}
