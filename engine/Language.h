// The device language as a two-letter code ("zh", "en", "fr", ...).
//
// Taken from the override (the --lang option) when set; else from LANGUAGE, a colon-separated
// list of which the first entry with a two-letter code counts; else from the locale, which is
// the first non-empty one of LC_ALL, LC_MESSAGES and LANG (as the C library picks it, so
// LC_ALL=C wins over a LANG that names a language). English when none gives a usable code.
// Main thread only.
#pragma once

#include <string>

namespace engine {

// The current two-letter language code, lower case.
std::string getCurrentLanguageCode();
// Forces the language (e.g. from --lang); an empty code, or one that names no language,
// returns to the environment's.
void setLanguageOverride(const std::string& code);
// Reduces a locale text such as "zh_CN.UTF-8", "en-GB" or "fr:de" to its two-letter code;
// empty when it names no language ("C", "POSIX", empty, non-letters) or only languages
// without a two-letter code (three-letter codes such as "fil" are not cut down to "fi").
std::string languageCodeFromLocale(const std::string& locale);

}  // namespace engine
