// Settings of the share prompt, from the "share_setting" section of the remote configuration.
//
// Starts with built-in defaults; setDataByJsonValue may be applied more than once (the document
// root, then the channel override) and replaces only the keys it finds. Created and owned by the
// configuration manager; main thread only; never stored on the device.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Ref.h"
#include "rapidjson/document.h"

class QBShareData : public engine::Ref {
    ENGINE_REF_FACTORY_FRIEND;

public:
    // A record holding the defaults; empty when it could not be allocated.
    static engine::RefPtr<QBShareData> create();
    ~QBShareData() override = default;

    virtual bool getIsShareEnable() const { return isShareEnable; }
    // Reward granted when a share is completed.
    virtual int32_t getShareRewardCount() const { return shareRewardCount; }
    // Games to play before the first share prompt.
    virtual int32_t getShareBaseGameCount() const { return shareBaseGameCount; }
    // Games between two share prompts.
    virtual int32_t getShareIntervalCount() const { return shareIntervalCount; }
    // Identifies one share campaign.
    virtual std::string getShareKey() const { return shareKey; }
    // Localized text of the prompt.
    virtual std::string getShareInfo() const { return shareInfo; }
    // Address that is shared.
    virtual std::string getShareUrl() const { return shareUrl; }

    // Applies the "share_setting" section of `value` (an object) when it holds one.
    void setDataByJsonValue(const rapidjson::Value& value);
    // With true, disables the share prompt for the rest of the process; false does nothing.
    void setAppIsInReview(bool inReview);

private:
    QBShareData() = default;

    bool isShareEnable = false;
    int32_t shareRewardCount = 0;
    int32_t shareBaseGameCount = 100;
    int32_t shareIntervalCount = 100;
    std::string shareKey = "1000";
    std::string shareInfo = "nil";
    std::string shareUrl;
};
