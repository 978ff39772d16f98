// One dialog house ad: a localized message and the address the dialog offers to open.
//
// Filled from one element of the "qb_dialog_ad" section's "ad_list". Reference counted; held by
// the QBDialogAdManager's list. Main thread only.
#pragma once

#include <string>

#include "engine/Ref.h"
#include "rapidjson/document.h"

class QBDialogAdData : public engine::Ref {
    ENGINE_REF_FACTORY_FRIEND;

public:
    // An entry with an empty message and address; empty only when it could not be allocated.
    static engine::RefPtr<QBDialogAdData> create();
    ~QBDialogAdData() override = default;

    // The message, in the device language when the entry gives one ("ad_msg_en", ...).
    virtual std::string getAdMsg() const { return adMsg; }
    // The address the dialog opens.
    virtual std::string getAdUrl() const { return adUrl; }

    // Reads "ad_msg" (localized) and "ad_url" from one list element (an object); absent keys
    // leave the fields as they are.
    void setDataByJsonValue(const rapidjson::Value& entry);

private:
    QBDialogAdData() = default;

    std::string adMsg;
    std::string adUrl;
};
