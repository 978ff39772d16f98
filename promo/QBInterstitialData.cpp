/*
 * Fills an ad entry from its JSON element and latches a ready flag once the picture check passes.
 */
#include "promo/QBInterstitialData.h"

#include <new>

#include "engine/FileUtils.h"
#include "promo/JsonReader.h"
#include "promo/QBConfigUtils.h"

engine::RefPtr<QBInterstitialData> QBInterstitialData::create() { return engine::makeRef<QBInterstitialData>(); }

void QBInterstitialData::setDataByJsonValue(const rapidjson::Value& entry) {
    ConfigSectionReader reader = ConfigSectionReader::forObject(entry, "qb_insterstitial_ad.ad_list entry");
    reader.readString("ad_img_url", adImgUrl);
    reader.readString("click_url", clickUrl);
}

bool QBInterstitialData::checkReadyStatus() {
    // An entry that was ready before also gives false here, so a caller wanting the state asks
    // getIsAdReady afterwards, as showQBInterstitial does.
    if (isAdReady) return false;
    if (!adImgUrl.empty() &&
        !QBConfigUtils::isImgDownloaded(adImgUrl, engine::FileUtils::getInstance().getWritablePath())) {
        return false;
    }
    isAdReady = true;
    return true;
}
