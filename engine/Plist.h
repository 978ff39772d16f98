// XML property lists: a value tree, a reader (on tinyxml2) and a writer.
//
// A value is a string, integer, real, boolean, dictionary (keys kept sorted), array or data
// block. <date> elements are read as strings. Readers never fail loudly: bad or hostile input
// (not XML, a root that is not <plist>, nesting deeper than kMaxPlistDepth, numbers out of
// range, malformed data) gives an empty optional and one log line. Pure functions; values are
// plain copyable data, usable from any thread.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

class PlistValue;
using PlistDict = std::map<std::string, PlistValue>;
using PlistArray = std::vector<PlistValue>;
using PlistData = std::vector<uint8_t>;

// Deepest nesting of dictionaries and arrays accepted by the reader (the root value is 1).
inline constexpr int kMaxPlistDepth = 64;

class PlistValue {
public:
    enum class Type { String, Integer, Real, Boolean, Dict, Array, Data };

    PlistValue() : v_(std::string()) {}  // an empty string
    PlistValue(std::string s) : v_(std::move(s)) {}
    PlistValue(const char* s) : v_(std::string(s)) {}
    PlistValue(int i) : v_(int64_t{i}) {}
    PlistValue(int64_t i) : v_(i) {}
    PlistValue(double d) : v_(d) {}
    PlistValue(bool b) : v_(b) {}
    PlistValue(PlistDict d) : v_(std::move(d)) {}
    PlistValue(PlistArray a) : v_(std::move(a)) {}
    PlistValue(PlistData d) : v_(std::move(d)) {}

    Type type() const { return static_cast<Type>(v_.index()); }
    bool isString() const { return type() == Type::String; }
    bool isInteger() const { return type() == Type::Integer; }
    bool isReal() const { return type() == Type::Real; }
    bool isNumber() const { return isInteger() || isReal(); }
    bool isBool() const { return type() == Type::Boolean; }
    bool isDict() const { return type() == Type::Dict; }
    bool isArray() const { return type() == Type::Array; }
    bool isData() const { return type() == Type::Data; }

    // The held value of exactly that kind, or nullptr.
    const std::string* asString() const { return std::get_if<std::string>(&v_); }
    const PlistDict* asDict() const { return std::get_if<PlistDict>(&v_); }
    PlistDict* asDict() { return std::get_if<PlistDict>(&v_); }
    const PlistArray* asArray() const { return std::get_if<PlistArray>(&v_); }
    PlistArray* asArray() { return std::get_if<PlistArray>(&v_); }
    const PlistData* asData() const { return std::get_if<PlistData>(&v_); }
    std::optional<int64_t> asInteger() const;
    std::optional<double> asReal() const;  // an integer converts
    std::optional<bool> asBool() const;

    // Lenient reads with a default: a string, an integer (a real is truncated when it fits),
    // a number (integer or real), a boolean. Other kinds give `def`.
    std::string stringOr(const std::string& def) const;
    int64_t intOr(int64_t def) const;
    double realOr(double def) const;
    bool boolOr(bool def) const;

    // In a dictionary: the value under `key`, or nullptr (also when this is no dictionary).
    const PlistValue* find(const std::string& key) const;

    bool operator==(const PlistValue& other) const { return v_ == other.v_; }

private:
    std::variant<std::string, int64_t, double, bool, PlistDict, PlistArray, PlistData> v_;
};

// Parses XML property-list text.
std::optional<PlistValue> parsePlist(std::string_view xml);
// Reads and parses a file (a relative name is looked up through FileUtils' search paths).
std::optional<PlistValue> readPlistFile(const std::string& path);
// Reads a file whose root is a dictionary; empty optional (and a log line) otherwise.
std::optional<PlistDict> getValueMapFromFile(const std::string& path);

// Writes a value as XML property-list text (with the usual header). Empty optional (and a log
// line) when the value cannot be written: a text with control characters XML 1.0 cannot hold,
// or a real that is not finite.
std::optional<std::string> writePlist(const PlistValue& root);
// writePlist of a root dictionary into a file, atomically (FileUtils::writeFileAtomically).
bool writePlistFile(const PlistDict& root, const std::string& path);

}  // namespace engine
