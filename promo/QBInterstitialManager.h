// Interstitial house ads: the configured list of full-screen promotions and the rotation index
// that walks through them across launches.
//
// A show picks, from the rotation index on, the first entry whose picture is cached, puts a
// QBInterstitialNode with it over the running scene (z-order 99) and moves the index past it; the
// index is kept in the settings store under "qbins4tsiti_uuddex934".
//
// One instance per process, reached through getInstance (which loads the stored index) and
// destroyed by releaseInstance. Filled by the configuration manager from the document root and
// then the channel override. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "promo/QBInterstitialData.h"
#include "rapidjson/document.h"

// Settings-store key of the interstitial ads' rotation index.
extern const char* const data_intes_ad_index;

class QBInterstitialManager : public engine::Ref {
    ENGINE_REF_FACTORY_FRIEND;

public:
    // Z-order of the ad node in the running scene.
    static constexpr int kAdZOrder = 99;

    // The single instance, created on first use with the stored rotation index; null only when
    // it could not be allocated.
    static QBInterstitialManager* getInstance();
    // Empties the list and destroys the single instance; the next getInstance reads the store again.
    static void releaseInstance();

    ~QBInterstitialManager() override;

    virtual bool getIsAdEnable() const { return isAdEnable; }
    // The entry tried first at the next show (before reduction modulo the list size).
    virtual int32_t getAdIndex() const { return adIndex; }
    // At most one show per process when set.
    virtual bool getIsOnlyShowOneTime() const { return isOnlyShowOneTime; }
    virtual void setIsOnlyShowOneTime(bool onlyOnce) { isOnlyShowOneTime = onlyOnce; }

    // Loads the rotation index from the store (0 when absent).
    void readData();
    // Stores the rotation index and flushes the store.
    void saveData();
    // Drops every entry and switches the interstitial ads off.
    void cleanUp();
    // Applies the "qb_insterstitial_ad" section of `value` (an object) when it holds one.
    void setDataByJsonValue(const rapidjson::Value& value);
    // With true, switches interstitial ads off for the rest of the process; false does nothing.
    void setAppIsInReview(bool inReview);
    // The non-empty picture URLs of the entries in list order; none while switched off.
    std::vector<std::string> getAllAdImgUrl() const;
    // Shows the next ready entry over the running scene. False when switched off, without
    // entries, already tried once with only-show-once set, when no entry is ready, or when the
    // node could not be made (the try still counts and the index still moves then).
    bool showQBInterstitial();

    // The configured entries, in document order.
    const std::vector<engine::RefPtr<QBInterstitialData>>& getAdList() const { return adList; }
    // Shows attempted in this process.
    int getShowCount() const { return showCount; }

private:
    QBInterstitialManager() = default;

    bool isAdEnable = false;
    int32_t adIndex = 0;
    bool isOnlyShowOneTime = false;
    std::vector<engine::RefPtr<QBInterstitialData>> adList;
    int showCount = 0;
};
