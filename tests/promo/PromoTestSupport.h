// Small helpers shared by the promotion-layer tests: log capture, a language switch that undoes
// itself, and parsing an inline JSON fixture.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Language.h"
#include "engine/Log.h"
#include "promo/JsonReader.h"
#include "tests/support/LogCapture.h"

using testsupport::LogCapture;

// Forces the device language while it lives.
class LanguageGuard {
public:
    explicit LanguageGuard(const std::string& code) { engine::setLanguageOverride(code); }
    ~LanguageGuard() { engine::setLanguageOverride(""); }
};

// Parses a fixture that the test expects to be well formed.
inline rapidjson::Document parseFixture(const std::string& text) {
    rapidjson::Document doc;
    std::string why;
    bool ok = parseConfigDocument(text, doc, &why);
    EXPECT_TRUE(ok) << why << " in: " << text;
    return doc;
}
