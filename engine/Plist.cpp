/*
 * Turns property list XML into a tree of PlistValue and back. For reading, tinyxml2 parses the
 * whole text, parseNamed checks the outer elements and Reader walks down the tree; for writing,
 * Writer walks a value and appends to one string. Both walks count depth from 1, stop beyond
 * kMaxPlistDepth and keep the first fault they meet, which parseNamed or writePlist logs. One
 * fault anywhere means no result at all, never a partial tree or text. The accessors at the top
 * give nothing, or the caller's default, when a value has another type.
 */
#include "engine/Plist.h"

#include <tinyxml2.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/RealText.h"

namespace engine {

// ---- PlistValue ----

std::optional<int64_t> PlistValue::asInteger() const {
    // Strict: a real gives nothing here, even a whole one. intOr is the form that converts.
    if (auto* i = std::get_if<int64_t>(&v_)) return *i;
    return std::nullopt;
}

std::optional<double> PlistValue::asReal() const {
    if (auto* d = std::get_if<double>(&v_)) return *d;
    // An integer counts as a real, so <integer>2</integer> serves where 2.0 is wanted. Beyond 2^53
    // the result may be rounded.
    if (auto* i = std::get_if<int64_t>(&v_)) return static_cast<double>(*i);
    return std::nullopt;
}

std::optional<bool> PlistValue::asBool() const {
    // Numbers do not convert: an integer 1 is not taken for true.
    if (auto* b = std::get_if<bool>(&v_)) return *b;
    return std::nullopt;
}

std::string PlistValue::stringOr(const std::string& def) const {
    const std::string* s = asString();
    return s ? *s : def;
}

int64_t PlistValue::intOr(int64_t def) const {
    // Integers are taken first and directly, since a detour through double would lose the low
    // digits of large ones.
    if (auto* i = std::get_if<int64_t>(&v_)) return *i;
    if (auto* d = std::get_if<double>(&v_)) {
        // Only reals that fit convert; the bounds are exact powers of two.
        if (std::isfinite(*d) && *d >= -9223372036854775808.0 && *d < 9223372036854775808.0) {
            return static_cast<int64_t>(*d);
        }
    }
    return def;
}

double PlistValue::realOr(double def) const { return asReal().value_or(def); }

bool PlistValue::boolOr(bool def) const { return asBool().value_or(def); }

// Null means either that this is no dictionary or that the key is absent. Otherwise the pointer
// leads to the entry itself, not to a copy, and is good only as long as that entry is.
const PlistValue* PlistValue::find(const std::string& key) const {
    const PlistDict* d = asDict();
    if (!d) return nullptr;
    auto it = d->find(key);
    return it == d->end() ? nullptr : &it->second;
}

// ---- reading ----

namespace {

// The result is a view into the caller's text, so that text must outlive it. Text of white space
// alone gives an empty view.
std::string_view trim(std::string_view s) {
    const char* ws = " \t\r\n";
    size_t b = s.find_first_not_of(ws);
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(ws);
    return s.substr(b, e - b + 1);
}

int base64Digit(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Each letter adds 6 bits, and a byte goes out as soon as 8 are there. "TWFu" has the digits 19,
// 22, 5 and 46: after W there are 12 bits, so 'M' goes out and 4 stay; after F 'a' goes out and 2
// stay; after u 'n' goes out and none stay.
std::optional<PlistData> decodeBase64(std::string_view text) {
    PlistData out;
    uint32_t acc = 0;
    int bits = 0;
    int padding = 0;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        int d = base64Digit(c);
        if (d < 0 || padding > 0) return std::nullopt;  // a bad letter, or data after padding
        // Bits already sent are not cleared; they move out at the top of the unsigned value, and
        // the mask below keeps them out of the next byte. At most 12 bits are still needed at any
        // time.
        acc = (acc << 6) | static_cast<uint32_t>(d);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>((acc >> bits) & 0xFF));
        }
    }
    // Left over after whole groups are 0 bits, after two letters 4, after three letters 2, after a
    // single one 6. Leftover bits below 6 are dropped and padding may be absent, so "TQ" gives the
    // same single byte as "TQ==".
    if (padding > 2 || bits >= 6) return std::nullopt;  // a lone trailing letter holds no byte
    return out;
}

// Walks one document: value() picks the kind by element name, and dict() and array() call it again
// for their items. An empty optional passes up through every level, and `error` then holds the
// reason.
class Reader {
public:
    std::string error;  // first fault found, empty while none

    std::optional<PlistValue> value(const tinyxml2::XMLElement* e, int depth) {
        // Checked before going down, since each level of nesting takes a level of recursion on the
        // stack.
        if (depth > kMaxPlistDepth) return fail("nesting deeper than " + std::to_string(kMaxPlistDepth));
        const char* name = e->Name();
        if (std::strcmp(name, "dict") == 0) return dict(e, depth);
        if (std::strcmp(name, "array") == 0) return array(e, depth);
        if (std::strcmp(name, "true") == 0) return PlistValue(true);
        if (std::strcmp(name, "false") == 0) return PlistValue(false);
        // Containers and booleans have returned by now. An unknown element comes through here too,
        // so one with an element inside is reported for that and not for its name.
        std::optional<std::string> body = text(e);
        if (!body) return std::nullopt;
        // A date is kept as its text, unparsed, and is an ordinary string from then on: Writer
        // puts it out as <string>.
        if (std::strcmp(name, "string") == 0 || std::strcmp(name, "date") == 0) return PlistValue(*body);
        if (std::strcmp(name, "integer") == 0) return integer(*body);
        if (std::strcmp(name, "real") == 0) return real(*body);
        if (std::strcmp(name, "data") == 0) {
            std::optional<PlistData> data = decodeBase64(*body);
            if (!data) return fail("bad base64 in <data>");
            return PlistValue(std::move(*data));
        }
        return fail(std::string("unknown element <") + name + ">");
    }

private:
    // The innermost fault is recorded first, and callers on the way up cannot replace it. The
    // return type converts to any empty optional.
    std::nullopt_t fail(const std::string& why) {
        if (error.empty()) error = why;
        return std::nullopt;
    }

    // The character content of a leaf element; an element inside it is a fault.
    std::optional<std::string> text(const tinyxml2::XMLElement* e) {
        std::string out;
        // The text can come in several nodes, for instance around a comment, which is skipped:
        // ab<!--x-->cd gives "abcd".
        for (const tinyxml2::XMLNode* n = e->FirstChild(); n; n = n->NextSibling()) {
            if (const tinyxml2::XMLText* t = n->ToText()) {
                out += t->Value();
            } else if (n->ToElement()) {
                fail(std::string("element inside <") + e->Name() + ">");
                return std::nullopt;
            }
        }
        return out;
    }

    std::optional<PlistValue> integer(const std::string& body) {
        std::string_view s = trim(body);
        // std::from_chars takes no leading '+', so one is removed first.
        if (!s.empty() && s[0] == '+') s.remove_prefix(1);
        int64_t v = 0;
        auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        // Asked first, so that 9223372036854775808 is reported as out of range and not as
        // malformed. Messages quote at most 40 characters of the text.
        if (ec == std::errc::result_out_of_range) return fail("integer out of range: " + std::string(s.substr(0, 40)));
        // The end pointer must reach the end of the text: "12abc" parses as 12 but stops at 'a'
        // and is refused.
        if (s.empty() || ec != std::errc() || ptr != s.data() + s.size()) {
            return fail("bad integer: " + std::string(s.substr(0, 40)));
        }
        return PlistValue(v);
    }

    std::optional<PlistValue> real(const std::string& body) {
        std::string_view s = trim(body);
        if (!s.empty() && s[0] == '+') s.remove_prefix(1);
        RealParse r = parseReal(s);
        if (r.outOfRange) return fail("real out of range: " + std::string(s.substr(0, 40)));
        // Whatever parseReal accepts, only a finite number gets through; Writer keeps the same
        // rule.
        if (!r.value || !std::isfinite(*r.value)) return fail("bad real: " + std::string(s.substr(0, 40)));
        return PlistValue(*r.value);
    }

    std::optional<PlistValue> dict(const tinyxml2::XMLElement* e, int depth) {
        PlistDict out;
        // Children are taken in pairs, a <key> and the element after it. Only elements are
        // visited, so text between them is passed over.
        for (const tinyxml2::XMLElement* k = e->FirstChildElement(); k; k = k->NextSiblingElement()) {
            if (std::strcmp(k->Name(), "key") != 0) {
                return fail(std::string("<") + k->Name() + "> where a <key> belongs in <dict>");
            }
            std::optional<std::string> key = text(k);
            if (!key) return std::nullopt;
            const tinyxml2::XMLElement* v = k->NextSiblingElement();
            if (!v) return fail("<key>" + key->substr(0, 40) + "</key> without a value");
            std::optional<PlistValue> item = value(v, depth + 1);
            if (!item) return std::nullopt;
            out.insert_or_assign(std::move(*key), std::move(*item));  // a repeated key: the last wins
            // Moves on to the value just used, so that the loop's own step lands on the next key.
            k = v;
        }
        return PlistValue(std::move(out));
    }

    std::optional<PlistValue> array(const tinyxml2::XMLElement* e, int depth) {
        PlistArray out;
        for (const tinyxml2::XMLElement* v = e->FirstChildElement(); v; v = v->NextSiblingElement()) {
            std::optional<PlistValue> item = value(v, depth + 1);
            if (!item) return std::nullopt;
            out.push_back(std::move(*item));
        }
        return PlistValue(std::move(out));
    }
};

std::optional<PlistValue> parseNamed(std::string_view xml, const std::string& source) {
    // The first argument has entities turned into characters, which Writer's escapes rely on.
    // Preserved white space keeps the spaces at either end of a string.
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    // The length is passed along because a string_view need not end in a zero byte.
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        logf("property list %s: not readable XML (%s)", source.c_str(), doc.ErrorStr());
        return std::nullopt;
    }
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (!root || std::strcmp(root->Name(), "plist") != 0) {
        logf("property list %s: the root element is <%s>, not <plist>", source.c_str(), root ? root->Name() : "");
        return std::nullopt;
    }
    const tinyxml2::XMLElement* top = root->FirstChildElement();
    // Refuses both an empty <plist> and one with a second value after the first.
    if (!top || top->NextSiblingElement()) {
        logf("property list %s: <plist> must hold exactly one value", source.c_str());
        return std::nullopt;
    }
    Reader reader;
    // The values hold their own copies of the text, so the result may outlive `doc`.
    std::optional<PlistValue> result = reader.value(top, 1);
    if (!result) logf("property list %s: %s", source.c_str(), reader.error.c_str());
    return result;
}

// ---- writing ----

const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Three bytes make four letters: 4D 61 6E is split into 19, 22, 5 and 46, which gives "TWFu".
// Empty data gives an empty string.
std::string encodeBase64(const PlistData& data) {
    std::string out;
    size_t i = 0;
    // Written as i + 2 < size because size - 2 would wrap for fewer than two bytes.
    for (; i + 2 < data.size(); i += 3) {
        uint32_t n = (uint32_t{data[i]} << 16) | (uint32_t{data[i + 1]} << 8) | data[i + 2];
        out += kBase64[(n >> 18) & 63];
        out += kBase64[(n >> 12) & 63];
        out += kBase64[(n >> 6) & 63];
        out += kBase64[n & 63];
    }
    // One byte left fills two letters, the low 4 bits zero: 4D gives "TQ==".
    if (i + 1 == data.size()) {
        uint32_t n = uint32_t{data[i]} << 16;
        out += kBase64[(n >> 18) & 63];
        out += kBase64[(n >> 12) & 63];
        out += "==";
    } else if (i + 2 == data.size()) {
        uint32_t n = (uint32_t{data[i]} << 16) | (uint32_t{data[i + 1]} << 8);
        out += kBase64[(n >> 18) & 63];
        out += kBase64[(n >> 12) & 63];
        out += kBase64[(n >> 6) & 63];
        out += '=';
    }
    return out;
}

// Appends to `out` as it walks. After a failure `out` holds a cut-off text, so it may be used only
// when value() returned true.
class Writer {
public:
    std::string out;
    std::string error;

    bool value(const PlistValue& v, int depth) {
        // The same limit and the same count as in Reader, so nesting that is written can also be
        // read.
        if (depth > kMaxPlistDepth) return fail("nesting deeper than " + std::to_string(kMaxPlistDepth));
        switch (v.type()) {
            case PlistValue::Type::String: return leaf("string", *v.asString(), depth);
            case PlistValue::Type::Integer: return leaf("integer", std::to_string(*v.asInteger()), depth);
            case PlistValue::Type::Real: {
                double d = *v.asReal();
                if (!std::isfinite(d)) return fail("a real that is not finite");
                return leaf("real", formatReal(d), depth);
            }
            case PlistValue::Type::Boolean:
                indent(depth);
                out += *v.asBool() ? "<true/>\n" : "<false/>\n";
                return true;
            case PlistValue::Type::Data: return leaf("data", encodeBase64(*v.asData()), depth);
            case PlistValue::Type::Dict: {
                const PlistDict& d = *v.asDict();
                if (d.empty()) return line("<dict/>", depth);
                line("<dict>", depth);
                for (const auto& [key, item] : d) {
                    // Key and value stand at the same indent, one deeper than their <dict>. The
                    // first item that fails ends the walk.
                    if (!leaf("key", key, depth + 1) || !value(item, depth + 1)) return false;
                }
                return line("</dict>", depth);
            }
            case PlistValue::Type::Array: {
                const PlistArray& a = *v.asArray();
                if (a.empty()) return line("<array/>", depth);
                line("<array>", depth);
                for (const PlistValue& item : a) {
                    if (!value(item, depth + 1)) return false;
                }
                return line("</array>", depth);
            }
        }
        return fail("unknown value kind");
    }

private:
    bool fail(const std::string& why) {
        if (error.empty()) error = why;
        return false;
    }

    // Depth 1 is the outermost value and gets no tab. The depth must be at least 1, as 0 would
    // wrap to a huge count.
    void indent(int depth) { out.append(static_cast<size_t>(depth - 1), '\t'); }

    // The result is always true, so that value() can return the call directly.
    bool line(const char* text, int depth) {
        indent(depth);
        out += text;
        out += '\n';
        return true;
    }

    // Text and tags share one line with nothing added between them, because Reader would take
    // added white space as part of a string or key.
    bool leaf(const char* tag, const std::string& body, int depth) {
        indent(depth);
        out += '<';
        out += tag;
        out += '>';
        // The XML reader drops a text that is only white space, so such a text goes out as
        // character references (which it reads back as the characters).
        const bool blank = !body.empty() && body.find_first_not_of(" \t\n\r") == std::string::npos;
        // A body of two spaces goes out as &#32;&#32;, while in "a b" the space stays as it is.
        for (char c : body) {
            switch (c) {
                case '&': out += "&amp;"; break;
                case '<': out += "&lt;"; break;
                case '>': out += "&gt;"; break;
                case '\r': out += "&#13;"; break;  // a raw CR would be read back as LF
                case ' ': out += blank ? "&#32;" : " "; break;
                case '\t': out += blank ? "&#9;" : "\t"; break;
                case '\n': out += blank ? "&#10;" : "\n"; break;
                default:
                    // The cast matters where char is signed: the bytes of a UTF-8 letter are 0x80
                    // and up, would count as negative and would be refused.
                    if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n') {
                        return fail("a text with a control character XML cannot hold");
                    }
                    out += c;
            }
        }
        out += "</";
        out += tag;
        out += ">\n";
        return true;
    }
};

}  // namespace

std::optional<PlistValue> parsePlist(std::string_view xml) { return parseNamed(xml, "(text)"); }

std::optional<PlistValue> readPlistFile(const std::string& path) {
    std::optional<std::string> text = FileUtils::getInstance().readTextFile(path);
    if (!text) {
        logf("property list %s: cannot read the file", path.c_str());
        return std::nullopt;
    }
    return parseNamed(*text, path);
}

std::optional<PlistDict> getValueMapFromFile(const std::string& path) {
    std::optional<PlistValue> root = readPlistFile(path);
    // Silent, as the cause has been logged already.
    if (!root) return std::nullopt;
    // The explicit move is needed: *d is part of `root`, not a local of its own, and would
    // otherwise be copied.
    if (PlistDict* d = root->asDict()) return std::move(*d);
    logf("property list %s: the root is not a dictionary", path.c_str());
    return std::nullopt;
}

std::optional<std::string> writePlist(const PlistValue& root) {
    Writer w;
    w.out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n";
    // Depth 1 here matches the reading side. On failure the text begun in `w` is dropped with it.
    if (!w.value(root, 1)) {
        logf("property list not written: %s", w.error.c_str());
        return std::nullopt;
    }
    w.out += "</plist>\n";
    return std::move(w.out);
}

bool writePlistFile(const PlistDict& root, const std::string& path) {
    std::optional<std::string> text = writePlist(PlistValue(root));
    // The file is touched only once the whole text exists, so a value that cannot be written
    // leaves an earlier file as it was.
    return text && FileUtils::getInstance().writeFileAtomically(path, *text);
}

}  // namespace engine
