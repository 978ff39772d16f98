#include "engine/Language.h"

#include <cctype>
#include <cstdlib>

namespace engine {
namespace {
std::string& languageOverride() {
    static std::string code;
    return code;
}
}  // namespace

std::string languageCodeFromLocale(const std::string& locale) {
    // LANGUAGE may hold a list ("fr:de"); the first entry counts.
    std::string first = locale.substr(0, locale.find(':'));
    std::string code;
    for (char c : first) {
        if (!std::isalpha(static_cast<unsigned char>(c))) break;
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (code.size() < 2 || code.size() > 3 || code == "c") return "";
    if (first == "POSIX") return "";
    return code.substr(0, 2);
}

std::string getCurrentLanguageCode() {
    if (!languageOverride().empty()) return languageOverride();
    for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(var);
        if (!value || !*value) continue;
        std::string code = languageCodeFromLocale(value);
        if (!code.empty()) return code;
    }
    return "en";
}

void setLanguageOverride(const std::string& code) {
    languageOverride() = languageCodeFromLocale(code);
}

}  // namespace engine
