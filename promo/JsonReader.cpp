/*
 * Screens, parses and reads the remote configuration. Text passes through findUnsafeJsonText
 * before RapidJSON sees it, and a refused document is left as an empty object. A
 * ConfigSectionReader then holds a pointer to one section of the parsed document, and its read
 * methods look up a key, check the type and only then write the caller's field. An absent key
 * leaves the field alone without a log line, so defaults or earlier values survive.
 */
#include "promo/JsonReader.h"

#include "engine/Log.h"
#include "promo/QBConfigUtils.h"
#include "rapidjson/error/en.h"

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Bytes a number token may be made of (a superset of JSON's number grammar, so that a token
// taken here always covers whatever the parser would read as one number from the same place).
bool isNumberByte(char c) { return isDigit(c) || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E'; }

// Why the number token `token` is refused, or empty. RapidJSON 1.1 accumulates a negative
// exponent up to about 2^31 and then adds the fraction's digit count to it, which overflows
// int (undefined behaviour); nine exponent digits keep every sum far inside the int range.
std::string checkNumberToken(std::string_view token, std::size_t offset) {
    if (token.size() > kMaxJsonNumberLength) {
        return "number of " + std::to_string(token.size()) + " characters at offset " + std::to_string(offset);
    }
    // The token may hold more than one exponent, since it is cut by allowed bytes and not by
    // grammar: in "1e5e1234567890" the second has ten digits and is refused.
    for (std::size_t i = 0; i < token.size(); ++i) {
        if (token[i] != 'e' && token[i] != 'E') continue;
        std::size_t k = i + 1;
        // The sign is not counted as a digit.
        if (k < token.size() && (token[k] == '+' || token[k] == '-')) ++k;
        std::size_t digits = 0;
        while (k < token.size() && isDigit(token[k])) {
            ++k;
            ++digits;
        }
        // Digits are counted, not valued, so leading zeros count too: "1e0000000001" has ten and
        // is refused, although its exponent is just 1.
        if (digits > kMaxJsonExponentDigits) {
            return "number exponent of " + std::to_string(digits) + " digits at offset " + std::to_string(offset);
        }
    }
    return std::string();
}

// Neither flag lets the parser stop after the first value, so a second one, as in "{} {}", is a
// parse error.
constexpr unsigned kConfigParseFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag;

}  // namespace

// Walks the text once, tracking whether it is inside a string, so that digits in quoted text are
// not taken for number tokens. It does not judge structure: an unclosed string simply runs to the
// end and is left for the parser to refuse.
std::string findUnsafeJsonText(std::string_view text) {
    if (text.size() > kMaxConfigDocumentBytes) {
        return "text of " + std::to_string(text.size()) + " bytes is larger than " +
               std::to_string(kMaxConfigDocumentBytes);
    }
    // The parser stops at a NUL byte as if the text ended there, so "{}\0junk" would be accepted;
    // a raw NUL is never valid JSON, so refuse it outright.
    bool inString = false;
    std::size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        // Tested before the string state, so a NUL is refused inside quotes as well.
        if (c == '\0') return "NUL byte at offset " + std::to_string(i);
        if (inString) {
            if (c == '"') inString = false;
            // An escape takes the next byte with it (which must still be checked for NUL).
            if (c == '\\' && i + 1 < text.size() && text[i + 1] != '\0') ++i;
            // With the step above, an escape moves two bytes, so an escaped quote does not end the
            // string.
            ++i;
            continue;
        }
        if (c == '"') {
            inString = true;
            ++i;
            continue;
        }
        if (c == '-' || isDigit(c)) {
            std::size_t start = i;
            while (i < text.size() && isNumberByte(text[i])) ++i;
            std::string why = checkNumberToken(text.substr(start, i - start), start);
            if (!why.empty()) return why;
            // No step is needed here: the inner loop took at least the byte that started the
            // token, and `i` already stands after it.
            continue;
        }
        ++i;
    }
    return std::string();
}

// Screening and parsing share one reason string, so both kinds of refusal leave through the same
// log line and reset. On success `whyNot` is not touched.
bool parseConfigDocument(std::string_view text, rapidjson::Document& doc, std::string* whyNot) {
    std::string why = findUnsafeJsonText(text);
    if (why.empty()) {
        // This form of Parse copies strings into the document, so `text` need not outlive the
        // call.
        doc.Parse<kConfigParseFlags>(text.data(), text.size());
        if (doc.HasParseError()) {
            why = std::string(rapidjson::GetParseError_En(doc.GetParseError())) + " at offset " +
                  std::to_string(doc.GetErrorOffset());
        }
    }
    if (why.empty()) return true;
    engine::logf("promo: configuration document refused: %s", why.c_str());
    doc.SetObject();  // leave no half-built value behind for a careless caller
    if (whyNot) *whyNot = why;
    return false;
}

const rapidjson::Value* findJsonMember(const rapidjson::Value& object, std::string_view name) {
    if (!object.IsObject()) return nullptr;
    // The key borrows the bytes of `name` with an explicit length, so nothing is copied and no
    // terminating NUL is needed. It lives only for this search.
    rapidjson::Value key(rapidjson::StringRef(name.data(), static_cast<rapidjson::SizeType>(name.size())));
    // The search runs from the front, so the first of several members with the same name wins.
    auto it = object.FindMember(key);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

const char* jsonTypeName(const rapidjson::Value& value) {
    if (value.IsNull()) return "null";
    if (value.IsFalse()) return "false";
    if (value.IsTrue()) return "true";
    if (value.IsObject()) return "object";
    if (value.IsArray()) return "array";
    if (value.IsString()) return "string";
    // The narrow test comes first because a small integer also passes the 64-bit ones. 3000000000
    // fails here and is named by the next line, while 1.0 is held as a double and falls through to
    // the last.
    if (value.IsInt()) return "integer";
    if (value.IsInt64() || value.IsUint64()) return "integer beyond 32 bits";
    return "non-integer number";
}

// `sectionName` is kept as a pointer, so its characters must outlive the reader. The early returns
// leave section_ null, which closes the reader.
ConfigSectionReader::ConfigSectionReader(const rapidjson::Value& object, const char* sectionName)
    : sectionName_(sectionName) {
    if (!object.IsObject()) {
        engine::logf("promo: %s: the configuration value is %s, not an object; section not read", sectionName_,
                     jsonTypeName(object));
        return;
    }
    const rapidjson::Value* section = findJsonMember(object, sectionName_);
    // A missing section is normal and closes the reader without a log line.
    if (section == nullptr) return;
    if (!section->IsObject()) {
        engine::logf("promo: %s: expected an object, got %s; section not read", sectionName_, jsonTypeName(*section));
        return;
    }
    section_ = section;
}

ConfigSectionReader ConfigSectionReader::forObject(const rapidjson::Value& section, const char* label) {
    // The private constructor does no lookup; the reader starts closed and opens only if `section`
    // is an object.
    ConfigSectionReader reader(label);
    if (section.IsObject()) {
        // This points at the caller's value, so a temporary must not be passed.
        reader.section_ = &section;
    } else {
        engine::logf("promo: %s: expected an object, got %s; not read", label, jsonTypeName(section));
    }
    return reader;
}

const rapidjson::Value* ConfigSectionReader::find(const std::string& key) const {
    if (section_ == nullptr) return nullptr;
    return findJsonMember(*section_, key);
}

void ConfigSectionReader::logWrongType(const std::string& key, const rapidjson::Value& value, const char* expected,
                                       const char* outcome) const {
    engine::logf("promo: %s.%s: expected %s, got %s; %s", sectionName_, key.c_str(), expected, jsonTypeName(value),
                 outcome);
}

void ConfigSectionReader::readBool(const char* key, bool& field) const {
    const rapidjson::Value* value = find(key);
    if (value == nullptr) return;
    if (!value->IsBool()) logWrongType(key, *value, "true or false", "read as false");
    // A wrong type still overwrites the field: the string "true" or the number 1 turns an earlier
    // true into false.
    field = value->IsTrue();
}

void ConfigSectionReader::readInt(const char* key, int32_t& field) const {
    const rapidjson::Value* value = find(key);
    if (value == nullptr) return;
    // 2147483648 and 5.0 both fail this test and leave the field unchanged.
    if (!value->IsInt()) {
        logWrongType(key, *value, "a 32-bit integer", "value kept");
        return;
    }
    field = value->GetInt();
}

void ConfigSectionReader::readFoundString(const std::string& key, const rapidjson::Value& value,
                                          std::string& field) const {
    if (!value.IsString()) {
        logWrongType(key, value, "a string", "value kept");
        return;
    }
    std::string text(value.GetString(), value.GetStringLength());
    std::size_t nul = text.find('\0');
    if (nul != std::string::npos) text.resize(nul);
    field = std::move(text);
}

void ConfigSectionReader::readString(const char* key, std::string& field) const {
    const rapidjson::Value* value = find(key);
    if (value != nullptr) readFoundString(key, *value, field);
}

// The presence of the converted key decides, not its type: if it holds a number, the field is kept
// and the plain key is not tried.
void ConfigSectionReader::readLocalizedString(const char* key, std::string& field) const {
    std::string localKey = QBConfigUtils::converToLocalKey(key);
    if (const rapidjson::Value* value = find(localKey)) {
        readFoundString(localKey, *value, field);
        return;
    }
    if (const rapidjson::Value* value = find(key)) readFoundString(key, *value, field);
}

// The result points into the document and is valid only while that lives.
const rapidjson::Value* ConfigSectionReader::findArray(const char* key) const {
    const rapidjson::Value* value = find(key);
    if (value == nullptr) return nullptr;
    if (!value->IsArray()) {
        logWrongType(key, *value, "an array", "value kept");
        return nullptr;
    }
    return value;
}
