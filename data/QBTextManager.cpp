/*
 * Serves display texts from a dictionary held in memory and derives picture names from the current
 * language. Creating the instance fills texts_; getStringByName then reads only that dictionary,
 * while getLocalImg asks for the language at every call and needs no loaded file. A language
 * change therefore shows in picture names at once, but in texts only after loadQBStringData runs
 * again. Failed text lookups give an empty string, and reported_ keeps repeated ones out of the
 * log.
 */
#include "data/QBTextManager.h"

#include <optional>
#include <string_view>

#include "engine/FileUtils.h"
#include "engine/Language.h"
#include "engine/Log.h"
#include "engine/RealText.h"
#include "engine/Singletons.h"

namespace {

engine::RefPtr<QBTextManager> gInstance;

// Languages that have a text file of their own; every other one reads the English file.
constexpr const char* kTextLanguages[] = {"en", "zh", "fr", "ru", "ko", "ja"};

bool isChinese() { return engine::getCurrentLanguageCode() == "zh"; }

// A value as text: strings as they are, numbers and booleans in their text form; empty
// optional for a dictionary, array or data block.
std::optional<std::string> valueAsText(const engine::PlistValue& v) {
    using Type = engine::PlistValue::Type;
    switch (v.type()) {
        // The results of the as... calls are dereferenced without a test, which relies on type()
        // having just named the kind of value held.
        case Type::String: return *v.asString();
        case Type::Integer: return std::to_string(*v.asInteger());
        case Type::Real: return engine::formatReal(*v.asReal());
        case Type::Boolean: return *v.asBool() ? "true" : "false";
        case Type::Dict:
        case Type::Array:
        case Type::Data: break;
    }
    return std::nullopt;
}

}  // namespace

// The raw pointer returned holds no reference, so it must not be kept across releaseInstance.
QBTextManager* QBTextManager::getInstance() {
    if (!gInstance) {
        gInstance = engine::makeRef<QBTextManager>();
        engine::listSingleton(&QBTextManager::releaseInstance);
        gInstance->loadQBStringData();
    }
    return gInstance.get();
}

void QBTextManager::releaseInstance() { gInstance.reset(); }

std::string QBTextManager::textFileNameForLanguage(const std::string& languageCode) {
    const char* suffix = "_en.";
    for (const char* lang : kTextLanguages) {
        // A listed language sets suffix to null, the mark for building it from the code: "ko"
        // gives "_ko.", while "de" keeps "_en.".
        if (languageCode == lang) {
            suffix = nullptr;
            break;
        }
    }
    std::string suffixText = suffix ? std::string(suffix) : "_" + languageCode + ".";
    // The single character six places before the end is the "." before "plist".
    std::string name = kTextFileName;
    name.replace(name.size() - 6, 1, suffixText);
    return name;
}

void QBTextManager::loadQBStringData() {
    // Emptied first so that the early returns below leave no texts from an earlier load. Clearing
    // reported_ lets a name be logged again for the new file.
    texts_.clear();
    reported_.clear();
    engine::FileUtils& files = engine::FileUtils::getInstance();

    const std::string wanted = textFileNameForLanguage(engine::getCurrentLanguageCode());
    std::string path = files.fullPathForFilename(wanted);
    if (path.empty() || !files.isFileExist(path)) {
        path = files.fullPathForFilename(kFallbackTextFileName);
        if (wanted != kFallbackTextFileName) {
            engine::logf("text file %s not found; using %s", wanted.c_str(), kFallbackTextFileName);
        }
    }
    if (path.empty()) {
        engine::logf("text file %s not found; every text is empty", kFallbackTextFileName);
        return;
    }
    std::optional<engine::PlistDict> dict = engine::getValueMapFromFile(path);
    if (!dict) {
        // getValueMapFromFile has logged what was wrong with the file.
        engine::logf("text file %s unreadable; every text is empty", path.c_str());
        return;
    }
    texts_ = std::move(*dict);
}

std::string QBTextManager::getStringByName(const char* name) {
    if (!name) {
        engine::logLine("text requested without a name; using an empty text");
        return "";
    }
    auto it = texts_.find(name);
    if (it == texts_.end()) {
        // insert reports true only when the name is new to the set, which limits the log to one
        // line however often a screen asks.
        if (reported_.insert(name).second) engine::logf("text '%s' not in the text file; using an empty text", name);
        return "";
    }
    std::optional<std::string> text = valueAsText(it->second);
    if (!text) {
        if (reported_.insert(name).second) engine::logf("text '%s' is not a text value; using an empty text", name);
        return "";
    }
    // text is a local copy, so replacing in place leaves the entry in texts_ as it was loaded.
    return replace_all(*text, "\\", "\n");
}

std::string QBTextManager::replace_all(std::string& str, const std::string& from, const std::string& to) {
    // An empty pattern matches at every position, so without this return the loop below would
    // never end.
    if (from.empty()) return str;
    std::size_t pos = 0;
    while ((pos = str.find(from, pos)) != std::string::npos) {
        str.replace(pos, from.size(), to);
        // Skipping the inserted text keeps the loop finite when it contains the pattern: "a" to
        // "ab" turns "aa" into "aba", then "abab", and stops.
        pos += to.size();
    }
    return str;
}

std::string QBTextManager::getLocalImg(const char* name) const {
    if (!name) {
        engine::logLine("picture requested without a name; using an empty name");
        return "";
    }
    if (isChinese()) return name;
    const std::string_view given(name);
    // The length is tested first because size() - 4 would wrap round for a shorter name.
    // "btn.jpeg" fails the second test, as its fourth character from the end is "j".
    if (given.size() < 4 || given[given.size() - 4] != '.') {
        engine::logf("picture name '%s' has no three-letter extension; using it unchanged", name);
        return std::string(given);
    }
    // "name.png" -> "name_en.png", made in one piece.
    std::string img;
    img.reserve(given.size() + 3);
    img.append(given.substr(0, given.size() - 4));
    img.append("_en");
    img.append(given.substr(given.size() - 4));
    return img;
}
