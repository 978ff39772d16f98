// Small helpers shared by the promotion-layer tests: log capture, a language switch that undoes
// itself, and parsing an inline JSON fixture.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Language.h"
#include "engine/Log.h"
#include "promo/JsonReader.h"

// Collects every engine log line while it lives.
class LogCapture {
public:
    LogCapture() {
        previous_ = engine::setLogSink([this](const std::string& line) { lines_.push_back(line); });
    }
    ~LogCapture() { engine::setLogSink(previous_); }
    const std::vector<std::string>& lines() const { return lines_; }
    // True when some line contains `part`.
    bool contains(const std::string& part) const {
        for (const std::string& l : lines_) {
            if (l.find(part) != std::string::npos) return true;
        }
        return false;
    }

private:
    std::vector<std::string> lines_;
    engine::LogSink previous_;
};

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
