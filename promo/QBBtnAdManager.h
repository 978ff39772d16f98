// Button house ads: the configured list of picture buttons, the ad the buttons show now, and the
// registry of button nodes on the stage that are refreshed whenever that ad changes.
//
// The current ad is settled by checkAdReadyStatus (after the configuration load and after each
// picture download): the first ready entry becomes current unless the current one is ready
// already. A tap moves on to the next entry only when that one is already marked ready. The
// index is not stored: every process starts at entry 0.
//
// One instance per process, reached through getInstance and destroyed by releaseInstance (which
// drops the references to the entries and the registered nodes). Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "promo/QBBtnAdData.h"
#include "rapidjson/document.h"

class QBBtnAdNode;

class QBBtnAdManager : public engine::Ref {
    ENGINE_REF_FACTORY_FRIEND;

public:
    // The single instance, created on first use; null only when it could not be allocated.
    static QBBtnAdManager* getInstance();
    // The single instance when one exists, else null (never creates one).
    static QBBtnAdManager* getExistingInstance();
    // Empties the list and destroys the single instance, dropping its references to the nodes.
    static void releaseInstance();

    ~QBBtnAdManager() override;

    virtual bool getIsAdEnable() const { return isAdEnable; }
    // Index of the ad the buttons show.
    virtual int32_t getAdIndex() const { return adIndex; }

    // Drops every entry and switches the button ads off.
    void cleanUp();
    // Applies the "qb_btn_ad" section of `value` (an object) when it holds one.
    void setDataByJsonValue(const rapidjson::Value& value);
    // With true, switches button ads off for the rest of the process; false does nothing.
    void setAppIsInReview(bool inReview);
    // For each entry in list order its non-empty normal and then pressed picture URL; none while
    // switched off.
    std::vector<std::string> getAllAdImgUrl() const;
    // Settles the current ad: keeps a ready current entry, else makes the first entry that is
    // ready now the current one and refreshes every registered node.
    void checkAdReadyStatus();
    // Refreshes every registered node.
    void updateBtnAdNodes();
    // The entry at `index`, or null when there is none.
    QBBtnAdData* getBtnAdDataByIndex(int index) const;
    // A tap on a button: moves to the next entry when it is marked ready and refreshes the nodes.
    void btnAdClicked();
    // Registers a node on the stage (null ignored); the registry holds a reference to it.
    void addBtnAdNode(QBBtnAdNode* node);
    // Unregisters the first registration of `node`.
    void removeBtnAdNode(QBBtnAdNode* node);

    // The configured entries, in document order.
    const std::vector<engine::RefPtr<QBBtnAdData>>& getAdList() const { return adList; }
    // The nodes registered now.
    const std::vector<engine::RefPtr<QBBtnAdNode>>& getBtnAdNodes() const { return btnAdNodes; }

private:
    QBBtnAdManager() = default;

    bool isAdEnable = false;
    int32_t adIndex = 0;
    std::vector<engine::RefPtr<QBBtnAdData>> adList;
    std::vector<engine::RefPtr<QBBtnAdNode>> btnAdNodes;
};
