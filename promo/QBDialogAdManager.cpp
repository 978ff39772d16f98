/*
 * Keeps the list of dialog ads and shows them in turn, one for each successful call. The
 * configuration fills the list and the enable flag, while the position comes from the settings
 * store when the instance is first made. A show reduces that position to a valid entry, hands its
 * texts to the host and saves the following position.
 */
#include "promo/QBDialogAdManager.h"

#include <new>

#include "engine/SettingsStore.h"
#include "engine/Singletons.h"
#include "host/calls/QBPlatformHandler.h"
#include "promo/AdListReader.h"
#include "promo/JsonReader.h"
#include "promo/PromoStore.h"

const char* const data_dialog_ad_index = "qb7ad8iudig_wieninxed";

namespace {
engine::RefPtr<QBDialogAdManager>& instanceSlot() {
    static engine::RefPtr<QBDialogAdManager> instance;
    return instance;
}
}  // namespace

QBDialogAdManager* QBDialogAdManager::getInstance() {
    engine::RefPtr<QBDialogAdManager>& slot = instanceSlot();
    if (!slot) {
        slot = engine::makeRef<QBDialogAdManager>();
        engine::listSingleton(&QBDialogAdManager::releaseInstance);
        if (slot) slot->readData();
    }
    return slot.get();
}

void QBDialogAdManager::releaseInstance() {
    engine::RefPtr<QBDialogAdManager>& slot = instanceSlot();
    // Emptying first means that anyone still holding a reference is left with a disabled manager
    // without entries.
    if (slot) slot->cleanUp();
    slot.reset();
}

QBDialogAdManager::~QBDialogAdManager() = default;

void QBDialogAdManager::readData() { adIndex = promoStore().getIntegerForKey(data_dialog_ad_index, 0); }

void QBDialogAdManager::saveData() {
    engine::SettingsStore& store = promoStore();
    store.setIntegerForKey(data_dialog_ad_index, adIndex);
    store.flush();
}

void QBDialogAdManager::cleanUp() {
    adList.clear();
    isAdEnable = false;
}

void QBDialogAdManager::setDataByJsonValue(const rapidjson::Value& value) {
    ConfigSectionReader section(value, "qb_dialog_ad");
    if (!section.isOpen()) return;
    section.readBool("is_ad_enable", isAdEnable);
    readAdList(section, "qb_dialog_ad", adList);
}

void QBDialogAdManager::setAppIsInReview(bool inReview) {
    // Call this after the last setDataByJsonValue, since reading a section can set the flag again.
    if (inReview) isAdEnable = false;
}

bool QBDialogAdManager::showQBDialogAd() {
    if (!isAdEnable || adList.empty()) return false;
    if (isOnlyShowOneTime && showCount > 0) return false;
    const int count = static_cast<int>(adList.size());
    // A stored index of any value (also a negative one from a damaged store) names an entry.
    const int taken = positiveModulo(adIndex, count);
    // The copied reference keeps the entry alive through the host call, whatever happens to the
    // list.
    const engine::RefPtr<QBDialogAdData> entry = adList[taken];
    QBPlatformHandler::showWebDialog(entry->getAdMsg(), entry->getAdUrl(), false);
    ++showCount;
    const int next = (taken + 1) % count;
    // With stored index 5 and three entries, entry 2 is shown and 0 is saved. A single entry at
    // index 0 stays at 0, so nothing is written.
    if (next != adIndex) {
        adIndex = next;
        saveData();
    }
    return true;
}
