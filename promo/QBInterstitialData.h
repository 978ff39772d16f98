// One interstitial house ad: a full-screen picture and the address a tap on it opens.
//
// Filled from one element of the "qb_insterstitial_ad" section's "ad_list". It becomes ready
// once its picture is in the picture cache (at once when it names no picture) and never becomes
// unready again. Reference counted; held by the QBInterstitialManager's list. Main thread only.
#pragma once

#include <string>

#include "engine/Ref.h"
#include "rapidjson/document.h"

class QBInterstitialData : public engine::Ref {
    ENGINE_REF_FACTORY_FRIEND;

public:
    // An entry with no picture and no address, not ready; empty only when it could not be allocated.
    static engine::RefPtr<QBInterstitialData> create();
    ~QBInterstitialData() override = default;

    // True once checkReadyStatus found the picture cached.
    virtual bool getIsAdReady() const { return isAdReady; }
    // Where the picture is downloaded from.
    virtual std::string getAdImgUrl() const { return adImgUrl; }
    // The address a tap on the picture opens.
    virtual std::string getClickUrl() const { return clickUrl; }

    // Reads "ad_img_url" and "click_url" from one list element (an object); absent keys leave
    // the fields as they are.
    void setDataByJsonValue(const rapidjson::Value& entry);
    // True only when this call made the entry ready: it was not ready and its picture is cached
    // under the writable directory (or it names none).
    bool checkReadyStatus();
    // Its cached picture was found unusable and removed: not ready until it is cached again.
    void markNotReady() { isAdReady = false; }

private:
    QBInterstitialData() = default;

    bool isAdReady = false;
    std::string adImgUrl;
    std::string clickUrl;
};
