// Settings of the rating prompt, from the "comment_setting" section of the remote configuration.
//
// Starts with built-in defaults; setDataByJsonValue may be applied more than once (the document
// root, then the channel override) and replaces only the keys it finds. Created and owned by the
// configuration manager; main thread only; never stored on the device.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Ref.h"
#include "rapidjson/document.h"

class QBCommentData : public engine::Ref {
    ENGINE_REF_FACTORY_FRIEND;

public:
    // A record holding the defaults; empty when it could not be allocated.
    static engine::RefPtr<QBCommentData> create();
    ~QBCommentData() override = default;

    virtual bool getIsCommentEnable() const { return isCommentEnable; }
    // Games to play before the first rating prompt.
    virtual int32_t getBaseGameCount() const { return baseGameCount; }
    // Games between two rating prompts.
    virtual int32_t getCommentIntervalCount() const { return commentIntervalCount; }
    // Reward granted when the rating is completed.
    virtual int32_t getCommentReward() const { return commentReward; }
    // Identifies one rating campaign; a completed campaign is not prompted again.
    virtual std::string getCommentKey() const { return commentKey; }
    // Localized text of the prompt.
    virtual std::string getCommentInfo() const { return commentInfo; }

    // Applies the "comment_setting" section of `value` (an object) when it holds one.
    void setDataByJsonValue(const rapidjson::Value& value);
    // With true, disables the rating prompt for the rest of the process; false does nothing.
    void setAppIsInReview(bool inReview);

private:
    QBCommentData() = default;

    bool isCommentEnable = false;
    int32_t baseGameCount = 100;
    int32_t commentIntervalCount = 100;
    int32_t commentReward = 0;
    std::string commentKey = "null";
    std::string commentInfo = "null";
};
