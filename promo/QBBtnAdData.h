// One button house ad: the button's picture at rest and held down, and the address a tap opens.
//
// Filled from one element of the "qb_btn_ad" section's "ad_list". It becomes ready once both of
// the pictures it names are in the picture cache (at once when it names none); it becomes unready
// again only when a cached picture of it turns out unusable and is removed. Reference counted; held by the QBBtnAdManager's list. Main thread only.
#pragma once

#include <string>

#include "engine/Ref.h"
#include "rapidjson/document.h"

class QBBtnAdData : public engine::Ref {
    ENGINE_REF_FACTORY_FRIEND;

public:
    // An entry with no pictures and no address, not ready; empty only when it could not be allocated.
    static engine::RefPtr<QBBtnAdData> create();
    ~QBBtnAdData() override = default;

    // True once checkReadyStatus found the pictures cached.
    virtual bool getIsAdReady() const { return isAdReady; }
    // Picture of the button at rest.
    virtual std::string getNorImgUrl() const { return norImgUrl; }
    // Picture of the button held down.
    virtual std::string getDowImgUrl() const { return dowImgUrl; }
    // The address a tap opens.
    virtual std::string getClickUrl() const { return clickUrl; }

    // Reads "nor_ad_url", "dow_ad_url" and "click_url" from one list element (an object); absent
    // keys leave the fields as they are.
    void setDataByJsonValue(const rapidjson::Value& entry);
    // True only when this call made the entry ready: it was not ready and each picture it names
    // is cached under the writable directory.
    bool checkReadyStatus();
    // Its cached picture was found unusable and removed: not ready until it is cached again.
    void markNotReady() { isAdReady = false; }

private:
    QBBtnAdData() = default;

    bool isAdReady = false;
    std::string norImgUrl;
    std::string dowImgUrl;
    std::string clickUrl;
};
