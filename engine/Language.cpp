#include "engine/Language.h"

#include <unistd.h>

#include <array>
#include <cctype>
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

// The variables that decide the language, in the order they count.
constexpr std::array<std::string_view, 4> kLanguageVariables = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

// The value in an environment entry "NAME=value" when the entry is of `name`, else null.
const char* valueIfNamed(const char* entry, std::string_view name) {
    for (char c : name) {
        if (*entry++ != c) return nullptr;
    }
    return *entry == '=' ? entry + 1 : nullptr;
}

// The value of each of kLanguageVariables as getenv gives it (the first entry of that name),
// read in one pass over the environment instead of one pass per name; null when unset.
std::array<const char*, kLanguageVariables.size()> languageVariables() {
    std::array<const char*, kLanguageVariables.size()> values{};
    for (char** entry = environ; entry && *entry; ++entry) {
        const char* text = *entry;
        // Every name starts with "LA" or "LC".
        if (text[0] != 'L' || (text[1] != 'A' && text[1] != 'C')) continue;
        for (std::size_t i = 0; i < kLanguageVariables.size(); ++i) {
            if (!values[i]) values[i] = valueIfNamed(text, kLanguageVariables[i]);
        }
    }
    return values;
}

bool nonEmpty(const char* value) { return value && *value; }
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
    // Asked for often (at each caption shown): the four variables come from one pass over the
    // environment.
    const auto values = languageVariables();
    if (nonEmpty(values[0])) {
        std::string code = languageCodeFromLocale(values[0]);
        if (!code.empty()) return code;
    }
    // The C library takes the first non-empty of LC_ALL, LC_MESSAGES and LANG as the messages
    // locale; when that one is "C" or "POSIX" the texts are the untranslated (English) ones.
    for (std::size_t i = 1; i < values.size(); ++i) {
        if (nonEmpty(values[i])) {
            std::string code = languageCodeFromLocale(values[i]);
            return code.empty() ? "en" : code;
        }
    }
    return "en";
}

void setLanguageOverride(const std::string& code) { languageOverride() = languageCodeFromLocale(code); }

}  // namespace engine
