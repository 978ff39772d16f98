// Reals as text: the portable writer and reader against fixed expectations and, where the
// standard library has them, against std::to_chars / std::from_chars over many values.
#include "engine/RealText.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

using engine::formatReal;
using engine::formatRealPortable;
using engine::parseReal;
using engine::parseRealPortable;

namespace {

struct FormatCase {
    double value;
    const char* text;
};

// What std::to_chars(double) writes for these (the shorter of fixed and scientific).
const FormatCase kFormatCases[] = {
    {0.0, "0"},
    {-0.0, "-0"},
    {1.0, "1"},
    {-2.5, "-2.5"},
    {0.1, "0.1"},
    {1.0 / 3, "0.3333333333333333"},
    {100000.0, "1e+05"},
    {120000.0, "120000"},
    {1234.5, "1234.5"},
    {1e20, "1e+20"},
    {1e-5, "1e-05"},
    {0.000123, "0.000123"},
    {5e-7, "5e-07"},
    {1.5e300, "1.5e+300"},
    {123456789012.0, "123456789012"},
    {-16103276411517024256.0, "-16103276411517024256"},
    {1e-320, "1e-320"},
    {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
    {std::numeric_limits<double>::denorm_min(), "5e-324"},
};

// The shorter notation wins and a tie goes to fixed. 100000 takes six characters against five for
// 1e+05, so it is written in scientific form; 120000 beats the seven of 1.2e+05; 0.000123 and
// 1.23e-04 both take eight, so fixed stays.
TEST(RealText, WritesTheShortestTextInTheStandardForm) {
    for (const auto& c : kFormatCases) {
        EXPECT_EQ(formatRealPortable(c.value), c.text) << c.text;
        EXPECT_EQ(formatReal(c.value), c.text) << c.text;
    }
}

struct ParseCase {
    const char* text;
    bool ok;
    double value;
    // Tells a well-formed number too large for a double from malformed text; `ok` is false for
    // both.
    bool outOfRange;
};

const ParseCase kParseCases[] = {
    {"0", true, 0, false},      {"-1.25", true, -1.25, false}, {"3.", true, 3, false},    {".5", true, 0.5, false},
    {"1e3", true, 1000, false}, {"1E-2", true, 0.01, false},   {"2e", false, 0, false},   {"+1", false, 0, false},
    {" 1", false, 0, false},    {"1 ", false, 0, false},       {"", false, 0, false},     {"-", false, 0, false},
    {".", false, 0, false},     {"0x10", false, 0, false},     {"1..2", false, 0, false}, {"abc", false, 0, false},
    {"1e400", false, 0, true},  {"-1e400", false, 0, true},    {"12a", false, 0, false},
};

TEST(RealText, ReadsTheWholeTextOrNothing) {
    for (const auto& c : kParseCases) {
        for (auto parse : {parseRealPortable, parseReal}) {
            engine::RealParse r = parse(c.text);
            EXPECT_EQ(r.value.has_value(), c.ok) << '"' << c.text << '"';
            EXPECT_EQ(r.outOfRange, c.outOfRange) << '"' << c.text << '"';
            // Guards the dereference: a row that wrongly failed to parse is already reported above
            // and has no value to compare.
            if (c.ok && r.value) {
                EXPECT_EQ(*r.value, c.value) << '"' << c.text << '"';
            }
        }
    }
}

// NaN is unequal even to itself, so it could not be checked through the table's equality test.
TEST(RealText, InfinityAndNanAreRead) {
    EXPECT_TRUE(std::isinf(*parseRealPortable("inf").value));
    EXPECT_TRUE(std::isinf(*parseRealPortable("-Infinity").value));
    EXPECT_TRUE(std::isnan(*parseRealPortable("nan").value));
}

// Doubles from a fixed sequence of bit patterns, finite ones only, every exponent range.
template <typename F>
void forManyDoubles(F f) {
    // A xorshift generator: the fixed seed gives the same values in each run. The state must not
    // be zero, as shifts and xors would then keep it zero for good.
    std::uint64_t x = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < 20000; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        double d;
        std::memcpy(&d, &x, sizeof d);
        // Patterns with all exponent bits set are infinities or NaNs; a NaN would fail the
        // equality checks of the callers.
        if (!std::isfinite(d)) continue;
        f(d);
        // The low 32 bits as a signed count of thousandths: 1234567 gives 1234.567.
        f(static_cast<double>(static_cast<std::int32_t>(x)) / 1000.0);  // short decimals too
    }
}

TEST(RealText, EveryWrittenValueReadsBackTheSame) {
    forManyDoubles([](double d) {
        const std::string text = formatRealPortable(d);
        engine::RealParse r = parseRealPortable(text);
        // Inside the lambda a failed ASSERT leaves only this call, so the remaining values are
        // still tried.
        ASSERT_TRUE(r.value.has_value()) << text;
        EXPECT_EQ(*r.value, d) << text;
    });
}

#if defined(__cpp_lib_to_chars)
TEST(RealText, PortableWriterMatchesToChars) {
    forManyDoubles([](double d) {
        // The shortest form of a double needs at most 24 characters, as in
        // -1.7976931348623157e+308. to_chars writes no terminating NUL, hence the string built
        // from two pointers below.
        char buf[64];
        auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, d);
        ASSERT_EQ(ec, std::errc());
        EXPECT_EQ(formatRealPortable(d), std::string(buf, ptr));
    });
}

TEST(RealText, PortableReaderMatchesFromChars) {
    forManyDoubles([](double d) {
        const std::string text = formatReal(d);
        double v = 0;
        std::from_chars(text.data(), text.data() + text.size(), v);
        EXPECT_EQ(*parseRealPortable(text).value, v) << text;
    });
}
#endif

}  // namespace
