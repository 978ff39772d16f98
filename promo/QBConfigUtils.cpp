/*
 * Orders version strings and turns picture addresses into cache paths, working byte by byte
 * without locale functions. A comparison splits both texts on dots and weighs the pieces as
 * integers, falling back to their digit text when one is too large for an int. A cache path joins
 * the directory with a hash of the whole address, so the address text itself supplies at most a
 * short extension. The stricter character checks serve names taken straight from the last segment.
 * Path functions pass an empty string along to mean that no usable path exists.
 */
#include "promo/QBConfigUtils.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "engine/Language.h"
#include "promo/AdPictureCache.h"

namespace {

// The digits of an all-digit piece without its leading zeros ("" for zero or an empty piece).
std::string significantDigits(const std::string& piece) {
    std::size_t first = piece.find_first_not_of('0');
    return first == std::string::npos ? std::string() : piece.substr(first);
}

// Numeric order of two all-digit pieces of any length: <0, 0 or >0.
int compareDigitStrings(const std::string& a, const std::string& b) {
    std::string x = significantDigits(a);
    std::string y = significantDigits(b);
    // Without leading zeros the longer text is the larger number, so "0010" beats "9" as "10"
    // against "9". Equal lengths make the byte order below match the numeric order.
    if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
    int c = x.compare(y);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Value of an all-digit piece when it fits in an int (an empty piece is 0).
bool digitsToInt(const std::string& piece, int& out) {
    int64_t value = 0;
    for (char c : piece) {
        value = value * 10 + (c - '0');
        // Checking after each digit keeps the 64-bit value below INT_MAX * 10 + 10, so it cannot
        // overflow however long the piece is. On failure `out` stays untouched.
        if (value > INT_MAX) return false;
    }
    out = static_cast<int>(value);
    return true;
}

// `what` must be given in lower case, because only the bytes of `text` are folded.
bool startsWithIgnoreCase(const std::string& text, std::size_t pos, const char* what) {
    for (std::size_t k = 0; what[k] != '\0'; ++k) {
        if (pos + k >= text.size()) return false;
        char c = text[pos + k];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != what[k]) return false;
    }
    return true;
}

// Why `name` is not a safe cache file name, or nullptr when it is.
const char* unsafeNameReason(const std::string& name) {
    if (name.empty()) return "empty name";
    if (name.size() > kMaxCacheFileNameLength) return "name longer than 128 bytes";
    bool dotsOnly = true;
    for (std::size_t i = 0; i < name.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        if (c == '/' || c == '\\') return "name contains a path separator";
        if (c == 0) return "name contains a NUL byte";
        if (c < 0x20 || c == 0x7f) return "name contains a control character";
        if (c == '%') {
            if (startsWithIgnoreCase(name, i, "%2f") || startsWithIgnoreCase(name, i, "%5c"))
                return "name contains an encoded path separator";
            if (startsWithIgnoreCase(name, i, "%00")) return "name contains an encoded NUL";
            if (startsWithIgnoreCase(name, i, "%2e")) {
                // Together with the loop's own increment this skips all three characters, so
                // "%2e." still ends as dots only.
                i += 2;  // an encoded dot still counts as a dot
                continue;
            }
        }
        if (c != '.') dotsOnly = false;
    }
    if (dotsOnly) return "name is made of dots only";
    return nullptr;
}

constexpr std::size_t kHashDigits = 16;
constexpr std::size_t kMaxExtensionLength = 5;

bool isAsciiAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isLowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// 64-bit FNV-1a of `text`.
uint64_t fnv1a64(const std::string& text) {
    uint64_t hash = 14695981039346656037ull;
    // The unsigned type matters: a sign-extended byte above 0x7f would change the hash, and with
    // it the file name of an already cached picture.
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

// ".png" for a last segment "banner.PNG?v=2", "" when it has no short alphanumeric extension.
std::string extensionOf(const std::string& segment) {
    // The query and fragment go first so that their dots do not count: "a.png?v=1.2" gives ".png",
    // not ".2".
    const std::string path = segment.substr(0, segment.find_first_of("?#"));
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos) return "";
    std::string ext = path.substr(dot + 1);
    if (ext.empty() || ext.size() > kMaxExtensionLength) return "";
    for (char& c : ext) {
        if (!isAsciiAlnum(c)) return "";
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return "." + ext;
}

// True when `name` has the form getSafeCacheFileName gives.
bool looksHashed(const std::string& name) {
    if (name.size() < kHashDigits) return false;
    for (std::size_t i = 0; i < kHashDigits; ++i) {
        if (!isLowerHex(name[i])) return false;
    }
    // A seventeenth character other than a dot rules the form out: "0123456789abcdef.png" matches,
    // "0123456789abcdef0" does not.
    return name.size() == kHashDigits || name[kHashDigits] == '.';
}

}  // namespace

std::vector<std::string> QBConfigUtils::qbSplit(const std::string& text, const std::string& delimiter) {
    std::vector<std::string> pieces;
    if (text.empty()) return pieces;
    if (delimiter.empty()) {
        pieces.push_back(text);
        return pieces;
    }
    std::size_t found = text.find(delimiter, 0);
    if (found == std::string::npos) {
        pieces.push_back(text);
        return pieces;
    }
    std::size_t start = 0;
    while (true) {
        pieces.push_back(text.substr(start, found - start));
        start = found + delimiter.size();
        // Stopping here when a delimiter ends the text is what avoids an empty last piece: "1.2."
        // gives "1" and "2", while ".1" gives "" and "1".
        if (start >= text.size()) break;
        found = text.find(delimiter, start);
        if (found == std::string::npos) {
            pieces.push_back(text.substr(start));
            break;
        }
    }
    return pieces;
}

bool QBConfigUtils::qbIsAllNum(const std::string& text) {
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

int QBConfigUtils::compareVersions(const std::string& left, const std::string& right) {
    // This test comes first, so two empty versions give 1 and not 0.
    if (left.empty()) return 1;
    if (right.empty()) return -1;
    std::vector<std::string> l = qbSplit(left, ".");
    std::vector<std::string> r = qbSplit(right, ".");
    std::size_t n = l.size() < r.size() ? l.size() : r.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A pair with a non-numeric side is skipped, not treated as a difference: "1.b.3" against
        // "1.2.2" is decided by 3 - 2 = 1. An empty piece passes as numeric and counts as 0.
        if (!qbIsAllNum(l[i]) || !qbIsAllNum(r[i])) continue;
        int a = 0;
        int b = 0;
        if (digitsToInt(l[i], a) && digitsToInt(r[i], b)) {
            // Both are in 0..INT_MAX, so the difference cannot overflow.
            if (a != b) return a - b;
            continue;
        }
        // At least one piece is beyond an int: order them as numbers, report only the sign.
        int order = compareDigitStrings(l[i], r[i]);
        if (order != 0) return order;
    }
    // Reached only when no shared numeric piece differed, so "1.2.0" is newer than "1.2", while
    // "1.2." equals "1.2" because the split drops the trailing dot.
    if (l.size() < r.size()) return -1;
    if (l.size() > r.size()) return 1;
    return 0;
}

std::string QBConfigUtils::parseFileNameFromUrl(const std::string& url) {
    std::size_t slash = url.rfind('/');
    if (slash == std::string::npos) return std::string();
    return url.substr(slash + 1);
}

bool QBConfigUtils::isImgDownloaded(const std::string& url, std::string writableDir) {
    if (url.empty()) return true;
    std::string path = getAdImgCachePath(url, std::move(writableDir));
    if (path.empty()) return false;
    return AdPictureCache::isCachedPictureUsable(url, path);
}

std::string QBConfigUtils::converToLocalKey(std::string key) {
    std::string language = engine::getCurrentLanguageCode();
    if (language == "en") return key + "_en";
    if (language == "zh") return key + "_zh";
    return key;
}

bool QBConfigUtils::isSafeCacheFileName(const std::string& name) { return unsafeNameReason(name) == nullptr; }

std::string QBConfigUtils::getSafeCacheFileName(const std::string& url) {
    const std::string segment = parseFileNameFromUrl(url);
    if (segment.empty()) return std::string();
    char digits[kHashDigits + 1];
    // Zero padding keeps the hash at exactly 16 digits, the width looksHashed tests for. Hashing
    // the full address gives "a.png?v=1" and "a.png?v=2" different names although both end in
    // ".png".
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(fnv1a64(url)));
    return digits + extensionOf(segment);
}

std::string QBConfigUtils::getLegacyCacheFileName(const std::string& url) {
    std::string name = parseFileNameFromUrl(url);
    // Names of the hashed form are refused because such a file may be the current cache entry of
    // another address.
    if (unsafeNameReason(name) != nullptr || looksHashed(name)) return std::string();
    return name;
}

std::string QBConfigUtils::getAdImgCacheDir(std::string writableDir) {
    // This guard also protects back(), which is undefined on an empty string, and keeps the result
    // from becoming "/qb_ad_imgs/" at the file system root.
    if (writableDir.empty()) return std::string();
    if (writableDir.back() != '/') writableDir += '/';
    return writableDir + kAdImgCacheDirName + "/";
}

std::string QBConfigUtils::getAdImgCachePath(const std::string& url, std::string writableDir) {
    std::string dir = getAdImgCacheDir(std::move(writableDir));
    if (dir.empty()) return std::string();
    std::string name = getSafeCacheFileName(url);
    if (name.empty()) return std::string();
    return dir + name;
}
