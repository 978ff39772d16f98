// The device language as a two-letter code ("zh", "en", "fr", ...).
//
// Taken from the override (the --lang option) when set, else from LANGUAGE, LC_ALL,
// LC_MESSAGES and LANG in that order; English when none gives a usable code.
#pragma once

#include <string>

namespace engine {

// The current two-letter language code, lower case.
std::string getCurrentLanguageCode();
// Forces the language (e.g. from --lang); an empty code returns to the environment's.
void setLanguageOverride(const std::string& code);
// Reduces a locale text such as "zh_CN.UTF-8", "en-GB" or "fr:de" to its two-letter code;
// empty when it names no language ("C", "POSIX", empty, non-letters).
std::string languageCodeFromLocale(const std::string& locale);

}  // namespace engine
