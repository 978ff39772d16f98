/*
 * Keeps the list of button ads and the index of the one on show, and refreshes the registered
 * nodes when that index moves. QBConfigManager feeds it configuration sections, asks it which
 * pictures to download and calls checkAdReadyStatus as pictures arrive. The nodes read the index
 * and the entry back from here while they rebuild.
 */
#include "promo/QBBtnAdManager.h"

#include <algorithm>
#include <new>

#include "engine/Singletons.h"
#include "promo/AdListReader.h"
#include "promo/JsonReader.h"
#include "promo/QBBtnAdNode.h"

namespace {
engine::RefPtr<QBBtnAdManager>& instanceSlot() {
    static engine::RefPtr<QBBtnAdManager> instance;
    return instance;
}
}  // namespace

QBBtnAdManager* QBBtnAdManager::getInstance() {
    engine::RefPtr<QBBtnAdManager>& slot = instanceSlot();
    if (!slot) {
        slot = engine::makeRef<QBBtnAdManager>();
        engine::listSingleton(&QBBtnAdManager::releaseInstance);
    }
    return slot.get();
}

QBBtnAdManager* QBBtnAdManager::getExistingInstance() { return instanceSlot().get(); }

void QBBtnAdManager::releaseInstance() {
    engine::RefPtr<QBBtnAdManager>& slot = instanceSlot();
    if (slot) slot->cleanUp();
    slot.reset();
}

QBBtnAdManager::~QBBtnAdManager() = default;

void QBBtnAdManager::cleanUp() {
    adList.clear();
    isAdEnable = false;
}

void QBBtnAdManager::setDataByJsonValue(const rapidjson::Value& value) {
    ConfigSectionReader section(value, "qb_btn_ad");
    if (!section.isOpen()) return;
    section.readBool("is_ad_enable", isAdEnable);
    readAdList(section, "qb_btn_ad", adList);
}

// A later setDataByJsonValue may set the flag again, so QBConfigManager calls this after applying
// both the document root and the channel override.
void QBBtnAdManager::setAppIsInReview(bool inReview) {
    if (inReview) isAdEnable = false;
}

std::vector<std::string> QBBtnAdManager::getAllAdImgUrl() const {
    std::vector<std::string> urls;
    if (!isAdEnable) return urls;
    for (const auto& entry : adList) {
        if (!entry->getNorImgUrl().empty()) urls.push_back(entry->getNorImgUrl());
        if (!entry->getDowImgUrl().empty()) urls.push_back(entry->getDowImgUrl());
    }
    return urls;
}

void QBBtnAdManager::checkAdReadyStatus() {
    if (adList.empty()) return;
    if (adIndex < 0 || adIndex >= static_cast<int32_t>(adList.size())) adIndex = 0;
    if (adList[adIndex]->getIsAdReady()) return;
    for (std::size_t i = 0; i < adList.size(); ++i) {
        adList[i]->checkReadyStatus();
        if (!adList[i]->getIsAdReady()) continue;
        // Stored before the refresh because each node reads getAdIndex while rebuilding. The
        // refresh can re-enter this method through a node whose picture fails to load, so nothing
        // here touches the list afterwards.
        adIndex = static_cast<int32_t>(i);
        updateBtnAdNodes();
        return;
    }
}

void QBBtnAdManager::updateBtnAdNodes() {
    // Holds the instance until the loop ends, should a refresh release the singleton.
    engine::RefPtr<QBBtnAdManager> keep(this);
    // A snapshot: a refresh must not be disturbed by a node (un)registering meanwhile.
    const std::vector<engine::RefPtr<QBBtnAdNode>> nodes = btnAdNodes;
    for (const auto& node : nodes) node->updateBtnNode();
}

QBBtnAdData* QBBtnAdManager::getBtnAdDataByIndex(int index) const {
    if (index < 0 || index >= static_cast<int>(adList.size())) return nullptr;
    return adList[index].get();
}

void QBBtnAdManager::btnAdClicked() {
    if (adList.empty()) return;
    const int count = static_cast<int>(adList.size());
    // Wraps at the end: with 3 entries, index 2 gives 3 mod 3 = 0. With a single entry next equals
    // adIndex and nothing is refreshed.
    const int next = positiveModulo(static_cast<long long>(adIndex) + 1, count);
    if (next == adIndex) return;
    if (!adList[next]->getIsAdReady()) return;
    adIndex = next;
    updateBtnAdNodes();
}

void QBBtnAdManager::addBtnAdNode(QBBtnAdNode* node) {
    if (node == nullptr) return;
    btnAdNodes.push_back(engine::RefPtr<QBBtnAdNode>(node));
}

// A node registered twice loses one registration per call, so every onEnter is matched by one
// onExit.
void QBBtnAdManager::removeBtnAdNode(QBBtnAdNode* node) {
    auto it = std::find_if(btnAdNodes.begin(), btnAdNodes.end(),
                           [node](const engine::RefPtr<QBBtnAdNode>& n) { return n.get() == node; });
    if (it == btnAdNodes.end()) return;
    engine::RefPtr<QBBtnAdNode> keep = *it;  // dropped after the list is consistent again
    btnAdNodes.erase(it);
}
