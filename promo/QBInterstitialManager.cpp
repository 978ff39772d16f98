/*
 * Shows one ad per call by walking the entry list from a persisted index, wrapping at the end, and
 * laying the chosen entry's node over the running scene. Configuration fills the list and the
 * enable flag; the show path reads both, then advances the index and writes it back through the
 * promo store. The index can outlive the list it was computed for, so it is reduced modulo the
 * current size only when used.
 */
#include "promo/QBInterstitialManager.h"

#include <new>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"
#include "engine/Singletons.h"
#include "promo/AdListReader.h"
#include "promo/AdPictureCache.h"
#include "promo/JsonReader.h"
#include "promo/PromoStore.h"
#include "promo/QBConfigUtils.h"
#include "promo/QBInterstitialNode.h"

const char* const data_intes_ad_index = "qbins4tsiti_uuddex934";

namespace {
engine::RefPtr<QBInterstitialManager>& instanceSlot() {
    static engine::RefPtr<QBInterstitialManager> instance;
    return instance;
}
}  // namespace

QBInterstitialManager* QBInterstitialManager::getInstance() {
    engine::RefPtr<QBInterstitialManager>& slot = instanceSlot();
    if (!slot) {
        slot = engine::makeRef<QBInterstitialManager>();
        engine::listSingleton(&QBInterstitialManager::releaseInstance);
        if (slot) slot->readData();
    }
    return slot.get();
}

void QBInterstitialManager::releaseInstance() {
    engine::RefPtr<QBInterstitialManager>& slot = instanceSlot();
    if (slot) slot->cleanUp();
    slot.reset();
}

QBInterstitialManager::~QBInterstitialManager() = default;

void QBInterstitialManager::readData() { adIndex = promoStore().getIntegerForKey(data_intes_ad_index, 0); }

void QBInterstitialManager::saveData() {
    engine::SettingsStore& store = promoStore();
    store.setIntegerForKey(data_intes_ad_index, adIndex);
    store.flush();
}

// adIndex and showCount are kept, so a list loaded later continues the rotation and the one-show
// limit still counts earlier attempts.
void QBInterstitialManager::cleanUp() {
    adList.clear();
    isAdEnable = false;
}

void QBInterstitialManager::setDataByJsonValue(const rapidjson::Value& value) {
    ConfigSectionReader section(value, "qb_insterstitial_ad");
    // Without the section the earlier list and flag stand, so an override may leave it out.
    if (!section.isOpen()) return;
    section.readBool("is_ad_enable", isAdEnable);
    readAdList(section, "qb_insterstitial_ad", adList);
}

void QBInterstitialManager::setAppIsInReview(bool inReview) {
    if (inReview) isAdEnable = false;
}

std::vector<std::string> QBInterstitialManager::getAllAdImgUrl() const {
    std::vector<std::string> urls;
    if (!isAdEnable) return urls;
    for (const auto& entry : adList) {
        if (!entry->getAdImgUrl().empty()) urls.push_back(entry->getAdImgUrl());
    }
    return urls;
}

bool QBInterstitialManager::showQBInterstitial() {
    if (!isAdEnable) return false;
    if (isOnlyShowOneTime && showCount > 0) return false;
    if (adList.empty()) return false;

    const int count = static_cast<int>(adList.size());
    int taken = -1;
    // One lap at most, ended by the first ready entry: with 3 entries and adIndex 5 the order
    // tried is 2, 0, 1.
    for (int i = 0; i < count && taken < 0; ++i) {
        // A stored index of any value (also a negative one from a damaged store) names an entry.
        const int at = positiveModulo(static_cast<long long>(adIndex) + i, count);
        // Refreshed at show time, so a picture cached since the last call counts. The result is
        // ignored because it is false for an entry that was ready earlier; the getter gives the
        // state.
        adList[at]->checkReadyStatus();
        if (adList[at]->getIsAdReady()) taken = at;
    }
    if (taken < 0) return false;

    // A counted reference of its own keeps the entry alive even if adList is changed during the
    // steps below.
    const engine::RefPtr<QBInterstitialData> entry = adList[taken];
    const std::string picturePath =
        QBConfigUtils::getAdImgCachePath(entry->getAdImgUrl(), engine::FileUtils::getInstance().getWritablePath());
    bool shown = false;
    engine::RefPtr<QBInterstitialNode> node;
    if (!picturePath.empty()) {
        // Decoded (within the ad limit) into the texture cache, where the node's sprite finds it;
        // a picture that cannot be decoded has been removed, and its entry is skipped from now on.
        if (AdPictureCache::cachedPicture(entry->getAdImgUrl())) {
            node = QBInterstitialNode::createWithArguments(picturePath, entry->getClickUrl());
        } else {
            entry->markNotReady();
        }
    }
    if (node) {
        if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene()) {
            scene->addChild(node, kAdZOrder);
            shown = true;
        } else {
            engine::logLine("promo: interstitial house ad not shown: no running scene");
        }
    }
    // Reached once an entry was chosen, even if no node appeared. The early returns above leave
    // count and index untouched, so a call that finds nothing ready uses up no turn.
    ++showCount;

    // Lies in 0 to count - 1: with 3 entries, taking entry 2 gives 0. A list of one entry with the
    // index already 0 gives 0 again, and the store write and flush are skipped.
    const int next = (taken + 1) % count;
    if (next != adIndex) {
        adIndex = next;
        saveData();
    }
    return shown;
}
