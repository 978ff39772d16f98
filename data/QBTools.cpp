/*
 * Provides independent static helpers without shared mutable state: two reversible text codings,
 * character counting and line breaking, time, splitting, geometry and the pausing of node trees.
 * The alphabet and the key are checked at compile time, so an unusable one stops the build. The
 * two halves of each coding must change together, since one undoes the other through the same
 * table or key index. Functions that pass their input through cText end it at the first NUL, while
 * qbSplit, qbIsAllNum and parseFileNameFromUrl take the view at its full length.
 */
#include "data/QBTools.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "engine/Language.h"
#include "engine/Log.h"
#include "engine/Node.h"

namespace {

// Checks what decoding depends on. A repeated symbol would have two indices, of which DecodeTable
// could keep only the later one, and "=" must stay free because it marks padding. The lower and
// upper bounds rule out spaces, control characters and bytes beyond ASCII.
constexpr bool alphabetIsValid(std::string_view a) {
    if (a.size() != 64) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] <= ' ' || a[i] > '~' || a[i] == '=') return false;
        for (std::size_t j = i + 1; j < a.size(); ++j)
            if (a[i] == a[j]) return false;
    }
    return true;
}
static_assert(alphabetIsValid(QBTools::kEncodeAlphabet),
              "the encoding alphabet must be 64 distinct printable symbols without '='");

// Letters keep the key between 65 and 122. Added to a signed byte, that gives sums from -63 to
// 249, which "%04d" prints in exactly four characters ("-063", "0249"); qbDecrypt relies on this
// fixed group size.
constexpr bool keyIsLetters(const std::array<int, 24>& key) {
    for (int k : key)
        if (!((k >= 'A' && k <= 'Z') || (k >= 'a' && k <= 'z'))) return false;
    return true;
}
static_assert(keyIsLetters(QBTools::kCipherKey), "the cipher key holds ASCII letter codes");

// Index of every byte in the alphabet, -1 for bytes outside it.
struct DecodeTable {
    std::array<int, 256> index{};
    constexpr DecodeTable() {
        for (int& i : index) i = -1;
        for (std::size_t i = 0; i < QBTools::kEncodeAlphabet.size(); ++i)
            index[static_cast<unsigned char>(QBTools::kEncodeAlphabet[i])] = static_cast<int>(i);
    }
};
constexpr DecodeTable kDecode;

// The view up to its first NUL byte: the text a C string of the same bytes would hold.
std::string_view cText(std::string_view text) {
    const std::size_t nul = text.find('\0');
    return nul == std::string_view::npos ? text : text.substr(0, nul);
}

// Signed decimal of a short group: leading white space and a sign allowed, stops at the first
// non-digit, 0 without digits. Groups are at most four characters, so no overflow.
int parseGroup(std::string_view group) {
    std::size_t i = 0;
    while (i < group.size() && (group[i] == ' ' || (group[i] >= '\t' && group[i] <= '\r'))) ++i;
    bool negative = false;
    // The sign is consumed here whichever it is, so the digit loop starts behind it: "-063" ends
    // as -63.
    if (i < group.size() && (group[i] == '+' || group[i] == '-')) negative = group[i++] == '-';
    int value = 0;
    for (; i < group.size() && group[i] >= '0' && group[i] <= '9'; ++i) value = value * 10 + (group[i] - '0');
    return negative ? -value : value;
}

}  // namespace

std::string QBTools::qbEncodeData(const unsigned char* data, std::size_t length) {
    std::string out;
    if (data == nullptr || length == 0) return out;
    // Rounds up to whole groups of three input bytes, four symbols each: 4 bytes give (4 + 2) / 3
    // * 4 = 8 characters.
    out.reserve((length + 2) / 3 * 4);
    for (std::size_t i = 0; i < length; i += 3) {
        const std::size_t left = length - i < 3 ? length - i : 3;
        const unsigned b0 = data[i];
        // Bytes past the end count as zero, so the last used symbol has defined low bits and
        // nothing is read beyond the data.
        const unsigned b1 = left > 1 ? data[i + 1] : 0;
        const unsigned b2 = left > 2 ? data[i + 2] : 0;
        const unsigned idx[4] = {b0 >> 2, ((b0 & 3u) << 4) | (b1 >> 4), ((b1 & 15u) << 2) | (b2 >> 6), b2 & 63u};
        // A group of left bytes fills left + 1 symbols and "=" takes the other places: one byte
        // gives two symbols and "==", two bytes give three symbols and "=".
        for (std::size_t k = 0; k < 4; ++k) out.push_back(k <= left ? kEncodeAlphabet[idx[k]] : '=');
    }
    return out;
}

std::string QBTools::qbEncodeData(std::string_view bytes) {
    return qbEncodeData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

std::string QBTools::qbDecodeData(std::string_view text) {
    std::string out;
    int group[4];
    int n = 0;
    // Turns count collected indices into count - 1 bytes. Each byte joins bits of two neighbouring
    // symbols, so a lone symbol holds too few bits and is dropped.
    auto flush = [&](int count) {
        if (count >= 2) out.push_back(static_cast<char>((group[0] << 2) | (group[1] >> 4)));
        if (count >= 3) out.push_back(static_cast<char>(((group[1] & 15) << 4) | (group[2] >> 2)));
        if (count >= 4) out.push_back(static_cast<char>(((group[2] & 3) << 6) | group[3]));
    };
    for (char c : text) {
        // The cast to unsigned char matters where char is signed: a byte of 0x80 or more would
        // otherwise give a negative index.
        const int idx = kDecode.index[static_cast<unsigned char>(c)];
        if (idx < 0) break;  // "=" or a foreign character ends the data
        group[n++] = idx;
        if (n == 4) {
            flush(4);
            n = 0;
        }
    }
    // Writes the unfinished group left when the text ends or the loop breaks at padding; with n at
    // 0 it adds nothing.
    flush(n);
    return out;
}

int QBTools::qbEncrypt(std::string_view text, std::string& out) {
    text = cText(text);
    // out is emptied before text is read, so text must not be a view into out.
    out.clear();
    out.reserve(text.size() * 4);
    int last = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The byte is taken as signed on every platform, whatever plain char is, so the digits
        // stay the same. Byte 65 with key value 100 becomes 165 and is stored as "0165".
        const int value = static_cast<signed char>(text[i]) + kCipherKey[i % kCipherKey.size()];
        char group[16];
        last = std::snprintf(group, sizeof group, "%04d", value);
        out.append(group, static_cast<std::size_t>(last));
    }
    return last;
}

int QBTools::qbDecrypt(std::string_view text, std::string& out) {
    text = cText(text);
    const std::size_t groups = text.size() / 4;
    out.assign(groups, '\0');
    // This value is returned only if no complete group follows; one to three characters left over
    // at the end are ignored.
    int last = static_cast<int>(text.size());
    for (std::size_t i = 0; i < groups; ++i) {
        last = parseGroup(text.substr(i * 4, 4));
        // The mask brings negative differences back to a byte: -63 minus key value 65 is -128,
        // which becomes 0x80.
        out[i] = static_cast<char>((last - kCipherKey[i % kCipherKey.size()]) & 0xFF);
    }
    return last;
}

std::string QBTools::qbIntToStr(int32_t value) { return std::to_string(value); }

int QBTools::qbGetStrLen(std::string_view text) {
    int count = 0;
    for (char c : cText(text))
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

int QBTools::qbGetCHStrLen(std::string_view text) {
    text = cText(text);
    int width = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x82) {
            if (c != 0x80 && c != 0x81) width += 1;
            i += 1;
        } else {
            width += 2;
            i += 3;  // may step past the end when the character is cut off; the loop then ends
        }
    }
    return width;
}

std::string QBTools::qbGetTimeString(int64_t milliseconds) {
    char buf[64];
    // Minutes are not split off and the last digit of the milliseconds is cut, not rounded: 65437
    // gives 65'43''.
    std::snprintf(buf, sizeof buf, "%.2lld'%.2lld''", static_cast<long long>(milliseconds / 1000),
                  static_cast<long long>((milliseconds % 1000) / 10));
    return buf;
}

// The system clock can be set forwards or backwards, so the difference of two results is not a
// dependable duration.
int64_t QBTools::qbGetMillisecond() {
    const auto us =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    return static_cast<int64_t>(us / 1000000) * 1000 + static_cast<int64_t>(us % 1000000) / 1000;
}

std::string QBTools::qbGetMainString(std::string_view text) {
    text = cText(text);
    if (text.size() > 31) text = text.substr(0, 31);  // what a 32-byte C buffer can hold
    // Leading underscores are skipped and the next one ends the piece, so "__ab_cd" gives "ab". A
    // text of underscores alone gives an empty result.
    const std::size_t start = text.find_first_not_of('_');
    if (start == std::string_view::npos) return {};
    const std::size_t end = text.find('_', start);
    return std::string(text.substr(start, end == std::string_view::npos ? end : end - start));
}

std::string QBTools::qbGetJsonInternational(std::string_view name) {
    std::string out(cText(name));
    out += engine::getCurrentLanguageCode() == "zh" ? "_zh" : "_en";
    return out;
}

std::string QBTools::qbGetMultiLineStr(std::string_view text, int width) {
    text = cText(text);
    std::string out;
    out.reserve(text.size() + text.size() / 4 + 1);
    int column = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            out.push_back('\n');
            column = 0;
            i += 1;
        } else if (c < 0x82) {
            out.push_back(static_cast<char>(c));
            // The break follows the character that fills the line, so with width 10 it comes right
            // after the tenth ASCII character.
            if (column + 1 == width) {
                out.push_back('\n');
                column = 0;
            } else {
                column += 1;
            }
            i += 1;
        } else if ((column + 2 == width || column + 3 == width) && column != 0) {
            // Break before the wide character and place it at the start of the next line. At
            // column 0 a break would change nothing, so the character goes on this line.
            out.push_back('\n');
            column = 0;
        } else {
            // Limits the copy to the bytes that remain, so a character cut off at the end is
            // copied as far as it goes.
            const std::size_t n = text.size() - i < 3 ? text.size() - i : 3;
            out.append(text.substr(i, n));
            column += 2;
            i += n;
        }
    }
    engine::logf("mult str %s", out.c_str());
    return out;
}

float QBTools::getRotateAngle(const QBPoint& from, const QBPoint& to) {
    const double dx = static_cast<double>(to.x) - from.x;
    const double dy = static_cast<double>(to.y) - from.y;
    // Unsigned angle between (0, 1) and (dx, dy): atan2(|cross|, dot); 0 for a zero vector.
    const double radians = std::atan2(std::fabs(dx), dy);
    const float degrees = static_cast<float>(radians * 57.29578);
    // fabs removed the side, so the sign of dx restores it: an offset of (1, 0) gives 90, (-1, 0)
    // gives -90, and straight down, (0, -1), gives 180.
    return dx < 0 ? -degrees : degrees;
}

std::vector<std::string> QBTools::qbSplit(std::string_view text, std::string_view separator) {
    std::vector<std::string> pieces;
    if (text.empty()) return pieces;
    if (separator.empty()) {
        pieces.emplace_back(text);
        return pieces;
    }
    std::size_t start = 0;
    for (std::size_t pos = text.find(separator); pos != std::string_view::npos; pos = text.find(separator, start)) {
        pieces.emplace_back(text.substr(start, pos - start));
        start = pos + separator.size();
    }
    // Adds the rest only if there is one, so "a,,b," split at "," gives "a", an empty piece and
    // "b".
    if (start < text.size()) pieces.emplace_back(text.substr(start));
    return pieces;
}

bool QBTools::qbIsAllNum(std::string_view text) {
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

std::string QBTools::parseFileNameFromUrl(std::string_view text) {
    const std::size_t slash = text.rfind('/');
    if (slash == std::string_view::npos) return {};
    // The slash stays in the result: "a/b.png" gives "/b.png".
    return std::string(text.substr(slash));
}

bool QBTools::qbCheckCollision(float a, float b, float c, float d, float e, float f, float g, float h) {
    // Strict comparisons on both axes make touching edges miss: with x ranges 0 to 10 and 10 to
    // 20, b > e is 10 > 10 and fails.
    return a < f && b > e && c < h && d > g;
}

void QBTools::pauseAllRelatedNodes(engine::Node* node) {
    if (!node) return;
    node->pause();
    // Over a copy: an overridden pause() may change the children.
    const std::vector<engine::RefPtr<engine::Node>> children = node->getChildren();
    for (const auto& child : children) pauseAllRelatedNodes(child.get());
}

void QBTools::resumeAllRelatedNodes(engine::Node* node) {
    if (!node) return;
    node->resume();
    // Copied for the same reason as in pauseAllRelatedNodes: resume() may change the list while it
    // is being walked.
    const std::vector<engine::RefPtr<engine::Node>> children = node->getChildren();
    for (const auto& child : children) resumeAllRelatedNodes(child.get());
}
