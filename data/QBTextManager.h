// QBTextManager: the screens' texts and captioned pictures in the device language.
//
// Texts come from one property-list file whose root is a dictionary of text name -> string,
// chosen by the device language when the singleton is created: "qbgameinfo.plist" with the
// "." before "plist" replaced by a language suffix ("qbgameinfo_zh.plist",
// "qbgameinfo_en.plist", ...), found through FileUtils' search paths, falling back to
// "qbgameinfo_en.plist". Captioned pictures exist as a Chinese variant under the plain name and
// an English one with "_en" before the extension; getLocalImg picks the variant.
//
// Lifetime: one reference-counted instance for the process, made (and its file loaded) by the
// first getInstance, destroyed only by releaseInstance. Main thread only; no locks.
#pragma once

#include <set>
#include <string>

#include "engine/Plist.h"
#include "engine/Ref.h"

class QBTextManager : public engine::Ref {
    ENGINE_REF_FACTORY_FRIEND;

public:
    // The singleton; the first call creates it and loads the text file (loadQBStringData).
    static QBTextManager* getInstance();
    // Destroys the singleton; the next getInstance loads the file again.
    static void releaseInstance();

    // Chooses the text file for the device language and loads it, replacing the texts held.
    // A missing language file falls back to the English one; an unreadable or missing English
    // file leaves no texts, so every name reads as empty (each case logged once).
    void loadQBStringData();

    // The text stored under `name`, every backslash replaced by a line break. Empty (and one
    // log line per name) when the name is not in the file; a number or boolean value gives its
    // text form, any other kind of value gives an empty text.
    std::string getStringByName(const char* name);

    // Replaces every occurrence of `from` in `str`, left to right, continuing after each
    // inserted replacement (so a replacement holding `from` is not replaced again). Returns the
    // changed text. An empty `from` changes nothing.
    static std::string replace_all(std::string& str, const std::string& from, const std::string& to);

    // The picture name for the device language: unchanged for Chinese, otherwise the "." of a
    // three-letter extension becomes "_en." ("btn_start.png" -> "btn_start_en.png"). A name
    // that does not end in a dot and three characters is returned unchanged (and logged).
    std::string getLocalImg(const char* name) const;

    // The file name chosen for a two-letter language code: "qbgameinfo_zh.plist" for "zh",
    // likewise for en, fr, ru, ko and ja; "qbgameinfo_en.plist" for every other code.
    static std::string textFileNameForLanguage(const std::string& languageCode);

    // Name of the text file before the language suffix, and of the fallback file.
    static constexpr const char* kTextFileName = "qbgameinfo.plist";
    static constexpr const char* kFallbackTextFileName = "qbgameinfo_en.plist";

protected:
    QBTextManager() = default;
    ~QBTextManager() override = default;

private:
    engine::PlistDict texts_;
    // Names already reported as missing or unusable, so each is logged once.
    std::set<std::string> reported_;
};
