/*
 * Converts doubles to text and back by two routes, one built on snprintf and strtod, the other on
 * to_chars and from_chars; a preprocessor test picks which one formatReal and parseReal take.
 * Portable writing finds the shortest digits that round-trip, splits them from the exponent and
 * compares a fixed with a scientific spelling. Portable reading checks the grammar by hand before
 * converting, since strtod accepts more than from_chars does, such as leading spaces, a "+" or
 * hexadecimal.
 */
#include "engine/RealText.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Only `a` is folded to lower case, so `b` must be given in lower case already: ("INF", "inf")
// matches, ("inf", "INF") does not.
bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// The whole of `t` follows from_chars' general grammar (after an optional "-").
bool isGeneralReal(std::string_view t) {
    if (!t.empty() && t[0] == '-') t.remove_prefix(1);
    if (equalsNoCase(t, "inf") || equalsNoCase(t, "infinity") || equalsNoCase(t, "nan")) return true;
    // The size test keeps size - 5 from wrapping below zero; "nan()" has size 5, so the part
    // checked is empty and passes.
    if (t.size() > 4 && equalsNoCase(t.substr(0, 4), "nan(") && t.back() == ')') {
        for (char c : t.substr(4, t.size() - 5)) {
            if (!(isDigit(c) || c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
        }
        return true;
    }
    std::size_t i = 0, digits = 0;
    while (i < t.size() && isDigit(t[i])) ++i, ++digits;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && isDigit(t[i])) ++i, ++digits;
    }
    // One digit on either side of the point is enough: "5." and ".5" pass, "." and the empty text
    // do not.
    if (digits == 0) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
        std::size_t expDigits = 0;
        while (j < t.size() && isDigit(t[j])) ++j, ++expDigits;
        if (expDigits > 0) i = j;  // an "e" without digits is not part of the number
    }
    // Leftover characters refuse the text: for "1e+" the index still stands on the "e", 1 of 3.
    return i == t.size();
}

}  // namespace

std::string formatRealPortable(double value) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    if (value == 0) return std::signbit(value) ? "-0" : "0";
    // The fewest significant digits that read back as the same value.
    char sci[64];
    int precision = 1;
    // 17 significant digits are enough to tell any two doubles apart, so the search ends with a
    // usable text; 0.1 already stops at one digit, "1e-01".
    for (; precision <= 17; ++precision) {
        std::snprintf(sci, sizeof sci, "%.*e", precision - 1, value);
        if (std::strtod(sci, nullptr) == value) break;
    }
    // sci is "[-]d[.ddd]e±XX": take the digits and the exponent apart.
    std::string_view s(sci);
    const bool negative = s[0] == '-';
    if (negative) s.remove_prefix(1);
    const std::size_t e = s.find('e');
    std::string digits;
    for (char c : s.substr(0, e)) {
        if (c != '.') digits += c;
    }
    const int exponent = std::atoi(std::string(s.substr(e + 1)).c_str());
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    std::string scientific = digits.substr(0, 1);
    if (digits.size() > 1) scientific += "." + digits.substr(1);
    char exp[16];
    std::snprintf(exp, sizeof exp, "e%c%02d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
    scientific += exp;

    std::string fixed;
    const int n = static_cast<int>(digits.size());
    if (exponent < 0) {
        // For 0.05 the digits are "5" and the exponent is -2, so one zero goes in between: "0.05".
        fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else if (exponent + 1 >= n) {
        // An integer: the fixed form is its exact value, every digit (as printf's %.0f).
        char whole[400];
        // The largest double has 309 digits before the point, so the buffer holds every case.
        // Padding the short digits with zeros would differ: 2^60 has to come out as
        // 1152921504606846976, not 1152921504606847000. The sign is left off here because it is
        // put back at the end.
        std::snprintf(whole, sizeof whole, "%.0f", std::fabs(value));
        fixed = whole;
    } else {
        const std::size_t point = static_cast<std::size_t>(exponent) + 1;  // exponent >= 0 here
        // For 12.5 the digits are "125" and the exponent is 1, so the point goes after two digits.
        fixed = digits.substr(0, point) + "." + digits.substr(point);
    }
    // 0.001 ties with "1e-03" at five characters and stays fixed; 100000 loses to the shorter
    // "1e+05".
    const std::string& best = fixed.size() <= scientific.size() ? fixed : scientific;
    return negative ? "-" + best : best;
}

RealParse parseRealPortable(std::string_view text) {
    RealParse result;
    if (!isGeneralReal(text)) return result;
    // strtod needs a terminating null, which a string_view does not promise.
    const std::string copy(text);
    // strtod sets errno on a range error but does not clear it on success, so a stale ERANGE would
    // make a plain "0" look out of range.
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size()) return result;
    // strtod also says ERANGE for subnormal results, which are values like any other.
    if (errno == ERANGE && (std::isinf(v) || v == 0)) {
        // "1e400" gives infinity and "1e-400" gives zero, both with ERANGE; the text "inf" sets no
        // error and is returned as a value.
        result.outOfRange = true;
        return result;
    }
    result.value = v;
    return result;
}

// The standard library's versions where it has them (libstdc++ does; emscripten's libc++ does not).
#if defined(__cpp_lib_to_chars)
std::string formatReal(double value) {
    char buf[64];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
    if (ec != std::errc()) return formatRealPortable(value);
    return std::string(buf, ptr);
}

RealParse parseReal(std::string_view text) {
    RealParse result;
    double v = 0;
    // from_chars reports success even when it stops early, so comparing ptr with the end is what
    // refuses "1.5x".
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec == std::errc::result_out_of_range) {
        result.outOfRange = true;
    } else if (ec == std::errc() && ptr == text.data() + text.size() && !text.empty()) {
        result.value = v;
    }
    return result;
}
#else
std::string formatReal(double value) { return formatRealPortable(value); }
RealParse parseReal(std::string_view text) { return parseRealPortable(text); }
#endif

}  // namespace engine
