// Settings of the update prompt, from the "update_setting" section of the remote configuration.
//
// Starts with built-in defaults; setDataByJsonValue may be applied more than once (the document
// root, then the channel override) and replaces only the keys it finds. Created and owned by the
// configuration manager; main thread only; never stored on the device.
#pragma once

#include <string>

#include "engine/Ref.h"
#include "rapidjson/document.h"

class QBUpdateData : public engine::Ref {
    ENGINE_REF_FACTORY_FRIEND;

public:
    // A record holding the defaults; empty when it could not be allocated.
    static engine::RefPtr<QBUpdateData> create();
    ~QBUpdateData() override = default;

    virtual bool getIsEnableUpdate() const { return isEnableUpdate; }
    // The prompt offers no way to decline.
    virtual bool getIsForceUpdate() const { return isForceUpdate; }
    // Newest released version; installed versions older than it are prompted.
    virtual std::string getUpdateVersion() const { return updateVersion; }
    // Localized text of the prompt.
    virtual std::string getUpdateMsg() const { return updateMsg; }
    // Where the update is fetched from.
    virtual std::string getUpdateUrl() const { return updateUrl; }

    // Applies the "update_setting" section of `value` (an object) when it holds one.
    void setDataByJsonValue(const rapidjson::Value& value);
    // With true, disables the update prompt for the rest of the process; false does nothing.
    void setAppIsInReview(bool inReview);

private:
    QBUpdateData() = default;

    bool isEnableUpdate = false;
    bool isForceUpdate = false;
    std::string updateVersion = "1.0.0";
    std::string updateMsg = "nil";
    std::string updateUrl;
};
