/*
 * Creates a dialog ad entry and fills its two texts through a section reader, which picks the
 * language only for the message.
 */
#include "promo/QBDialogAdData.h"

#include <new>

#include "promo/JsonReader.h"

engine::RefPtr<QBDialogAdData> QBDialogAdData::create() { return engine::makeRef<QBDialogAdData>(); }

void QBDialogAdData::setDataByJsonValue(const rapidjson::Value& entry) {
    ConfigSectionReader reader = ConfigSectionReader::forObject(entry, "qb_dialog_ad.ad_list entry");
    reader.readLocalizedString("ad_msg", adMsg);
    reader.readString("ad_url", adUrl);
}
