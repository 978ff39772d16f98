/*
 * Copies the update section into the record's fields and lets the review switch turn the prompt
 * off.
 */
#include "promo/QBUpdateData.h"

#include <new>

#include "promo/JsonReader.h"

engine::RefPtr<QBUpdateData> QBUpdateData::create() { return engine::makeRef<QBUpdateData>(); }

void QBUpdateData::setDataByJsonValue(const rapidjson::Value& value) {
    ConfigSectionReader section(value, "update_setting");
    if (!section.isOpen()) return;
    section.readBool("is_update_enable", isEnableUpdate);
    section.readBool("is_force_update", isForceUpdate);
    section.readString("update_version", updateVersion);
    section.readString("update_url", updateUrl);
    section.readLocalizedString("update_msg", updateMsg);
}

void QBUpdateData::setAppIsInReview(bool inReview) {
    if (!inReview) return;
    isEnableUpdate = false;
    // Cleared together with the enable flag, so code that tests only getIsForceUpdate sees no
    // forced update either.
    isForceUpdate = false;
}
