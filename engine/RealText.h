// Real numbers as text, the way the property lists and the text files write and read them.
//
// formatReal writes the shortest text that reads back as the same double, in the form
// std::to_chars(double) chooses: fixed or scientific, whichever is shorter (fixed on a tie),
// "-" for negatives, an exponent of at least two digits ("1e+20", "5e-07"). parseReal reads
// the whole text as std::from_chars(double) does in its general form (an optional "-", digits
// with an optional point, an optional exponent; also "inf" and "nan"), nothing before or after.
//
// Where the standard library has the floating-point to_chars/from_chars they are used; the
// portable versions (snprintf/strtod in the "C" locale, checked to round-trip) stand in where it
// does not (the browser build's library) and are public so the tests compare both. Pure.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The result of reading a real: the value, or why not.
struct RealParse {
    std::optional<double> value;  // empty when the text is not a real
    bool outOfRange = false;      // the text is a real too large (or too small) for a double
};

std::string formatReal(double value);
RealParse parseReal(std::string_view text);

// The portable versions.
std::string formatRealPortable(double value);
RealParse parseRealPortable(std::string_view text);

}  // namespace engine
