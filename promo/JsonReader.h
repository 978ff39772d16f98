// Safe reading of the remote configuration document.
//
// parseConfigDocument turns the text into a RapidJSON document only after refusing what the
// parser of RapidJSON 1.1 cannot take safely (oversized text, raw NUL bytes, number tokens whose
// exponent would overflow its int accumulator) and parses iteratively (no recursion, so deep
// nesting cannot exhaust the stack) with UTF-8 validation.
//
// ConfigSectionReader applies the reading rules that every record and ad manager shares: it finds
// one section of an object and reads typed keys from it, checking each value's type before it is
// read (RapidJSON's getters assert on a wrong type). A value of an unexpected type leaves the
// field as it was (a bool key reads as false, as the rules say) and is logged; nothing is fatal.
//
// A reader holds pointers into the value it was given: use it only while that document lives.
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "rapidjson/document.h"

// Largest configuration text that is parsed, in bytes.
inline constexpr std::size_t kMaxConfigDocumentBytes = 256 * 1024;
// Longest number token accepted in a configuration text, in bytes.
inline constexpr std::size_t kMaxJsonNumberLength = 64;
// Most digits accepted in the exponent of a number.
inline constexpr std::size_t kMaxJsonExponentDigits = 9;

// Why `text` must not be handed to the parser, or empty when it may be. Checks the size, raw
// NUL bytes and every number token outside strings (length and exponent digits).
std::string findUnsafeJsonText(std::string_view text);

// Parses `text` into `doc`. False (with one log line, and the reason in `whyNot` when given)
// when the text is refused by findUnsafeJsonText or is not one well-formed UTF-8 JSON value.
bool parseConfigDocument(std::string_view text, rapidjson::Document& doc, std::string* whyNot = nullptr);

// The value of the member of `object` named exactly `name` (byte for byte, case-sensitive);
// null when `object` is not an object or has no such member.
const rapidjson::Value* findJsonMember(const rapidjson::Value& object, std::string_view name);

// A short name of a value's JSON type for log lines ("string", "array", "number", ...).
const char* jsonTypeName(const rapidjson::Value& value);

class ConfigSectionReader {
public:
    // Looks up the section `sectionName` in `object`. The reader is closed (every read does
    // nothing) when `object` is not an object, has no such member or the member is not an
    // object; the two last cases of a wrong type are logged.
    ConfigSectionReader(const rapidjson::Value& object, const char* sectionName);
    // A reader over the keys of `section` itself (one element of an ad list, say); `label` names
    // it in log lines. Closed, with a log line, when `section` is not an object.
    static ConfigSectionReader forObject(const rapidjson::Value& section, const char* label);

    // True when the section was found and is an object.
    bool isOpen() const { return section_ != nullptr; }
    // The section object; only valid while isOpen().
    const rapidjson::Value& section() const { return *section_; }

    // `field` becomes true for the literal true and false for any other value; absent: unchanged.
    void readBool(const char* key, bool& field) const;
    // `field` becomes the value when it is an integer within the 32-bit signed range.
    void readInt(const char* key, int32_t& field) const;
    // `field` becomes the value's text up to its first NUL when it is a string.
    void readString(const char* key, std::string& field) const;
    // As readString, looking up QBConfigUtils::converToLocalKey(key) first and the plain key
    // only when the section has no member of the converted name.
    void readLocalizedString(const char* key, std::string& field) const;
    // The value of `key` when it is an array; null when absent or of another type (logged).
    const rapidjson::Value* findArray(const char* key) const;

private:
    explicit ConfigSectionReader(const char* sectionName) : sectionName_(sectionName) {}
    // The member `key` of the section, or null when closed or absent.
    const rapidjson::Value* find(const std::string& key) const;
    // Logs a value of `key` that was not of the `expected` type and was passed over.
    void logWrongType(const std::string& key, const rapidjson::Value& value, const char* expected,
                      const char* outcome) const;
    // Reads a string member (already found) into `field`.
    void readFoundString(const std::string& key, const rapidjson::Value& value, std::string& field) const;

    const char* sectionName_;
    const rapidjson::Value* section_ = nullptr;
};
