// Dialog house ads: the configured list of messages with addresses and the rotation index that
// walks through them across launches.
//
// A show asks the host's web dialog to present the entry at the rotation index (no picture, so
// no readiness); the index then moves on and is kept in the settings store under
// "qb7ad8iudig_wieninxed", so successive launches show successive entries.
//
// One instance per process, reached through getInstance (which loads the stored index) and
// destroyed by releaseInstance. Filled by the configuration manager from the document root and
// then the channel override. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Ref.h"
#include "promo/QBDialogAdData.h"
#include "rapidjson/document.h"

// Settings-store key of the dialog ads' rotation index.
extern const char* const data_dialog_ad_index;

class QBDialogAdManager : public engine::Ref {
    ENGINE_REF_FACTORY_FRIEND;

public:
    // The single instance, created on first use with the stored rotation index; null only when
    // it could not be allocated.
    static QBDialogAdManager* getInstance();
    // Empties the list and destroys the single instance; the next getInstance reads the store again.
    static void releaseInstance();

    ~QBDialogAdManager() override;

    virtual bool getIsAdEnable() const { return isAdEnable; }
    // The entry shown next (before reduction modulo the list size).
    virtual int32_t getAdIndex() const { return adIndex; }
    // At most one show per process when set.
    virtual bool getIsOnlyShowOneTime() const { return isOnlyShowOneTime; }
    virtual void setIsOnlyShowOneTime(bool onlyOnce) { isOnlyShowOneTime = onlyOnce; }

    // Loads the rotation index from the store (0 when absent).
    void readData();
    // Stores the rotation index and flushes the store.
    void saveData();
    // Drops every entry and switches the dialog ads off.
    void cleanUp();
    // Applies the "qb_dialog_ad" section of `value` (an object) when it holds one.
    void setDataByJsonValue(const rapidjson::Value& value);
    // With true, switches dialog ads off for the rest of the process; false does nothing.
    void setAppIsInReview(bool inReview);
    // Asks the host to show the entry at the rotation index and moves the index on. False (and
    // nothing shown) when switched off, without entries, or already shown once with
    // only-show-once set.
    bool showQBDialogAd();

    // The configured entries, in document order.
    const std::vector<engine::RefPtr<QBDialogAdData>>& getAdList() const { return adList; }
    // Dialogs shown in this process.
    int getShowCount() const { return showCount; }

private:
    QBDialogAdManager() = default;

    bool isAdEnable = false;
    int32_t adIndex = 0;
    bool isOnlyShowOneTime = false;
    std::vector<engine::RefPtr<QBDialogAdData>> adList;
    int showCount = 0;
};
