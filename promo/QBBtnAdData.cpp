/*
 * Fills one button ad from its list element and marks it ready once the pictures it names are
 * downloaded.
 */
#include "promo/QBBtnAdData.h"

#include <new>

#include "engine/FileUtils.h"
#include "promo/JsonReader.h"
#include "promo/QBConfigUtils.h"

engine::RefPtr<QBBtnAdData> QBBtnAdData::create() { return engine::makeRef<QBBtnAdData>(); }

void QBBtnAdData::setDataByJsonValue(const rapidjson::Value& entry) {
    ConfigSectionReader reader = ConfigSectionReader::forObject(entry, "qb_btn_ad.ad_list entry");
    reader.readString("nor_ad_url", norImgUrl);
    reader.readString("dow_ad_url", dowImgUrl);
    reader.readString("click_url", clickUrl);
}

bool QBBtnAdData::checkReadyStatus() {
    // The result reports the change, not the state: an entry that is already ready gives false, so
    // callers wanting the state use getIsAdReady.
    if (isAdReady) return false;
    const std::string writable = engine::FileUtils::getInstance().getWritablePath();
    // An empty address needs no file.
    if (!norImgUrl.empty() && !QBConfigUtils::isImgDownloaded(norImgUrl, writable)) return false;
    if (!dowImgUrl.empty() && !QBConfigUtils::isImgDownloaded(dowImgUrl, writable)) return false;
    isAdReady = true;
    return true;
}
