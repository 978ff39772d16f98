#include "engine/Language.h"

#include <cctype>
#include <cstdlib>
#include <string_view>

namespace engine {
namespace {
std::string& languageOverride() {
    static std::string code;
    return code;
}

// The two-letter code of one locale name ("zh_CN.UTF-8" -> "zh"); empty when it has none.
std::string codeOfEntry(std::string_view entry) {
    std::string code;
    for (char c : entry) {
        if (!std::isalpha(static_cast<unsigned char>(c))) break;
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // Language letters must end the name or be followed by a territory, codeset or modifier.
    if (code.size() != 2) return "";
    if (entry.size() > 2 && entry[2] != '_' && entry[2] != '-' && entry[2] != '.' && entry[2] != '@') return "";
    return code;
}

const char* nonEmptyEnv(const char* name) {
    const char* value = std::getenv(name);
    return (value && *value) ? value : nullptr;
}
}  // namespace

std::string languageCodeFromLocale(const std::string& locale) {
    // LANGUAGE may hold a list ("fil:fr:de"); the first entry with a code counts.
    std::string_view rest(locale);
    while (true) {
        size_t colon = rest.find(':');
        std::string code = codeOfEntry(rest.substr(0, colon));
        if (!code.empty()) return code;
        if (colon == std::string_view::npos) return "";
        rest.remove_prefix(colon + 1);
    }
}

std::string getCurrentLanguageCode() {
    if (!languageOverride().empty()) return languageOverride();
    if (const char* list = nonEmptyEnv("LANGUAGE")) {
        std::string code = languageCodeFromLocale(list);
        if (!code.empty()) return code;
    }
    // The C library takes the first non-empty of these as the messages locale; when that one
    // is "C" or "POSIX" the texts are the untranslated (English) ones.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* value = nonEmptyEnv(var)) {
            std::string code = languageCodeFromLocale(value);
            return code.empty() ? "en" : code;
        }
    }
    return "en";
}

void setLanguageOverride(const std::string& code) { languageOverride() = languageCodeFromLocale(code); }

}  // namespace engine
