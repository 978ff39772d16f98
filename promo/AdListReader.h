// Reading the "ad_list" of a house-ad section, shared by the three ad managers.
//
// A present "ad_list" always empties the list first, whatever its value; an array then gives one
// new entry per element, in document order, each filled by the entry's setDataByJsonValue. An
// element that is not an object is passed over (logged); a value that is not an array leaves
// the list empty (logged). An absent "ad_list" keeps the list as it is, so a channel override
// without one keeps the root's entries. Main thread only.
#pragma once

#include <vector>

#include "engine/Log.h"
#include "engine/Ref.h"
#include "promo/JsonReader.h"

// Applies the "ad_list" of the open section `section` (named `sectionName` in log lines) to
// `list`. `Entry` offers `static RefPtr<Entry> create()` and `setDataByJsonValue(entry)`.
template <class Entry>
void readAdList(const ConfigSectionReader& section, const char* sectionName, std::vector<engine::RefPtr<Entry>>& list) {
    if (!section.isOpen()) return;
    const rapidjson::Value* value = findJsonMember(section.section(), "ad_list");
    if (value == nullptr) return;
    list.clear();
    if (!value->IsArray()) {
        engine::logf("promo: %s.ad_list: expected an array, got %s; the list is left empty", sectionName,
                     jsonTypeName(*value));
        return;
    }
    rapidjson::SizeType index = 0;
    for (const rapidjson::Value& element : value->GetArray()) {
        if (!element.IsObject()) {
            engine::logf("promo: %s.ad_list[%u]: expected an object, got %s; entry left out", sectionName,
                         static_cast<unsigned>(index), jsonTypeName(element));
        } else if (engine::RefPtr<Entry> entry = Entry::create()) {
            entry->setDataByJsonValue(element);
            list.push_back(entry);
        }
        ++index;
    }
}

// `value` modulo `count` in 0 .. count - 1 for any `value`, also a negative one (count > 0).
inline int positiveModulo(long long value, int count) {
    long long r = value % count;
    return static_cast<int>(r < 0 ? r + count : r);
}
